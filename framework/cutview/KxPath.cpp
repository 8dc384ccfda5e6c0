/*
 * Turns a chain of segments and a running phase into arrows and paints them. Step lays the arrows
 * out for the present phase and then advances it, and Draw paints what the last layout left, so
 * segments, width and direction have to be set before Step. Walk, PointBack and LayOutArrows share
 * m_currentSegment as a cursor, which must name the segment the start point lies on before a walk.
 */
#include "framework/cutview/KxPath.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <cstdlib>

namespace {

bool Same(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

bool IsPlaced(const POINT& point) {
    return !Same(point, KxSegment::noPoint);
}

double Distance(const POINT& a, const POINT& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

const QColor kArrowColor(240, 160, 0);

} // namespace

KxPath::KxPath(const int& forwardStep, const int& backwardStep)
    : m_forwardStep(forwardStep), m_backwardStep(backwardStep) {}

void KxPath::SetWidth(const int& width) {
    m_width = std::abs(width);
}

void KxPath::SetDirection(const int& direction) {
    m_direction = direction;
    for (KxSegment& segment : m_segments)
        segment.SetDirection(direction);
}

void KxPath::AddSegment(KxSegment segment) {
    segment.SetDirection(m_direction);
    m_segments.push_back(segment);
}

void KxPath::AddSegments(std::span<const KxSegment> table, std::span<const int> indices) {
    for (int index : indices)
        AddSegment(table[static_cast<size_t>(index)]);
}

void KxPath::ClearSegments() {
    // Phase, width and region stay, so a path laid anew carries its arrows on from where they
    // were.
    m_segments.clear();
    m_currentSegment = 0;
}

void KxPath::SetRegion(const QRegion& region) {
    m_region = region;
    m_hasRegion = true;
}

int KxPath::Wrap(long long value) const {
    const long long range = 2LL * m_arrowSpacing;
    // The remainder of a negative value is negative, hence the second step: with spacing 8, -3
    // stays -3 and then becomes 13.
    return static_cast<int>((value % range + range) % range);
}

void KxPath::AdvancePhase(const int& step) {
    m_phase = Wrap(static_cast<long long>(m_phase) + step);
}

int KxPath::GetArrowOffset() const {
    if (m_direction == 1) return Wrap(static_cast<long long>(m_phase) + m_forwardStep);
    if (m_direction == -1) return Wrap(static_cast<long long>(m_phase) + m_backwardStep);
    return m_phase;
}

void KxPath::SetArrowOffset(const int& offset) {
    // Shifts the phase by the difference, which depends on the direction, so that is set first.
    // With phase 14, forward step 5 and direction 1 the offset is 3; asking for 10 adds 7 and the
    // phase wraps to 5.
    AdvancePhase(Wrap(static_cast<long long>(offset) - GetArrowOffset()));
}

int KxPath::FirstInFlowOrder() const {
    return m_direction == 1 ? 0 : static_cast<int>(m_segments.size()) - 1;
}

POINT KxPath::GetStartPoint() const {
    if (m_segments.empty()) return KxSegment::noPoint;
    return m_segments[FirstInFlowOrder()].GetFlowStart();
}

bool KxPath::Walk(const double& distance, const POINT& from, POINT& out, const bool& stopAtBend) {
    const int count = static_cast<int>(m_segments.size());
    POINT point = from;
    out = KxSegment::noPoint;
    if (m_currentSegment < 0 || m_currentSegment >= count) return false;
    // Direction and distance both turn the index order: with direction -1, a walk of -18 goes up
    // the list.
    const int way = m_direction * distance > 0 ? 1 : -1;
    const int last = way > 0 ? count - 1 : 0;
    double remaining = distance;
    for (;;) {
        const KxSegment& segment = m_segments[m_currentSegment];
        out = segment.PointAt(remaining, point);
        if (IsPlaced(out)) return false;
        const bool atLast = m_currentSegment == last;
        // atLast is tested first because the last segment has no neighbour to look up. Segments on
        // the same axis are passed through; a slanted one counts as a bend, as its kind does not
        // tell its angle.
        if (stopAtBend && (atLast || segment.GetKind() == KxSegment::other ||
                           m_segments[m_currentSegment + way].GetKind() != segment.GetKind())) {
            out = segment.GetFlowEnd();
            return true;
        }
        if (atLast) return false;
        const POINT end = remaining > 0 ? segment.GetFlowEnd() : segment.GetFlowStart();
        remaining += remaining > 0 ? -Distance(point, end) : Distance(point, end);
        point = end;
        m_currentSegment += way;
    }
}

double KxPath::PathDistance(int segment, const POINT& point) const {
    double covered = Distance(m_segments[segment].GetFlowStart(), point);
    for (int i = FirstInFlowOrder(); i != segment; i += m_direction == 1 ? 1 : -1) {
        covered += m_segments[i].GetLength();
    }
    return covered;
}

// The point `distance` back from the tip on `segment`, or the start of the path when that lies
// before it.
POINT KxPath::PointBack(int segment, const POINT& tip, int distance) {
    m_currentSegment = segment;
    POINT out;
    Walk(distance, tip, out, false);
    return IsPlaced(out) ? out : GetStartPoint();
}

void KxPath::LayOutArrows() {
    const int size = m_arrowSize;
    const int width = m_width;
    // With size 16 and spacing 8 this is 2 x offset + 1, from 1 to 31. The 16 steps of a full
    // phase move the tips 32 pixels, the gap between tips, so the wrap does not show.
    const int firstTip = size * GetArrowOffset() / m_arrowSpacing + size / m_arrowSpacing - 1;
    size_t used = 0;
    m_currentSegment = FirstInFlowOrder();
    POINT from = GetStartPoint();
    // Each tip lies 2 x size beyond the last, so the layout ends once a walk leaves the path.
    for (int n = 0; !m_segments.empty(); ++n) {
        const int tipDistance = firstTip + 2 * size * n;
        const int fromSegment = m_currentSegment;
        // Tips are measured from the start of the path but walks from the present point, so the
        // part already covered comes off.
        const double walk = tipDistance - PathDistance(fromSegment, from);
        POINT tip;
        POINT bend;
        POINT tail;
        if (Walk(walk, from, bend, true)) {
            // The first walk moved the cursor; the second starts over from the same segment and
            // passes the corner to find the tip.
            m_currentSegment = fromSegment;
            Walk(walk, from, tip, false);
        } else {
            tip = bend;
            bend = KxSegment::noPoint;
        }
        const int tipSegment = m_currentSegment;
        if (IsPlaced(tip)) {
            // Without a corner the bend lies on the straight shaft: at width 4 it is 8 pixels
            // behind the tip, and the tail 18.
            if (!IsPlaced(bend)) bend = PointBack(tipSegment, tip, 1 - (size + width - 1) / 2);
            tail = PointBack(tipSegment, tip, 2 - size - width);
        } else {
            // The tip lies beyond the end of the path: a last stub from the walk's start to the end.
            if (Same(from, bend)) break;
            tail = from;
        }
        if (used == m_arrows.size()) m_arrows.emplace_back();
        KxArrow& arrow = m_arrows[used++];
        arrow.SetPoint(KxArrow::tail, tail);
        arrow.SetPoint(KxArrow::bend, bend);
        arrow.SetPoint(KxArrow::tip, tip);
        arrow.SetSize(width);
        if (!IsPlaced(tip)) break;
        arrow.SetAngle(m_segments[tipSegment].GetFlowAngle());
        // PointBack moved the cursor, so it returns to the tip's segment. The next walk starts at
        // the next arrow's tail: at width 4, 32 - 18 = 14 pixels past this tip.
        m_currentSegment = tipSegment;
        Walk(size - width + 2, tip, from, false);
        if (!IsPlaced(from)) break;
    }
    m_arrows.resize(used);
}

void KxPath::Step() {
    if (m_width == 0 || m_direction == 0) return;
    LayOutArrows();
    AdvancePhase(1);
}

void KxPath::Draw(QPainter* painter, const int& layer) const {
    if (m_width == 0 || m_direction == 0) return;
    painter->save();
    // Narrows a clip the caller has set instead of replacing it.
    if (m_hasRegion)
        painter->setClipRegion(m_region, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    const QColor color = layer == 0 ? QColor(Qt::black) : kArrowColor;
    painter->setBrush(color);
    painter->setPen(QPen(color, m_width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    for (const KxArrow& arrow : m_arrows)
        arrow.DrawShaft(painter, layer);
    painter->setPen(QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (const KxArrow& arrow : m_arrows)
        arrow.DrawHead(painter, layer);
    painter->restore();
}
