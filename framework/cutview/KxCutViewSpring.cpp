/*
 * Turns two end points into the strokes of a zig-zag spring and draws them one layer at a time.
 * GetSteps interpolates the ends for the compression percentage and shares out the length between
 * the coils, GetStrokes adds those steps up into the lines of one layer, and DrawLayer paints
 * them. Nothing is cached, so each draw follows the values last set.
 */
#include "framework/cutview/KxCutViewSpring.h"
#include "framework/cutview/KxPercentBetween.h"

#include <QPainter>
#include <cstdlib>

namespace {

constexpr QRgb kFrontColor = 0x7F7F7F;
constexpr QRgb kBackColor = 0x323232;

} // namespace

void KxCutViewSpring::SetEnds(const POINT& start, const POINT& end) {
    m_start = start;
    m_end = end;
}

void KxCutViewSpring::SetCompressedEnds(const POINT& start, const POINT& end) {
    m_compressedStart = start;
    m_compressedEnd = end;
}

void KxCutViewSpring::SetStyle(const int& vertical, const int& coils, const int& lineWidth,
                               const int& width) {
    m_vertical = vertical;
    m_coils = coils;
    m_lineWidth = lineWidth;
    m_width = width;
}

std::vector<int> KxCutViewSpring::GetSteps() const {
    if (m_coils < 1) return {};
    const POINT start = KxPercentBetween(m_start, m_compressedStart, m_percent);
    const POINT end = KxPercentBetween(m_end, m_compressedEnd, m_percent);
    // With 5 coils, line width 4, width 6 and horizontal ends 60 apart, the margin is -21 and 39
    // pixels stay free. Each of the four gaps gets 9 + 4, and the remainder of 3 goes to the first
    // three: steps 0, 14, 14, 14, 13.
    const int margin = -(m_width / 4) - m_lineWidth * m_coils;
    const int free = std::abs(m_vertical ? margin + end.y - start.y : end.x + margin - start.x);
    std::vector<int> steps{0};
    // A single coil has no gaps to share the length over.
    const int gaps = m_coils - 1;
    for (int i = 1; i <= gaps; ++i)
        steps.push_back(free / gaps + m_lineWidth + (i <= free % gaps ? 1 : 0));
    return steps;
}

std::vector<QLine> KxCutViewSpring::GetStrokes(int layer) const {
    const std::vector<int> steps = GetSteps();
    const POINT start = KxPercentBetween(m_start, m_compressedStart, m_percent);
    const POINT end = KxPercentBetween(m_end, m_compressedEnd, m_percent);
    // Positions along the spring: a front stroke runs from `first` on the first rail to `second`
    // (width further) on the second.
    const auto stroke = [&](int first, int second, bool front) {
        const QPoint onFirst = m_vertical ? QPoint(start.x, first) : QPoint(first, end.y);
        const QPoint onSecond = m_vertical ? QPoint(end.x, second) : QPoint(second, start.y);
        return front ? QLine(onFirst, onSecond) : QLine(onSecond, onFirst);
    };
    const int origin = m_vertical ? start.y : start.x;
    std::vector<QLine> strokes;
    int position = origin;
    for (size_t i = 0; i < steps.size(); ++i) {
        const int next = position + (i + 1 < steps.size() ? steps[i + 1] : 0);
        if (layer == 2) strokes.push_back(stroke(position, position + m_width, true));
        // A back stroke joins the end of this front stroke to the start of the next, so there is
        // one fewer of them than of front strokes. With width 6 and a step of 14, the first runs
        // from 6 to 14.
        if (layer == 1 && i + 1 < steps.size()) strokes.push_back(stroke(next, position + m_width, false));
        position = next;
    }
    return strokes;
}

void KxCutViewSpring::DrawLayer(QPainter* painter, const int& layer) const {
    if (layer != 1 && layer != 2) return;
    painter->save();
    // QColor takes these constants as opaque and ignores their zero alpha byte.
    painter->setPen(QPen(QColor(layer == 2 ? kFrontColor : kBackColor), m_lineWidth, Qt::SolidLine,
                         Qt::RoundCap, Qt::RoundJoin));
    for (const QLine& line : GetStrokes(layer))
        painter->drawLine(line);
    painter->restore();
}
