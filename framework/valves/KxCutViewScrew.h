// The adjusting screw of a cut-away view: a grey body that moves between its rectangles at 0 % and
// at 100 %, thread strokes across it and, when asked, a round tip on one side.
#pragma once

#include "framework/core/ComRecords.h"

#include <QLine>
#include <optional>
#include <vector>

class QPainter;

class KxCutViewScrew {
public:
    // The tip's side and the direction of the thread strokes.
    enum Orientation { top = 0, right = 1, bottom = 2, left = 3 };

    void SetPercent(const int& percent) { m_percent = percent; }
    void SetPoints0(const POINT& a, const POINT& b);
    void SetPoints100(const POINT& a, const POINT& b);
    void SetOrientation(const int& orientation) { m_orientation = orientation; }
    // tip 1 draws the tip as well.
    void Draw(QPainter* painter, const char& tip) const;

    // The body at the present percent, between the two rectangles and beyond them for a percent
    // outside 0..100.
    RECT GetBody() const;
    // The tip's bounding rectangle; none for an orientation outside 0..3.
    std::optional<RECT> GetTip() const;
    // The thread strokes, as many as a quarter of the 0 % rectangle's length along the screw, fewer
    // when the body runs out first.
    std::vector<QLine> GetStrokes() const;

private:
    bool IsHorizontal() const { return m_orientation == right || m_orientation == left; }

    RECT m_rect100{0, 0, 2, 2};
    RECT m_rect0{0, 0, 2, 2};
    int m_orientation = bottom;
    int m_percent = 20;
};
