// A sliding part of a cut-away view (a spool, a piston, a screw): an outline polygon that moves by
// a percentage of the way from where it was defined to its end position.
#pragma once

#include "framework/core/ComRecords.h"
#include "framework/cutview/KxCutViewTypes.h"

#include <QPolygon>
#include <initializer_list>

class QPainter;

class KxCutViewSpool {
public:
    void AddPoint(const POINT& point);
    void AddPoints(std::initializer_list<POINT> points) {
        for (const POINT& point : points)
            AddPoint(point);
    }
    // Where the first outline point lies at 100 %.
    void SetEndPosition(const POINT& point) { m_endPosition = point; }
    void SetPosition(const int& percent) { m_position = percent; }
    void SetColors(const COLORREF& fill, const COLORREF& outline);
    void Draw(QPainter* painter) const;

    // The outline where it is drawn at the current position.
    QPolygon GetOutline() const;

private:
    QPolygon m_points;
    POINT m_endPosition{0, 0};
    int m_position = 20;
    COLORREF m_fill = 0;
    COLORREF m_outline = 0;
};
