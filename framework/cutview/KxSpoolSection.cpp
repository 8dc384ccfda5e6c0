#include "framework/cutview/KxSpoolSection.h"
#include "framework/cutview/KxCutView.h"

KxSpoolSection::KxSpoolSection(const KxCutView& view, std::vector<KxCutViewPresReg> regions,
                               std::vector<KxPath> paths, std::vector<Position> positions)
    : m_view(view), m_regions(std::move(regions)), m_paths(std::move(paths)), m_positions(std::move(positions)) {
    for (KxCutViewPresReg& region : m_regions)
        region.SetColor(view.GetPressureColor(0));
}

void KxSpoolSection::Apply(int position, std::span<const int> pressures, std::span<const float> flows,
                           std::vector<KxPath*>& shown) {
    shown.clear();
    m_position = position;
    if (!Has(position)) return;
    for (const Use& chamber : m_positions[position].chambers)
        m_regions[chamber.item].SetColor(m_view.GetPressureColor(pressures[chamber.port]));
    for (const Use& route : m_positions[position].routes) {
        const float flow = flows[route.port];
        KxPath& path = m_paths[route.item];
        m_view.SetPathFlow(path, flow, flow < 0 ? 1 : -1);
        shown.push_back(&path);
    }
}

std::span<const KxSpoolSection::Use> KxSpoolSection::GetChambers(int position) const {
    if (!Has(position)) return {};
    return m_positions[position].chambers;
}

void KxSpoolSection::Draw(QPainter* painter) const {
    const std::span<const Use> chambers = GetChambers(m_position);
    for (auto chamber = chambers.rbegin(); chamber != chambers.rend(); ++chamber)
        m_regions[chamber->item].Draw(painter);
}
