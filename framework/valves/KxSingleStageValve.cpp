/*
 * Assembles a valve from a design table and passes its work on to the parts. The constructor makes
 * the body, the knob and the plate and then lays them out; naming, commands and drawing are
 * forwarded to them. What the state record holds is left to the derived class, through StoreState
 * and LoadState.
 */
#include "framework/valves/KxSingleStageValve.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/knob/KxGenericAdjustKnob.h"
#include "framework/parts/KxTerminalHydM.h"

#include <GL/gl.h>

KxSingleStageValve::KxSingleStageValve(KxEquipment* owner, int drawFlags,
                                       const KxSingleStageValveDesign& design, KxCutAway::Factory makeView)
    : KxModelHyd(owner), m_design(design), m_cutAway(std::move(makeView)) {
    m_drawFlags = drawFlags;
    Declare(design.declaration);
    SetCloseUpView(kxCloseUpViewKind, design.closeUp);

    m_body = std::make_unique<KxValveBody>(*this, drawFlags, design.portNames);
    m_knob = design.makeKnob(this, drawFlags);
    m_plate = design.makePlate(this, drawFlags);
    m_body->AttachKnob(*m_knob, design.ids.knobName, static_cast<UINT>(design.ids.knobTitle),
                       design.ids.knobCaption);
    // Comes last because it places the body, the knob and the plate, which must all exist by then.
    LayOut();
}

// Defined here because the header only forward-declares the knob's class, and its unique_ptr needs
// the complete type to delete it.
KxSingleStageValve::~KxSingleStageValve() = default;

void KxSingleStageValve::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    SetAngle(0.0);
    m_body->LayOut(m_design.portPlaces);
    KxPut(*m_knob, m_design.knobPlace);
    KxPut(*m_plate, m_design.platePlace);
}

void KxSingleStageValve::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_knob->SetTitle(name);
    m_cutAway.SetInstanceName(name);
}

void KxSingleStageValve::OnCommand(int command, std::string& result) {
    OnCommandWithCutAway(m_cutAway, command, result);
}

void KxSingleStageValve::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(m_design.ids.catalogueBitmap);
}

double KxSingleStageValve::GetMountHeight(KxUIntArray& path) {
    return m_body->GetMountHeight(path, m_design.portMountHeight);
}

void KxSingleStageValve::SerializeState(KxMemoryArchive& archive, bool storing) {
    KxSerializeState(
        archive, storing, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

void KxSingleStageValve::DrawStaticParts(int mode) {
    m_body->DrawPorts(mode);
    // The name covers the knob alone: it is popped before the body pieces and the plate, or
    // picking those would report the knob.
    glPushName(static_cast<GLuint>(m_design.knobPickName));
    m_knob->Draw(mode);
    glPopName();
    m_body->DrawPieces(mode);
    m_plate->Draw(mode);
}
