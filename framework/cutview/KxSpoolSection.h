// The section of a spool-type directional valve in a cut-away view: the port values the model
// pushes, and for each spool position the chambers drawn there with the port whose pressure colours
// each and the routes open there, each a path laid along the section's segments with the port whose
// flow drives it. A view owns one, feeds it the port values and applies the present position at every
// step; what moves (spool, springs, couplings) stays with the view.
//
// Ports are indices 0..3 into the view's own order (P, T, A, B or whatever order the valve keeps).
// Flows are kept as the flow entering the valve at the port.
//
// Threads: the setters run on the calculator's fluid worker and store atomics; Apply and Draw run on
// the user interface thread.
#pragma once

#include "framework/cutview/KxCutViewPresReg.h"
#include "framework/cutview/KxPath.h"
#include "framework/cutview/KxSegment.h"

#include <QRegion>

#include <array>
#include <atomic>
#include <span>
#include <vector>

class KxCutView;
class QPainter;

class KxSpoolSection {
public:
    static constexpr int portCount = 4;

    // A chamber of one position (or of all): which of the section's regions, coloured by which port.
    struct Use {
        int region;
        int port;
    };
    // A route: the path it is drawn on, the port whose flow drives it, its segments in order and the
    // region it is clipped to. sense 1: the segments run from that port inwards, so that oil entering
    // there runs along them; -1: they run towards the port.
    struct Route {
        int path;
        int port;
        std::vector<int> segments;
        QRegion region;
        int sense = 1;
    };
    // Where two routes meet, a short segment bridges the gap on the route the oil leaves by, so that
    // its arrows run on without a jump: the segment goes first or last on path, whose arrows are set
    // offset from those of path alignTo.
    struct Join {
        int path;
        int segment;
        bool first;
        int alignTo;
        int offset;
    };
    // Which join a junction makes is decided by whether oil enters the valve at port.
    struct Junction {
        int port;
        Join entering;
        Join otherwise;
    };
    struct Position {
        // What the view selects the position by: a lever position, a spool percent.
        int key;
        std::vector<Use> chambers;
        std::vector<Route> routes;
        std::vector<Junction> junctions;
    };
    struct Layout {
        std::vector<KxCutViewPresReg> regions;
        // Coloured and drawn in every position, before the position's own.
        std::vector<Use> chambers;
        std::vector<KxSegment> segments;
        int pathCount = 0;
        std::vector<Position> positions;
    };

    // Every region starts in the colour of pressure 0.
    KxSpoolSection(const KxCutView& view, Layout layout);

    void SetPressure(int port, int pressure) { m_pressures[Index(port)] = pressure; }
    // The flow entering the valve at the port; a magnitude under 0.03 is kept as 0.
    void SetFlow(int port, float flow);

    // Colours the chambers, lays the routes of the position whose key this is, and lists them in
    // shown, in the position's order: each as wide as its port's flow, its arrows running with the
    // oil. A key the valve has no position for shows no route and only the chambers of every
    // position.
    void Apply(int key, std::vector<KxPath*>& shown);
    // The chambers of the position last applied and then those of every position, the last first, so
    // that the first ends on top.
    void Draw(QPainter* painter) const;

    const KxCutViewPresReg& GetRegion(int region) const { return m_layout.regions[region]; }
    const KxPath& GetPath(int path) const { return m_paths[path]; }
    // The position's own chambers, or none for a key the valve has no position for.
    std::span<const Use> GetChambers(int key) const;

private:
    static size_t Index(int port) { return static_cast<size_t>(port); }
    const Position* Find(int key) const;
    void Colour(std::span<const Use> chambers);

    const KxCutView& m_view;
    Layout m_layout;
    std::vector<KxPath> m_paths;
    std::array<std::atomic<int>, portCount> m_pressures{};
    std::array<std::atomic<float>, portCount> m_flows{};
    int m_key = -1;
};
