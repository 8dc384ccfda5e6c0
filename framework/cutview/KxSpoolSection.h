// The section of a spool-type directional valve in a cut-away view: for each spool position, the
// chambers drawn there with the port whose pressure colours each, and the routes open there with the
// port whose flow drives each. A view owns one, feeds it the port values at every step and draws the
// chambers of the current position; what moves (spool, springs, couplings) stays with the view.
//
// Ports are indices into the view's own value arrays (P, T, A, B or whatever order the valve keeps).
#pragma once

#include "framework/cutview/KxCutViewPresReg.h"
#include "framework/cutview/KxPath.h"

#include <span>
#include <vector>

class KxCutView;
class QPainter;

class KxSpoolSection {
public:
    // A chamber or a route of one position: which of the section's regions or paths, coloured by
    // (or driven by) which port.
    struct Use {
        int item;
        int port;
    };
    struct Position {
        std::vector<Use> chambers;
        std::vector<Use> routes;
    };

    // Every region starts in the colour of pressure 0.
    KxSpoolSection(const KxCutView& view, std::vector<KxCutViewPresReg> regions, std::vector<KxPath> paths,
                   std::vector<Position> positions);

    // Colours the chambers of this position and lists its routes in shown, each as wide as its
    // port's flow and running along its segments when that flow is negative (entering the valve
    // there), against them otherwise. A position the valve does not have shows nothing.
    void Apply(int position, std::span<const int> pressures, std::span<const float> flows,
               std::vector<KxPath*>& shown);
    // The chambers of the position last applied, the last first so that the first ends on top.
    void Draw(QPainter* painter) const;

    const KxCutViewPresReg& GetRegion(int region) const { return m_regions[region]; }
    const KxPath& GetPath(int path) const { return m_paths[path]; }
    int GetPosition() const { return m_position; }
    // The position's chambers, or none for a position the valve does not have.
    std::span<const Use> GetChambers(int position) const;

private:
    bool Has(int position) const { return position >= 0 && position < static_cast<int>(m_positions.size()); }

    const KxCutView& m_view;
    std::vector<KxCutViewPresReg> m_regions;
    std::vector<KxPath> m_paths;
    std::vector<Position> m_positions;
    int m_position = -1;
};
