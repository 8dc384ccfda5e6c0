// A coil spring of a cut-away view, drawn as a zig-zag between two rails: grey front strokes
// (layer 2) joined by dark back strokes (layer 1). Its ends move between their places at 0 % and
// at 100 % compression.
#pragma once

#include "framework/core/ComRecords.h"

#include <QLine>
#include <vector>

class QPainter;

class KxCutViewSpring {
public:
    // The ends at 0 %.
    void SetEnds(const POINT& start, const POINT& end);
    // The ends at 100 %.
    void SetCompressedEnds(const POINT& start, const POINT& end);
    void SetStyle(const int& vertical, const int& coils, const int& lineWidth, const int& width);
    void SetPercent(const int& percent) { m_percent = percent; }
    void DrawLayer(QPainter* painter, const int& layer) const;
    void Draw(QPainter* painter) const { DrawLayer(painter, 1); }

    // The strokes of a layer: 2 the front strokes from the first rail to the second, 1 the back
    // strokes from the second rail to the first. None for a spring without coils.
    std::vector<QLine> GetStrokes(int layer) const;
    // The advance before each front stroke: the free length shared out over the gaps between
    // coils, each gap also a line width wide.
    std::vector<int> GetSteps() const;

private:
    int m_coils = 5;
    int m_width = 6;
    int m_lineWidth = 4;
    int m_vertical = 0;
    int m_percent = 0;
    POINT m_compressedStart{0, 0};
    POINT m_compressedEnd{0, 0};
    POINT m_start{0, 0};
    POINT m_end{0, 0};
};
