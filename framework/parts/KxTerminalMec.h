// The mechanical port: nodes a and b at indices 2 and 3, quantities 0, 6 and 17 kept for the model and
// the calculator.
#pragma once

#include "framework/equipment/KxTerminal.h"

class KxTerminalMec : public KxTerminal {
public:
    explicit KxTerminalMec(KxGraphicObject* owner) : KxTerminal(owner) {}

    bool IsOfType(int kind) const override { return kind == mechanical || KxTerminal::IsOfType(kind); }
    // Indices 2 and 3; any other reads -1 and is ignored when set.
    int GetNode(int index) const override;
    void SetNode(int index, int node) override;
    // Quantities 0, 6 and 17; any other reads 0.0 and is ignored when set.
    double GetValue(int quantity) const override;
    void SetValue(int quantity, double value) override;
    void ResetNodes() override;

private:
    int m_nodeA = -1;
    int m_nodeB = -1;
    double m_value17 = 0.0;
    double m_value0 = 0.0;
    double m_value6 = 0.0;
};
