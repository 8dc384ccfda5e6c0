// A check or poppet valve of a cut-away view: a ball held by a spring. Two reference points, one
// pair for the closed and one for the open valve, place ball and spring for each of four
// orientations; the opening interpolates between them.
#pragma once

#include "framework/core/ComRecords.h"
#include "framework/cutview/KxCutViewSpring.h"
#include "framework/cutview/KxCutViewTypes.h"

#include <QRect>

class QPainter;

class KxCutViewValve {
public:
    void SetClosedPoints(const POINT& a, const POINT& b);
    void SetOpenPoints(const POINT& a, const POINT& b);
    void SetOpening(const int& percent) { m_opening = percent; }
    // Orientations 1 and 3 have a horizontal spring, 0 and 2 a vertical one.
    void SetOrientation(const int& orientation, const int& coils, const int& lineWidth,
                        const int& springWidth);
    // Places the ball and the spring for the opening.
    void Layout();
    // The spring's front strokes, then the ball. The back strokes are the spring's layer 1.
    void Draw(QPainter* painter) const;
    // What lies behind the flow arrows: the layout for the opening, then the spring's back strokes.
    // Draw then adds the front strokes and the ball over the arrows.
    void DrawBack(QPainter* painter);

    KxCutViewSpring& GetSpring() { return m_spring; }
    // The ball's ellipse (left, top, right, bottom) and the spring's ends, from the last Layout.
    const RECT& GetBall() const { return m_ball; }
    const POINT& GetSpringStart() const { return m_springStart; }
    const POINT& GetSpringEnd() const { return m_springEnd; }

private:
    KxCutViewSpring m_spring;
    POINT m_closedA{0, 0};
    POINT m_closedB{0, 0};
    POINT m_openA{0, 0};
    POINT m_openB{0, 0};
    int m_opening = 0;
    int m_orientation = 1;
    RECT m_ball{0, 0, 0, 0};
    POINT m_springStart{0, 0};
    POINT m_springEnd{0, 0};
};
