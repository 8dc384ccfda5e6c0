// The pressure gauge: a dial gauge screwed onto a small block with three quick-connect ports. The
// block is one hydraulic junction, so the gauge sits in a line (two ports used), at a branch (three)
// or at a dead end (one). After every solve it reads the junction's pressure, in psi, and turns its
// needle over a 0-1000 psi dial.
//
// The pressure and the needle are written by the calculator's fluid worker and read by the user
// interface: both are atomics.
#pragma once

#include "KxGauge.h"

#include "framework/hydraulics/KxJunction.h"
#include "framework/hydraulics/KxModelHyd.h"

#include <array>
#include <atomic>
#include <memory>

class KxP8297;
class KxP8726;
class KxP8733;
class KxTerminalHydM;

class KxH453 : public KxModelHyd {
public:
    static constexpr int portCount = 3;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH453(KxEquipment* owner, int drawFlags);
    ~KxH453() override;

    void GetBitmap(KxBitmap& bitmap) override;
    double GetMountHeight(KxUIntArray& path) override;
    // Version 2: the last pressure. Version 1 (older documents): a flag and, when it is set, a window
    // placement that is read and not used. Any other version reads nothing more.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    void ResetNodes(int domain, int& nextNode) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void GetTerminalState(int domain, int& state, int terminal) override;

    void DrawStaticParts(int mode) override;
    void DrawDynamicParts(int mode) override;

    double GetLastPressure() const { return m_lastPressure.load(); }
    KxGauge0& GetDial() const { return *m_dial; }
    KxTerminalHydM& GetPort(int index) const { return *m_ports.at(static_cast<size_t>(index)); }

private:
    void LayOut();

    std::unique_ptr<KxP8726> m_body;
    std::array<std::unique_ptr<KxP8297>, portCount> m_fittings;
    std::array<std::unique_ptr<KxTerminalHydM>, portCount> m_ports;
    std::unique_ptr<KxP8733> m_plate;
    std::unique_ptr<KxGauge0> m_dial;
    KxJunction m_junction;
    std::atomic<double> m_lastPressure{0.0};
    // The dial's picture is uploaded at the first draw, where a GL context is current.
    bool m_dialTextureLoaded = false;
};
