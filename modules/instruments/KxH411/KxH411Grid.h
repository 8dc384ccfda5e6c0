// The work bench's placement grid: components dropped on the top are turned to a quarter turn and
// stand on a grid of 50 mm cells, the front left corner of their footprint on a grid crossing. The
// grid has 17 columns along the table's x axis and 15 rows along its y axis; a component is kept on
// it as far as its footprint allows.
#pragma once

#include "framework/core/ComRecords.h"
#include "framework/core/KxPoint3D.h"
#include "framework/graphics/KxGraphicObject.h"

namespace kxbench {

inline constexpr double kCellSize = 50.0;
inline constexpr int kColumns = 17;
inline constexpr int kRows = 15;

// Where the table top stands in the table's frame.
KxPoint3D TopPosition();
// The front left corner of the grid's first cell, on the top's upper face, in the table's frame.
KxPoint3D GridOrigin();

// The nearest multiple of 90 degrees; a tie goes to the lower one (45 gives 0, -45 gives -90).
float SnappedAngle(float degrees);

// A footprint (left, top, right, bottom, top above bottom) whose four values are all 0 is none.
bool HasFootprint(const RECT& footprint);

// The footprint of a component turned by a multiple of 90 degrees about its origin.
RECT TurnedFootprint(const RECT& footprint, float quarterTurnDegrees);

// The part of the top a component covers: its turned footprint about its position in the table's
// frame, x from left to right and y from bottom to top.
struct Area {
    double left, bottom, right, top;
};
Area CoveredArea(const KxPoint3D& position, const RECT& turnedFootprint);
// Whether two areas share more than an edge: the grid sets neighbours edge to edge.
bool AreasOverlap(const Area& a, const Area& b);

// A component standing on the top: its position in the table's frame, its footprint unturned and its
// angle, of which it shows the nearest quarter turn.
struct Standing {
    KxPoint3D position;
    RECT footprint;
    float angle;
};
// Whether two components stand on each other, which the top never lets them: their turned footprints
// share more than an edge. One without a footprint takes no room.
bool StandOnEachOther(const Standing& a, const Standing& b);

// What a component takes of the top, each in its own frame as a footprint is, all zero for none: its
// footprint; the room its body takes beyond it; the room its moving part sweeps over its whole travel
// (a cylinder's rod); and the room of its body, which another's moving part may not run through (none:
// the footprint). framework/equipment/KxTravelRoom.h has the codes each is asked by.
struct Room {
    RECT footprint;
    RECT beyond;
    RECT sweep;
    RECT body;
};
// A component standing on the top with its whole room, as in Standing.
struct StandingRoom {
    KxPoint3D position;
    Room room;
    float angle;
};
// Whether two components would stand in each other: the footprint or the body beyond it of one meets
// the other's, or the moving part of one sweeps through the other's body. What only stands in a moving
// part's way to be struck by it or to see it (a limit switch's rollers) is none of its body. One
// without a footprint takes no room.
bool RoomsMeet(const StandingRoom& a, const StandingRoom& b);
// How they meet: not at all, standing one in the other, or only by a moving part's path through a
// body (a cylinder's rod would run into the other one), which the user is told in other words.
enum class Meeting { none, standing, movingPart };
Meeting HowRoomsMeet(const StandingRoom& a, const StandingRoom& b);

// Where a component whose origin is near point (in the table's frame) stands on the grid.
KxPoint3D PlaceInTableFrame(const KxPoint3D& point, const RECT& footprint);

// The table-to-world transform: the table's orientation, then its world position.
struct TableTransform {
    KxGraphicObject::Matrix rotation;
    KxPoint3D origin;

    KxPoint3D ToWorld(const KxPoint3D& local) const;
};

// The same placement for a point in the world, answered in the world.
KxPoint3D PlaceInWorld(const KxPoint3D& point, const RECT& footprint, const TableTransform& table);

} // namespace kxbench
