// One flow arrow on a path: a shaft from the tail A over B to C inside the head, and the head, a
// triangle from the tip D back to the corners E and F. Laid out by its path, stored by value in it.
#pragma once

#include "framework/core/ComRecords.h"

class QPainter;

class KxArrow {
public:
    enum Point { tail = 1, bend = 2, tip = 3 };

    // which: 1 sets A, 2 sets B, 3 sets D.
    void SetPoint(const int& which, const POINT& point);
    // The shaft width; its absolute value.
    void SetSize(const int& size);
    // Turns the head to point along angle (radians, y downwards) from the tip D.
    void SetAngle(const double& angle);

    // Layer 0 is the shadow, one pixel down and to the right; layer 1 the arrow itself. An arrow
    // whose tip was never placed is a shaft stub: no head and no third shaft point.
    void DrawShaft(QPainter* painter, const int& layer) const;
    void DrawHead(QPainter* painter, const int& layer) const;

    int GetSize() const { return m_size; }
    double GetAngle() const { return m_angle; }
    const POINT& GetA() const { return m_a; }
    const POINT& GetB() const { return m_b; }
    const POINT& GetC() const { return m_c; }
    const POINT& GetD() const { return m_d; }
    const POINT& GetE() const { return m_e; }
    const POINT& GetF() const { return m_f; }

private:
    bool HasTip() const { return m_d.x > -1; }
    bool IsInsideHead(const POINT& point) const;

    int m_size = 0;
    double m_angle = 0.0;
    POINT m_a{-1, -1};
    POINT m_b{-1, -1};
    POINT m_c{-1, -1};
    POINT m_d{-1, -1};
    POINT m_e{-1, -1};
    POINT m_f{-1, -1};
};
