// The four-port manifold's cut-away window: the manifold drawn lying down, the coupling entering the
// channel from the left end and the side ports 3, 2 and 1 opening upwards from left to right. The
// channel takes the colour of the junction pressure; each port's flow runs as arrows along its
// opening, and the channel between port 3 and port 2 carries what the coupling and port 3 bring or
// take.
#pragma once

#include "framework/cutview/KxJunctionCutView.h"

#include <array>

class KxCutViewH492 final : public KxJunctionCutView<4> {
public:
    // The values' order: the coupling (port 4), then the side ports 3, 2 and 1.
    enum Port { coupling, port3, port2, port1, portCount };

    KxCutViewH492();

    // A positive flow leaves the manifold through its port. Any thread.
    void SetFlows(const std::array<float, portCount>& flows);

    const KxPath& GetPortPath(Port port) const { return m_portPaths.at(port); }
    const KxPath& GetChannel() const { return m_channel; }

protected:
    void Animate() override;
    void DrawOverPaths(QPainter*) override {}
    void DrawUnderPaths(QPainter*) override {}

private:
    std::array<KxPath, portCount> m_portPaths{KxPath(0, 0), KxPath(0, 0), KxPath(0, 0), KxPath(0, 0)};
    KxPath m_channel{0, 0};
};
