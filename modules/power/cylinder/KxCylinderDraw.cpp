// What the cylinder draws: the body, the ports (named for picking) with their fittings, the name
// plate while the rod is free, and the rod, which moves every frame.
#include "KxCylinderModel.h"
#include "KxCylinderParts.h"
#include "KxShaft.h"

#include "framework/fittings/KxP8297.h"
#include "framework/parts/KxTerminalHydM.h"

#include <GL/gl.h>

namespace {

// Pick names: the part numbers of the two ports and of the rod.
constexpr GLuint kRodEndPortName = 1;
constexpr GLuint kCapEndPortName = 2;
constexpr GLuint kRodName = 3;

} // namespace

// The fittings are drawn outside the ports' names, so that a pick on a fitting is no pick on a port.
void KxCylinderModel::DrawStaticParts(int mode) {
    m_body->Draw(mode);
    m_ports[rodEndPort]->DrawNamed(kRodEndPortName, mode);
    m_ports[capEndPort]->DrawNamed(kCapEndPortName, mode);
    for (auto& fitting : m_fittings)
        fitting->Draw(mode);
    if (!m_rod->IsLinked()) m_plate->Draw(mode);
}

void KxCylinderModel::DrawDynamicParts(int mode) {
    m_rod->DrawNamed(kRodName, mode);
}
