// A pressure chamber of a cut-away view: an outline polygon and/or a region filled with one colour
// (usually the pressure colour of its oil), or a gradient from one colour to another across the
// region.
#pragma once

#include "framework/core/ComRecords.h"
#include "framework/cutview/KxCutViewTypes.h"

#include <QPolygon>
#include <QRegion>
#include <initializer_list>
#include <vector>

class QPainter;

class KxCutViewPresReg {
public:
    // One band of a gradient fill, before it is clipped to the region.
    struct Strip {
        QPolygon quad;
        COLORREF color;
    };

    void SetColor(const COLORREF& color);
    // Shades from first to last across the region in bands 2.7 pixels wide along angle (radians,
    // counter-clockwise from the x axis on the screen).
    void SetGradient(const COLORREF& first, const COLORREF& last, const double& angle);
    // The first region is copied, later ones are added to it.
    void AddRegion(const QRegion& region);
    void AddPoint(const POINT& point);
    void AddPoints(std::initializer_list<POINT> points) {
        for (const POINT& point : points)
            AddPoint(point);
    }
    void Draw(QPainter* painter) const;

    const QPolygon& GetOutline() const { return m_points; }
    // The fill colour, the first colour of a gradient.
    COLORREF GetColor() const { return m_color; }
    // The bands of the gradient over the region's bounding box; none for an empty region.
    std::vector<Strip> GetGradientStrips() const;

private:
    void DrawGradient(QPainter* painter) const;

    QPolygon m_points;
    COLORREF m_color = 0;
    COLORREF m_lastColor = 0;
    QRegion m_region;
    bool m_hasRegion = false;
    bool m_gradient = false;
    // Four half turns: the start corner of a gradient that was never set is the top left.
    double m_gradientAngle = 4 * M_PI;
};
