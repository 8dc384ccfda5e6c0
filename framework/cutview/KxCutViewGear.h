// A pump or motor gear of a cut-away view: teeth around a root circle and a hub, turned by an
// angle that the concrete view moves on at each step.
#pragma once

#include "framework/core/ComRecords.h"
#include "framework/cutview/KxCutViewTypes.h"

#include <QPolygon>

class QPainter;

class KxCutViewGear {
public:
    void SetAngle(const double& radians) { m_angle = radians; }
    void SetCenter(const POINT& center) { m_center = center; }
    void SetRadii(const int& hub, const int& root, const int& tip);
    void SetTeeth(const int& count, const int& widthPercent);
    void SetColors(const COLORREF& fill, const COLORREF& outline);
    void SetHubColors(const COLORREF& fill, const COLORREF& outline);
    // Fewer than two teeth draw nothing.
    void Draw(QPainter* painter) const;

    // Five points per tooth, the teeth in turn from the top, turned by the angle.
    QPolygon GetOutline() const;

private:
    double m_angle = 0.0;
    POINT m_center{0, 0};
    int m_hubRadius = 10;
    int m_rootRadius = 20;
    // One pixel inside the tip radius given, so the 2-pixel outline stays within it.
    int m_tipRadius = 30;
    int m_teeth = 0;
    int m_toothWidth = 50;
    COLORREF m_fill = 0;
    COLORREF m_outline = 0;
    COLORREF m_hubFill = 0;
    COLORREF m_hubOutline = 0;
};
