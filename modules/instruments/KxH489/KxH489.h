// The five-port manifold: a block whose five quick-connect ports, one on its side and four in a row
// on top, all open into one channel. The ports share a single pressure node, and the manifold writes
// the one equation that closes it (KxJunction). While its cut-away window is shown it hands the
// window the junction pressure and the flow through each port after every solve.
//
// The last pressure is written by the calculator's fluid worker and read by the user interface (the
// state record): an atomic. The values for the cut-away view are copied into it under the view's own
// lock; the worker reaches the view only through KxCutViewHolder::Shown.
#pragma once

#include "KxCutViewH489.h"

#include "framework/cutview/KxCutViewHolder.h"
#include "framework/hydraulics/KxJunction.h"
#include "framework/hydraulics/KxModelHyd.h"

#include <array>
#include <atomic>
#include <memory>

class KxP8297;
class KxP8626;
class KxP8654;
class KxTerminalHydM;

class KxH489 : public KxModelHyd {
public:
    static constexpr int portCount = 5;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH489(KxEquipment* owner, int drawFlags);
    ~KxH489() override;

    void GetBitmap(KxBitmap& bitmap) override;
    double GetMountHeight(KxUIntArray& path) override;
    // The open cut-away view takes the new name into its title.
    void SetName(const std::string& name) override;
    // "Cutaway View" shows the view, created on first demand, unless a child takes the command.
    void OnCommand(int command, std::string& result) override;
    // Version 2: the window flag, the view's record when it was shown, the last pressure.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    void ResetNodes(int domain, int& nextNode) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void GetTerminalState(int domain, int& state, int terminal) override;

    void DrawStaticParts(int mode) override;

    double GetLastPressure() const { return m_lastPressure.load(); }
    KxTerminalHydM& GetPort(int index) const { return *m_ports.at(static_cast<size_t>(index)); }
    KxCutViewH489* GetCutView() const { return m_cutView.Get(); }

private:
    void LayOut();

    std::array<std::unique_ptr<KxTerminalHydM>, portCount> m_ports;
    std::array<std::unique_ptr<KxP8297>, portCount> m_fittings;
    std::unique_ptr<KxP8654> m_body;
    std::unique_ptr<KxP8626> m_plate;
    KxJunction m_junction;
    KxCutViewHolder<KxCutViewH489> m_cutView;
    std::atomic<double> m_lastPressure{0.0};
    // Set by every Evaluate, cleared once the view has the values of the solve.
    std::atomic<bool> m_refreshView{false};
};
