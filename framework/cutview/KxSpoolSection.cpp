/*
 * Turns a position key and the latest port values into coloured chambers and laid paths. Apply
 * does the work and remembers the key, and Draw then paints the chambers of that key; the paths
 * are handed back through shown as pointers into m_paths, which stay valid while the section
 * lives.
 */
#include "framework/cutview/KxSpoolSection.h"
#include "framework/cutview/KxCutView.h"

#include <algorithm>

KxSpoolSection::KxSpoolSection(const KxCutView& view, Layout layout)
    : m_view(view), m_layout(std::move(layout)),
      m_paths(static_cast<size_t>(m_layout.pathCount), KxPath(0, 0)) {
    for (KxCutViewPresReg& region : m_layout.regions)
        region.SetColor(view.GetPressureColor(0));
}

void KxSpoolSection::SetFlow(int port, float flow) {
    m_flows[Index(port)] = KxCutView::ShownFlow(flow);
}

const KxSpoolSection::Position* KxSpoolSection::Find(int key) const {
    // The first position with the key wins.
    const auto found = std::find_if(m_layout.positions.begin(), m_layout.positions.end(),
                                    [key](const Position& position) { return position.key == key; });
    return found == m_layout.positions.end() ? nullptr : &*found;
}

void KxSpoolSection::Colour(std::span<const Use> chambers) {
    for (const Use& chamber : chambers)
        m_layout.regions[chamber.region].SetColor(m_view.GetPressureColor(m_pressures[Index(chamber.port)]));
}

void KxSpoolSection::Apply(int key, std::vector<KxPath*>& shown) {
    shown.clear();
    m_key = key;
    Colour(m_layout.chambers);
    for (KxPath& path : m_paths)
        path.ClearSegments();
    const Position* position = Find(key);
    if (!position) return;
    // Comes second, so a region that is also in the common list takes the position's colour.
    Colour(position->chambers);

    // Working copies, as the joins are inserted into them and the layout must stay as it is for
    // the next step.
    std::vector<std::vector<int>> segments(m_paths.size());
    for (const Route& route : position->routes)
        segments[route.path] = route.segments;
    std::vector<const Join*> joins;
    for (const Junction& junction : position->junctions) {
        // A flow of 0 takes the otherwise join.
        const Join& join = m_flows[Index(junction.port)] > 0 ? junction.entering : junction.otherwise;
        std::vector<int>& list = segments[join.path];
        list.insert(join.first ? list.begin() : list.end(), join.segment);
        joins.push_back(&join);
    }
    for (const Route& route : position->routes) {
        KxPath& path = m_paths[route.path];
        path.AddSegments(m_layout.segments, segments[route.path]);
        path.SetRegion(route.region);
        // Read once, so that width and direction come from the same value even if the worker
        // stores a new one meanwhile.
        const float flow = m_flows[Index(route.port)];
        // A flow of -2 on a route of sense -1 gives direction 1: oil leaving at the port runs
        // along the segments.
        m_view.SetPathFlow(path, flow, flow > 0 ? route.sense : -route.sense);
        shown.push_back(&path);
    }
    // Sets the offset outright, so repeated steps do not add up: 14 on alignTo and an offset of 5
    // give 19, wrapped to 3. A later join sees the shifts of earlier ones.
    for (const Join* join : joins)
        m_paths[join->path].SetArrowOffset(m_paths[join->alignTo].GetArrowOffset() + join->offset);
}

std::span<const KxSpoolSection::Use> KxSpoolSection::GetChambers(int key) const {
    const Position* position = Find(key);
    if (!position) return {};
    return position->chambers;
}

void KxSpoolSection::Draw(QPainter* painter) const {
    std::vector<Use> chambers(m_layout.chambers.begin(), m_layout.chambers.end());
    const std::span<const Use> own = GetChambers(m_key);
    // Own chambers 1, 2 before common 7, 8 are drawn in the order 8, 7, 2, 1.
    chambers.insert(chambers.begin(), own.begin(), own.end());
    for (auto chamber = chambers.rbegin(); chamber != chambers.rend(); ++chamber)
        m_layout.regions[chamber->region].Draw(painter);
}
