// One straight piece of an oil passage in a cut-away view, in view pixels. Arrows walk along it in
// the direction of the flow; a plain record, stored by value in the paths.
#pragma once

#include "framework/core/ComRecords.h"

class KxSegment {
public:
    enum Kind { horizontal = 0, vertical = 1, other = 2 };
    // Where a walk leaves the passage, and an arrow point not placed.
    static constexpr POINT noPoint{-1, -1};

    KxSegment(int x1, int y1, int x2, int y2);

    // 1 along the segment (from x1, y1), -1 against it, 0 no flow.
    void SetDirection(const int& direction) { m_direction = direction; }
    int GetDirection() const { return m_direction; }
    int GetKind() const { return m_kind; }

    POINT GetFlowStart() const;
    POINT GetFlowEnd() const;
    // The angle from (x1, y1) to (x2, y2), turned by half a circle unless the flow runs along it.
    double GetFlowAngle() const;
    double GetLength() const;
    // Inside the bounding box, edges included.
    bool Contains(const POINT& point) const;
    // The point `distance` from `from` towards the flow end (backwards for a negative distance);
    // (-1, -1) when it leaves the segment.
    POINT PointAt(const double& distance, const POINT& from) const;

private:
    int m_x1, m_y1, m_x2, m_y2;
    int m_kind;
    int m_direction = 1;
    double m_angle;
};
