#include "KxH411Grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kxbench {

namespace {

constexpr double kTopPosition[] = {-419.0, -297.53458, 802.5};
// From the top's position to the grid's first crossing, on the top's upper face.
constexpr double kGridOffset[] = {7.0, -100.0, -10.0};

constexpr float kCell = static_cast<float>(kCellSize);

// Cosine and sine of 0, 90, 180 and 270 degrees: whole turns keep a footprint's millimetres whole,
// where a computed cosine of 90 degrees (not quite 0) would cut one off in the truncation.
constexpr std::array<std::array<int64_t, 2>, 4> kQuarterTurns{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

struct Cell {
    int column;
    int row;
};

LONG ToLong(int64_t value) {
    return static_cast<LONG>(
        std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// The cell index along one axis: offset is the component's origin from the grid's origin, in
// cells; low and high are the footprint's edges before and after it; count is the cells there are.
int CellIndex(float offset, LONG low, LONG high, int count) {
    float index = std::ceil(static_cast<float>(low) / kCell + offset - 0.5f);
    // Negative, and a point the grid cannot express (a table seen edge on), start at the origin.
    if (!std::isfinite(index) || index < 0.0f) index = 0.0f;
    const float span = (static_cast<float>(high) - static_cast<float>(low)) / kCell;
    if (index + span > static_cast<float>(count)) index = std::ceil(static_cast<float>(count) - span);
    return static_cast<int>(index);
}

Cell CellOf(float u, float v, const RECT& footprint) {
    return {CellIndex(u, footprint.left, footprint.right, kColumns),
            CellIndex(v, footprint.bottom, footprint.top, kRows)};
}

// The point of the grid, in the table's frame, where a component of the footprint stands in cell.
KxPoint3D PlacedAt(const Cell& cell, const RECT& footprint) {
    const KxPoint3D origin = GridOrigin();
    return KxPoint3D(origin.x + cell.column * kCellSize - footprint.left,
                     origin.y + cell.row * kCellSize - footprint.bottom, origin.z, 1.0);
}

} // namespace

KxPoint3D TopPosition() {
    return KxPoint3D(kTopPosition[0], kTopPosition[1], kTopPosition[2], 1.0);
}

KxPoint3D GridOrigin() {
    return TopPosition().Plus(KxPoint3D(kGridOffset[0], kGridOffset[1], kGridOffset[2], 0.0));
}

float SnappedAngle(float degrees) {
    return std::ceil(degrees / 90.0f - 0.5f) * 90.0f;
}

bool HasFootprint(const RECT& footprint) {
    return footprint.left != 0 || footprint.top != 0 || footprint.right != 0 || footprint.bottom != 0;
}

RECT TurnedFootprint(const RECT& footprint, float quarterTurnDegrees) {
    const float turns = std::fmod(quarterTurnDegrees / 90.0f, 4.0f);
    const int quarters = std::isfinite(turns) ? static_cast<int>(turns) : 0;
    const auto& [c, s] = kQuarterTurns[static_cast<size_t>((quarters + 4) % 4)];
    const auto turn = [c = c, s = s](int64_t x, int64_t y) {
        return std::array{x * c - y * s, x * s + y * c};
    };
    const auto first = turn(footprint.left, footprint.bottom);
    const auto second = turn(footprint.right, footprint.top);
    return RECT{ToLong(std::min(first[0], second[0])), ToLong(std::max(first[1], second[1])),
                ToLong(std::max(first[0], second[0])), ToLong(std::min(first[1], second[1]))};
}

Area CoveredArea(const KxPoint3D& position, const RECT& turnedFootprint) {
    return Area{position.x + turnedFootprint.left, position.y + turnedFootprint.bottom,
                position.x + turnedFootprint.right, position.y + turnedFootprint.top};
}

bool AreasOverlap(const Area& a, const Area& b) {
    // Less than a millimetre of overlap is the rounding of positions on the same grid lines.
    constexpr double kEdge = 0.5;
    return a.left < b.right - kEdge && b.left < a.right - kEdge && a.bottom < b.top - kEdge &&
           b.bottom < a.top - kEdge;
}

bool StandOnEachOther(const Standing& a, const Standing& b) {
    if (!HasFootprint(a.footprint) || !HasFootprint(b.footprint)) return false;
    const auto area = [](const Standing& c) {
        return CoveredArea(c.position, TurnedFootprint(c.footprint, SnappedAngle(c.angle)));
    };
    return AreasOverlap(area(a), area(b));
}

bool RoomsMeet(const StandingRoom& a, const StandingRoom& b) {
    return HowRoomsMeet(a, b) != Meeting::none;
}

Meeting HowRoomsMeet(const StandingRoom& a, const StandingRoom& b) {
    if (!HasFootprint(a.room.footprint) || !HasFootprint(b.room.footprint)) return Meeting::none;
    const auto meet = [](const StandingRoom& one, const RECT& oneRect, const StandingRoom& other,
                         const RECT& otherRect) {
        return StandOnEachOther({one.position, oneRect, one.angle}, {other.position, otherRect, other.angle});
    };
    // The body, where a moving part may not go: the footprint unless the component says otherwise,
    // and what it takes beyond the footprint.
    const auto body = [](const Room& room) {
        return std::array{HasFootprint(room.body) ? room.body : room.footprint, room.beyond};
    };
    for (const RECT& aRect : {a.room.footprint, a.room.beyond})
        for (const RECT& bRect : {b.room.footprint, b.room.beyond})
            if (meet(a, aRect, b, bRect)) return Meeting::standing;
    for (const RECT& bRect : body(b.room))
        if (meet(a, a.room.sweep, b, bRect)) return Meeting::movingPart;
    for (const RECT& aRect : body(a.room))
        if (meet(a, aRect, b, b.room.sweep)) return Meeting::movingPart;
    return Meeting::none;
}

KxPoint3D PlaceInTableFrame(const KxPoint3D& point, const RECT& footprint) {
    const KxPoint3D d = point.Minus(GridOrigin());
    return PlacedAt(CellOf(static_cast<float>(d.x) / kCell, static_cast<float>(d.y) / kCell, footprint),
                    footprint);
}

KxPoint3D TableTransform::ToWorld(const KxPoint3D& local) const {
    const auto& r = rotation;
    return KxPoint3D(r[0] * local.x + r[4] * local.y + r[8] * local.z + origin.x,
                     r[1] * local.x + r[5] * local.y + r[9] * local.z + origin.y,
                     r[2] * local.x + r[6] * local.y + r[10] * local.z + origin.z, 1.0);
}

// The point is expressed in the grid's two world axes (one cell along the table's x and y), so
// that a turned table places in its own rows and columns.
KxPoint3D PlaceInWorld(const KxPoint3D& point, const RECT& footprint, const TableTransform& table) {
    const KxPoint3D origin = GridOrigin();
    const KxPoint3D a = table.ToWorld(origin);
    const KxPoint3D u = table.ToWorld(origin.Plus(KxPoint3D(kCellSize, 0.0, 0.0, 0.0))).Minus(a);
    const KxPoint3D v = table.ToWorld(origin.Plus(KxPoint3D(0.0, kCellSize, 0.0, 0.0))).Minus(a);
    const KxPoint3D d = point.Minus(a);
    const auto f = [](double value) { return static_cast<float>(value); };
    const float g = f(u.x) * f(v.y) - f(u.y) * f(v.x);
    const float along = (f(d.x) * f(v.y) - f(d.y) * f(v.x)) / g;
    const float across = (f(d.y) * f(u.x) - f(d.x) * f(u.y)) / g;
    return table.ToWorld(PlacedAt(CellOf(along, across, footprint), footprint));
}

} // namespace kxbench
