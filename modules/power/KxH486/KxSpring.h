// The load device's coil spring, drawn as a tube of bicubic surface patches around a helical centre
// line along the part's local x axis. Each half turn of the centre line is one cubic Bézier segment;
// around it the tube is two patches, one for each half of the wire's round section.
//
// The patches are rebuilt when the length changes, not at every frame; drawing hands them to a GLU
// NURBS renderer made for that drawing.
#pragma once

#include "framework/graphics/KxGraphicObject.h"

#include <array>

class KxSpring final : public KxGraphicObject {
public:
    static constexpr double wireRadius = 3.0;
    static constexpr double coilRadius = 28.0;
    static constexpr double freeLength = 125.0;
    static constexpr double solidLength = 54.0;
    static constexpr int segmentCount = 18;
    // Control points of the centre line: three per segment and the last one.
    static constexpr int centrePointCount = 3 * segmentCount + 1;

    // A control net: 4 points along the centre line by 4 across the wire, each x, y, z.
    using Net = std::array<std::array<std::array<float, 3>, 4>, 4>;
    using Point = std::array<double, 3>;

    KxSpring(KxGraphicObject* owner, int drawFlags);

    // The length is kept between the solid and the free length; the patches follow it.
    void SetLength(double length);
    double GetLength() const { return m_length; }
    double GetFreeLength() const { return freeLength; }

    void DrawGeometry(int mode) override;

    // The centre line's control points, and the nets of each half of the wire's section.
    const std::array<Point, centrePointCount>& GetCentreLine() const { return m_centreLine; }
    const Net& GetNet(int half, int segment) const {
        return m_nets.at(static_cast<size_t>(half)).at(static_cast<size_t>(segment));
    }

private:
    void Rebuild();

    double m_length = freeLength;
    std::array<Point, centrePointCount> m_centreLine{};
    std::array<std::array<Net, segmentCount>, 2> m_nets{};
};
