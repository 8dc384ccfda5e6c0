#include "framework/cutview/KxFloodFill.h"

#include <vector>

void KxFloodFill(QImage& image, QPoint seed, QRgb fill, QRgb border) {
    if (!image.rect().contains(seed)) return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) return;
    const int width = image.width();
    const int height = image.height();
    border |= 0xFF000000u;
    fill |= 0xFF000000u;
    std::vector<bool> done(static_cast<size_t>(width) * height, false);
    const auto open = [&](int x, int y) {
        return !done[static_cast<size_t>(y) * width + x] &&
               (reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] | 0xFF000000u) != border;
    };
    if (!open(seed.x(), seed.y())) return;
    // Span by span: each taken span queues the spans above and below it.
    std::vector<QPoint> pending{seed};
    while (!pending.empty()) {
        const QPoint at = pending.back();
        pending.pop_back();
        const int y = at.y();
        if (!open(at.x(), y)) continue;
        int left = at.x();
        while (left > 0 && open(left - 1, y))
            --left;
        int right = at.x();
        while (right + 1 < width && open(right + 1, y))
            ++right;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = left; x <= right; ++x) {
            line[x] = fill;
            done[static_cast<size_t>(y) * width + x] = true;
        }
        for (int next : {y - 1, y + 1}) {
            if (next < 0 || next >= height) continue;
            for (int x = left; x <= right; ++x)
                if (open(x, next) && (x == left || !open(x - 1, next))) pending.emplace_back(x, next);
        }
    }
}
