// The flowmeter: an in-line meter with an inlet and an outlet quick-connect port. Hydraulically a
// two-port element whose pressure drop grows with the flow, small from the inlet to the outlet and
// large against it. After every solve it reads the flow through itself, in l/min, and moves a ring
// marker along its transparent tube, which carries the scale; the marker reaches the full scale at
// 3.4 l/min.
//
// The stored pressures, the last flow and the marker's place along the tube are written by the
// calculator's fluid worker and read by the user interface: all are atomics, and the marker cylinder
// itself is moved only where it is drawn.
#pragma once

#include "framework/hydraulics/KxModelHyd.h"

#include <array>
#include <atomic>
#include <memory>

class KxCyl;
class KxFlowMeter0;
class KxP8248;
class KxP8297;
class KxP8444;
class KxP8747;
class KxTerminalHydM;

class KxH456 : public KxModelHyd {
public:
    enum Port { outlet = 0, inlet = 1, portCount = 2 };
    // The marker's place along the tube: at rest, and at the full scale.
    static constexpr double markerRest = -46.8;
    static constexpr double markerFull = 24.8;
    static constexpr double fullScaleFlow = 3.4;
    // A flow this far beyond the full scale is over the range: the marker stays at the top and the
    // tube says OVER RANGE. Less is the full scale read by eye.
    static constexpr double overRangeMargin = 0.01;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH456(KxEquipment* owner, int drawFlags);
    ~KxH456() override;

    void GetBitmap(KxBitmap& bitmap) override;
    double GetMountHeight(KxUIntArray& path) override;
    // Version 2: the two stored pressures, and the state marked changed so that the marker is placed
    // again. Version 1 (older documents): a flag and, when it is set, a window placement that is read
    // and not used. Any other version reads nothing more.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void GetTerminalState(int domain, int& state, int terminal) override;

    void DrawStaticParts(int mode) override;
    void DrawDynamicParts(int mode) override;

    // The flow of the last solve, l/min, positive from the inlet to the outlet.
    double GetLastFlow() const { return m_lastFlow.load(); }
    double GetStoredPressure(int port) const { return m_pressures.at(static_cast<size_t>(port)).load(); }
    // Where the marker stands along the component's x axis.
    double GetMarkerX() const { return m_markerX.load(); }
    // Whether the last solve's flow lies beyond the full scale.
    bool IsOverRange() const { return m_overRange.load(); }
    KxTerminalHydM& GetPort(int index) const { return *m_ports.at(static_cast<size_t>(index)); }
    const KxCyl& GetMarker() const { return *m_marker; }
    KxFlowMeter0& GetDisplay() const { return *m_display; }

private:
    void LayOut();

    std::array<std::unique_ptr<KxTerminalHydM>, portCount> m_ports;
    std::array<std::unique_ptr<KxP8297>, portCount> m_fittings;
    std::array<std::unique_ptr<KxP8444>, portCount> m_valveBodies;
    std::array<std::unique_ptr<KxP8248>, portCount> m_brackets;
    std::unique_ptr<KxFlowMeter0> m_display;
    std::unique_ptr<KxP8747> m_plate;
    std::unique_ptr<KxCyl> m_marker;
    std::array<std::atomic<double>, portCount> m_pressures{};
    std::atomic<double> m_lastFlow{0.0};
    std::atomic<double> m_markerX{markerRest};
    std::atomic<bool> m_overRange{false};
    // The scale's picture is uploaded at the first draw, where a GL context is current, and again
    // where the flow crosses the end of the range.
    bool m_scaleTextureLoaded = false;
    bool m_scaleShowsOverRange = false;
};
