// The pressure switch's 3-D assembly: where its jacks, port, knob, fittings, block, plate and
// housing stand, and the drawing with the pick names of the terminals and the knob.
#include "KxH477.h"
#include "KxH477Parts.h"
#include "KxPressureSwitch2.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/fittings/KxP8297.h"
#include "framework/graphics/KxPlace.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalHydM.h"

#include <GL/gl.h>

namespace {

// The pass in which the modules load their textures again.
constexpr GLuint kKnobName = 5;

struct Jack {
    int color;
    KxPlace place;
};
// By terminal: NC red, Common grey, NO black.
constexpr Jack kJacks[KxH477::jackCount] = {
    {55, {55.99, -16, 73.5, 90}}, {49, {55.99, 0, 73.5, 90}}, {48, {55.99, 16, 73.5, 90}}};
constexpr KxPlace kPortPlace{-51, 9.5, 58.94, 90};
constexpr KxPlace kKnobPlace{-29.8, 9.5, 37.5, 270, 1, 0, 0};
constexpr KxPlace kFittingPlaces[] = {{-51, 9.5, 65.94, 270, 0, 0.00001, -1},
                                      {-22.8, 9.5, 37.5, 90, -1, 0, 0}};
constexpr KxPlace kBlockPlace{-51, 0, 10.49, 90};
constexpr KxPlace kPlatePlace{45, -50, 0, 90};
constexpr KxPlace kHousingPlace{57.99, -20, 10.49, 360};

} // namespace

void KxH477::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    for (size_t i = 0; i < m_jacks.size(); ++i) {
        m_jacks[i]->SetColor(kJacks[i].color);
        KxPut(*m_jacks[i], kJacks[i].place);
    }
    KxPut(*m_port, kPortPlace);
    KxPut(*m_knob, kKnobPlace);
    for (size_t i = 0; i < m_fittings.size(); ++i)
        KxPut(*m_fittings[i], kFittingPlaces[i]);
    KxPut(*m_block, kBlockPlace);
    KxPut(*m_plate, kPlatePlace);
    KxPut(*m_housing, kHousingPlace);
}

void KxH477::Draw(int mode) {
    if (mode == kTextureMode || !m_housing->IsPrepared()) m_housing->Prepare();
    KxModelHyd::Draw(mode);
}

void KxH477::DrawStaticParts(int mode) {
    GLuint name = 1;
    for (const auto& jack : m_jacks)
        jack->DrawNamed(name++, mode);
    glPushName(name);
    m_port->Draw(mode);
    glPopName();
    glPushName(kKnobName);
    m_knob->Draw(mode);
    glPopName();
    for (const auto& fitting : m_fittings)
        fitting->Draw(mode);
    m_block->Draw(mode);
    m_plate->Draw(mode);
    m_housing->Draw(mode);
}
