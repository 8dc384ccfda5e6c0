// A one-way element a model embeds: a flow variable of its own, and the row that lets flow pass
// from node b towards node a through a linear resistance while b is not above a, and none otherwise.
// The model numbers it with its own variables and writes its row with its own equations.
#pragma once

#include "framework/core/KxMatrix.h"
#include "framework/core/KxVector.h"

class KxCheckValve {
public:
    // Its flow variable := nextNode, which advances.
    void NumberNodes(int& nextNode) { m_node = nextNode++; }
    // -1 until numbered.
    int GetNode() const { return m_node; }
    // One row. With a or b not numbered, or x[b] above x[a]: no flow (k = 0). Otherwise
    // x[a] - x[b] + 3.4596 k = 0: k counts the flow from b towards a, -(x[a] - x[b]) / 3.4596. A node
    // outside x, its own variable unnumbered included, raises pf::InvalidArgException.
    void Evaluate(KxValues x, KxMatrix* jacobian, KxResidual residual, int a, int b) const;

private:
    int m_node = -1;
};
