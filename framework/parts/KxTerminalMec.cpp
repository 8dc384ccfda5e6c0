/*
 * Keeps the node numbers and solved quantities of a mechanical port in plain fields, read and
 * written by index without consulting a partner.
 */
#include "framework/parts/KxTerminalMec.h"

int KxTerminalMec::GetNode(int index) const {
    switch (index) {
    case 2:
        return m_nodeA;
    case 3:
        return m_nodeB;
    default:
        return -1;
    }
}

void KxTerminalMec::SetNode(int index, int node) {
    // Indices start at 2, so the hydraulic port's indices 0 and 1 match nothing here.
    if (index == 2) m_nodeA = node;
    if (index == 3) m_nodeB = node;
}

double KxTerminalMec::GetValue(int quantity) const {
    switch (quantity) {
    case kxLoadValue:
        return m_value0;
    case kxSpringRateValue:
        return m_value6;
    case kxRodPositionValue:
        return m_value17;
    default:
        return 0.0;
    }
}

void KxTerminalMec::SetValue(int quantity, double value) {
    switch (quantity) {
    case kxLoadValue:
        m_value0 = value;
        break;
    case kxSpringRateValue:
        m_value6 = value;
        break;
    case kxRodPositionValue:
        m_value17 = value;
        break;
    default:
        break;
    }
}

void KxTerminalMec::ResetNodes() {
    // Only the nodes are cleared: load, spring rate and rod position survive a renumbering.
    m_nodeA = -1;
    m_nodeB = -1;
}
