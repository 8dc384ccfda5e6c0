// The hydraulic port. Node 0 is the junction node, node 1 the branch variable; quantity 2 is the
// branch sign (+1 on one port of a pass-through, -1 on the other), quantities 4 and 5 are kept for the
// model and the calculator. The module's equations set the closed flag while they are assembled.
#pragma once

#include "framework/equipment/KxTerminal.h"

class KxCyl;

class KxTerminalHyd : public KxTerminal {
public:
    explicit KxTerminalHyd(KxGraphicObject* owner) : KxTerminal(owner) {}

    bool IsOfType(int kind) const override { return kind == hydraulic || KxTerminal::IsOfType(kind); }
    // Linked: the partner's state of its terminal, closed when the partner does not answer;
    // unlinked: closed or open.
    void GetLinkState(int& state) override;
    // Linked: the partner propagates from its terminal; unlinked: nothing.
    void PropagateState(int* state, int value) override;
    // Indices 0 and 1; any other reads -1 and is ignored when set.
    int GetNode(int index) const override;
    void SetNode(int index, int node) override;
    // Quantities 2, 4 and 5; any other reads 0.0 and is ignored when set.
    double GetValue(int quantity) const override;
    void SetValue(int quantity, double value) override;
    void ResetNodes() override;

    int IsClosed() const { return m_closed; }
    // A change moves the shared change count: line states kept elsewhere read this flag.
    void SetClosed(int closed);

    // One upright cylinder of a quick-connect port's body, in the port's colour.
    struct CylLayout {
        double z;
        double diameter;
        double height;
        int flags;
        int sides; // 0: chosen from the radius
    };

protected:
    static void LayOutCyl(KxCyl& cyl, const CylLayout& layout);

private:
    double m_value4 = 0.0;
    double m_value5 = 0.0;
    int m_node0 = -1;
    int m_node1 = -1;
    double m_sign = 1.0;
    int m_closed = 0;
};
