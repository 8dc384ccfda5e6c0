// A self-sealing coupling of a cut-away view: a yellow poppet on a spring, pushed open by the hose
// connected to its port.
#pragma once

#include "framework/cutview/KxCutViewSpool.h"
#include "framework/cutview/KxCutViewSpring.h"

#include <vector>

class KxCutViewCoupling {
public:
    // The poppet's outline at rest and where its first point lies when pushed open.
    void SetPoppet(const std::vector<POINT>& outline, const POINT& open);
    KxCutViewSpring& GetSpring() { return m_spring; }
    // 100 with a hose at the port, 0 without.
    void SetOpening(const int& percent);
    // The spring's back strokes, behind the flow arrows.
    void DrawBack(QPainter* painter) const { m_spring.DrawLayer(painter, 1); }
    // The poppet and the spring's front strokes.
    void Draw(QPainter* painter) const;

    QPolygon GetPoppet() const { return m_poppet.GetOutline(); }
    const KxCutViewSpring& GetSpring() const { return m_spring; }

private:
    KxCutViewSpool m_poppet;
    KxCutViewSpring m_spring;
};
