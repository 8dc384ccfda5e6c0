// The measuring flask: a see-through plastic flask on a small stand, with one quick-connect port on
// its top. Hydraulically an open vessel: it holds its port at 0 psi, so it is the pressure reference
// of the network it is in, and the oil that flows in through the port raises a liquid column inside
// the graduated wall (142 mm, about 562 ml, when full). "Empty Plastic Flask" empties it.
//
// The level is written by the calculator's fluid worker and read by the user interface: an atomic.
// The liquid column is sized where it is drawn, from that level.
#pragma once

#include "framework/hydraulics/KxModelHyd.h"

#include <atomic>
#include <memory>

class KxCyl;
class KxP8283;
class KxP8500;
class KxTerminalHydM;

class KxH495Flask : public KxModelHyd {
public:
    // The wall's radius and the full level, mm.
    static constexpr double wallRadius = 35.5;
    static constexpr double fullLevel = 142.0;
    // The liquid column is a little narrower than the wall, so that the wall shows over it.
    static constexpr double liquidDiameter = 1.75 * wallRadius;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH495Flask(KxEquipment* owner, int drawFlags);
    ~KxH495Flask() override;

    void GetBitmap(KxBitmap& bitmap) override;
    // "Empty Plastic Flask" empties it, unless a child takes the command.
    void OnCommand(int command, std::string& result) override;
    // Version 2: the level. Another version is ignored and nothing more is read; a level outside
    // 0 .. 142 mm is refused with "Unknown file format!".
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    // A first call starts a propagation of the fed state from the flask; a state pushed in from
    // outside is ignored.
    void PropagateState(int domain, int& state, int terminal, int first) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void GetTerminalState(int domain, int& state, int terminal) override;

    void DrawStaticParts(int mode) override;
    void DrawDynamicParts(int mode) override;

    // The height of the liquid column, mm.
    double GetLevel() const { return m_level.load(); }
    KxTerminalHydM& GetPort() const { return *m_port; }
    const KxCyl& GetLiquid() const { return *m_liquid; }

private:
    void LayOut();

    std::unique_ptr<KxP8283> m_body;
    std::unique_ptr<KxP8500> m_stand;
    std::unique_ptr<KxTerminalHydM> m_port;
    std::unique_ptr<KxCyl> m_liquid;
    std::atomic<double> m_level{0.0};
    // The graduations are uploaded at the first draw, where a GL context is current.
    bool m_wallTextureLoaded = false;
};
