/*
 * Fills or collects a connected area of a 32-bit image. Both entry points share the Spread walk
 * and differ in its two callbacks: KxFloodFill enters pixels that are not the border colour and
 * overwrites them, KxFloodRegion enters those equal to the seed's colour and only records their
 * spans. Pixels connect along rows and columns, not diagonally.
 */
#include "framework/cutview/KxFloodFill.h"

#include <algorithm>
#include <vector>

namespace {

// Sets the alpha byte so that comparisons depend on red, green and blue alone.
QRgb Opaque(QRgb pixel) {
    return pixel | 0xFF000000u;
}

// The callers read scan lines as QRgb words, which needs four bytes per pixel.
bool Fillable(const QImage& image, QPoint seed) {
    return image.rect().contains(seed) &&
           (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32);
}

// Span by span from the seed over the pixels open says are open: each taken span (row, first and
// last column) goes to take and queues the spans above and below it. Every pixel is taken once.
template <class Open, class Take> void Spread(const QImage& image, QPoint seed, Open open, Take take) {
    const int width = image.width();
    const int height = image.height();
    // The marks are needed because a pixel painted with a fill that differs from the border still
    // counts as open.
    std::vector<bool> done(static_cast<size_t>(width) * height, false);
    const auto free = [&](int x, int y) { return !done[static_cast<size_t>(y) * width + x] && open(x, y); };
    if (!free(seed.x(), seed.y())) return;
    std::vector<QPoint> pending{seed};
    while (!pending.empty()) {
        const QPoint at = pending.back();
        pending.pop_back();
        const int y = at.y();
        if (!free(at.x(), y)) continue;
        int left = at.x();
        while (left > 0 && free(left - 1, y))
            --left;
        int right = at.x();
        while (right + 1 < width && free(right + 1, y))
            ++right;
        for (int x = left; x <= right; ++x)
            done[static_cast<size_t>(y) * width + x] = true;
        take(y, left, right);
        for (int next : {y - 1, y + 1}) {
            if (next < 0 || next >= height) continue;
            // Queues one pixel for each open run: for a span from 3 to 8 and open columns 2 to 4
            // and 6 to 9 in the next row, these are 3 and 6. Each is later widened to its whole
            // run.
            for (int x = left; x <= right; ++x)
                if (free(x, next) && (x == left || !free(x - 1, next))) pending.emplace_back(x, next);
        }
    }
}

} // namespace

void KxFloodFill(QImage& image, QPoint seed, QRgb fill, QRgb border) {
    if (!Fillable(image, seed)) return;
    border = Opaque(border);
    fill = Opaque(fill);
    Spread(
        image, seed,
        [&](int x, int y) {
            return Opaque(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) != border;
        },
        [&](int y, int left, int right) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(line + left, line + right + 1, fill);
        });
}

QRegion KxFloodRegion(const QImage& image, QPoint seed) {
    if (!Fillable(image, seed)) return {};
    const QRgb surface = Opaque(image.pixel(seed));
    std::vector<QRect> spans;
    Spread(
        image, seed,
        [&](int x, int y) {
            return Opaque(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) == surface;
        },
        [&](int y, int left, int right) { spans.emplace_back(QPoint(left, y), QPoint(right, y)); });
    // A region is made of bands, top to bottom and left to right within each.
    std::sort(spans.begin(), spans.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    // setRects also needs rectangles that do not overlap; each span was widened as far as it goes,
    // so two in one row never touch.
    QRegion region;
    region.setRects(spans.data(), static_cast<int>(spans.size()));
    return region;
}
