// The five-port manifold's cut-away window: the block cut along its row of ports, the four top
// openings over the channel and the side port drawn as the opening at the bottom centre. The channel
// takes the colour of the junction pressure; each port's flow runs as arrows down or up its opening,
// and the two halves of the channel carry what their two ports bring to or take from the centre.
#pragma once

#include "framework/cutview/KxJunctionCutView.h"

#include <array>

class KxCutViewH489 final : public KxJunctionCutView<5> {
public:
    // The values' order: the side port (port 1), then the top ports 2 to 5.
    enum Port { side, port2, port3, port4, port5, portCount };

    KxCutViewH489();

    // A positive flow leaves the manifold through its port. Any thread.
    void SetFlows(const std::array<float, portCount>& flows);

    const KxPath& GetPortPath(Port port) const { return *m_portPaths.at(port); }
    const KxPath& GetLeftChannel() const { return m_left; }
    const KxPath& GetRightChannel() const { return m_right; }

protected:
    void Animate() override;
    void DrawOverPaths(QPainter*) override {}
    void DrawUnderPaths(QPainter*) override {}

private:
    KxPath m_sidePath{0, 0};
    std::array<KxPath, 4> m_topPaths{KxPath(0, 0), KxPath(0, 0), KxPath(0, 0), KxPath(0, 0)};
    std::array<KxPath*, portCount> m_portPaths;
    KxPath m_left{0, 0};
    KxPath m_right{0, 0};
};
