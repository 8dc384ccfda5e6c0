// One animated flow passage of a cut-away view: a chain of segments, joined end to start, on which
// arrows travel with the flow. The arrows are laid out afresh at every step from the phase, which
// runs over 0 .. 2 x spacing - 1 and moves on by one per step while oil flows, so the arrows creep
// along the passage. The concrete view sets width and direction from its flows before each step.
#pragma once

#include "framework/cutview/KxArrow.h"
#include "framework/cutview/KxSegment.h"

#include <QRegion>
#include <initializer_list>
#include <span>
#include <vector>

class QPainter;

class KxPath {
public:
    // The steps shift this path's arrows against its neighbours', for flow along the segments
    // (forward) and against them (backward), so that arrows run on from one passage to the next.
    KxPath(const int& forwardStep, const int& backwardStep);

    // The arrows' shaft width; its absolute value. 0 draws nothing.
    void SetWidth(const int& width);
    // 1 along the segments, -1 against them, 0 no flow; given to every segment as well.
    void SetDirection(const int& direction);
    void AddSegment(KxSegment segment);
    // The segments of a view's table at these indices, in this order.
    void AddSegments(std::span<const KxSegment> table, std::span<const int> indices);
    void AddSegments(std::span<const KxSegment> table, std::initializer_list<int> indices) {
        AddSegments(table, std::span<const int>(indices.begin(), indices.size()));
    }
    void ClearSegments();
    // The path draws only inside this region (a copy is kept).
    void SetRegion(const QRegion& region);

    void AdvancePhase(const int& step);
    void SetArrowOffset(const int& offset);
    int GetArrowOffset() const;

    // Lays the arrows out for the current phase, then moves the phase on while oil flows.
    void Step();
    // Layer 0 draws the black shadows, layer 1 the arrows.
    void Draw(QPainter* painter, const int& layer) const;

    // The flow start of the first segment in flow order; (-1, -1) without segments.
    POINT GetStartPoint() const;
    // Walks `distance` along the path (backwards when negative) from `from` on the current
    // segment, which it moves on as it passes segment ends. With stopAtBend a walk that would turn
    // a corner, cross a slanted segment's end or leave the path stops there: out is that point and
    // the answer true. Otherwise out is the point reached, (-1, -1) off the path, and the answer
    // false.
    bool Walk(const double& distance, const POINT& from, POINT& out, const bool& stopAtBend);

    int GetWidth() const { return m_width; }
    int GetDirection() const { return m_direction; }
    int GetPhase() const { return m_phase; }
    const std::vector<KxArrow>& GetArrows() const { return m_arrows; }

private:
    int Wrap(long long value) const;
    int FirstInFlowOrder() const;
    // The distance along the flow from the start of the path to a point on segment `segment`.
    double PathDistance(int segment, const POINT& point) const;
    POINT PointBack(int segment, const POINT& tip, int distance);
    void LayOutArrows();

    std::vector<KxSegment> m_segments;
    std::vector<KxArrow> m_arrows;
    int m_arrowSize = 16;
    int m_arrowSpacing = 8;
    QRegion m_region;
    bool m_hasRegion = false;
    int m_width = 0;
    int m_direction = 0;
    int m_phase = 0;
    int m_forwardStep;
    int m_backwardStep;
    int m_currentSegment = 0;
};
