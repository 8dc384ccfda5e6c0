/*
 * Builds, places and draws a valve's ports with their fittings and body pieces. The three vectors
 * grow together in the constructor, so one index names the same port in each of them. The body
 * owns these parts and gives the equipment plain pointers to its ports.
 */
#include "framework/valves/KxValveBody.h"

#include "framework/equipment/KxEquipment.h"
#include "framework/fittings/KxP8297.h"
#include "framework/knob/KxGenericAdjustKnob.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxP8444.h"

#include <GL/gl.h>

KxValveBody::KxValveBody(KxEquipment& owner, int drawFlags, std::span<const int> portNameIds)
    : m_owner(owner) {
    for (const int nameId : portNameIds) {
        auto port = std::make_unique<KxTerminalHydM>(&owner, drawFlags);
        port->SetNameId(nameId);
        // The size before the push is the new port's index, so SetTerminal has to come before
        // push_back.
        owner.SetTerminal(static_cast<int>(m_ports.size()), port.get());
        m_ports.push_back(std::move(port));
        m_fittings.push_back(std::make_unique<KxP8297>(&owner, drawFlags));
        m_bodyPieces.push_back(std::make_unique<KxP8444>(&owner, drawFlags));
    }
}

// Defined here, where the part types are complete; the header just declares them, and unique_ptr
// needs the full type to delete.
KxValveBody::~KxValveBody() = default;

void KxValveBody::AttachKnob(KxGenericAdjustKnob& knob, int nameId, UINT dialogTitleId, int captionId) {
    knob.SetNameId(nameId);
    m_owner.SetSubPart(0, &knob);
    knob.SetDialogTitleId(dialogTitleId);
    knob.SetCaptionId(captionId, 0);
}

void KxValveBody::LayOut(std::span<const PortPlaces> places) {
    // The shorter list decides: ports without an entry stay where they are, and surplus entries
    // are ignored.
    for (size_t k = 0; k < m_ports.size() && k < places.size(); ++k) {
        KxPut(*m_ports[k], places[k].port);
        KxPut(*m_fittings[k], places[k].fitting);
        m_bodyPieces[k]->BuildGeometry();
        KxPut(*m_bodyPieces[k], places[k].bodyPiece);
    }
}

void KxValveBody::DrawPorts(int mode) {
    for (size_t k = 0; k < m_ports.size(); ++k) {
        // Pick names start at 1, so terminal 0 is drawn under name 1.
        glPushName(static_cast<GLuint>(k + 1));
        m_ports[k]->Draw(mode);
        glPopName();
    }
}

void KxValveBody::DrawPieces(int mode) {
    for (const auto& fitting : m_fittings)
        fitting->Draw(mode);
    for (const auto& bodyPiece : m_bodyPieces)
        bodyPiece->Draw(mode);
}

double KxValveBody::GetMountHeight(const KxUIntArray& path, double height) const {
    // Uses the numbering of DrawPorts: with two ports, 1 and 2 give the height, while 0, 3 and an
    // empty path give 0.
    if (path.empty() || path[0] < 1 || path[0] > m_ports.size()) return 0.0;
    return height;
}
