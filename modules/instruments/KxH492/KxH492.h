// The four-port manifold: a vertical block with three quick-connect ports on its side and a female
// coupling at its foot. It is not placed on the bench: its coupling is plugged onto a hose port of
// another component (the power unit's pressure port, a valve port), whose child it becomes and whose
// port it follows wherever that moves. Its four ports are one junction; the flow through the coupling
// is a variable of the manifold's own, which the component it sits on reads from the coupling as it
// would from a hose end. While its cut-away window is shown it hands the window the junction
// pressure and the four port flows after every solve.
//
// The last pressure is written by the calculator's fluid worker and read by the user interface (the
// state record): an atomic. The values for the cut-away view are copied into it under the view's own
// lock. The mount position is the user interface's alone (mounting and drawing).
#pragma once

#include "KxCutViewH492.h"

#include "framework/cutview/KxCutViewHolder.h"
#include "framework/hydraulics/KxJunction.h"
#include "framework/hydraulics/KxModelHyd.h"

#include <array>
#include <atomic>
#include <memory>

class KxP8290;
class KxP8297;
class KxP8661;
class KxTerminalHyd;
class KxTerminalHydF;
class KxTerminalHydM;

class KxH492 : public KxModelHyd {
public:
    static constexpr int sidePortCount = 3;
    // The coupling's terminal number.
    static constexpr int couplingTerminal = 4;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH492(KxEquipment* owner, int drawFlags);
    ~KxH492() override;

    // Moves onto the parent's port when it has moved, then draws.
    void Draw(int mode) override;
    void GetBitmap(KxBitmap& bitmap) override;
    // The open cut-away view takes the new name into its title.
    void SetName(const std::string& name) override;
    // Mounts on the parent's terminal parentTerminal, as a restored document or snapshot has it; -1
    // does nothing.
    void AttachToParent(int reserved, int parentTerminal, KxCOMObject& parent) override;
    // The parent's terminal the coupling is linked to (0 when none), for code 3 always 0.
    int SelectMountingTerminal(int code, KxCOMObject& other) override;
    // Code 6 (a hose port's type) mounts the coupling on other's active terminal.
    void Notify(int code, KxCOMObject& other) override;
    // Only hose ports.
    int AcceptsTerminalType(int type) override;
    // Terminal 0 stands for the coupling.
    void GetTerminalWorldPosition(int terminal, KxPoint3D& position) override;
    void GetTerminalWorldDirection(int terminal, KxPoint3D& direction) override;
    void GetTerminalPosition(int terminal, KxPoint3D& position) override;
    void GetTerminalDirection(int terminal, KxPoint3D& direction) override;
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
    KxTerminalHydM& GetSidePort(int index) const { return *m_sidePorts.at(static_cast<size_t>(index)); }
    KxTerminalHydF& GetCoupling() const { return *m_coupling; }
    KxCutViewH492* GetCutView() const { return m_cutView.Get(); }

private:
    void LayOut();
    // The flows leaving the manifold, in the cut-away view's order: the coupling, ports 3, 2, 1.
    std::array<float, 4> ViewFlows(KxValues x) const;

    std::unique_ptr<KxP8290> m_stem;
    std::unique_ptr<KxP8661> m_body;
    std::array<std::unique_ptr<KxP8297>, sidePortCount> m_fittings;
    std::array<std::unique_ptr<KxTerminalHydM>, sidePortCount> m_sidePorts;
    std::unique_ptr<KxTerminalHydF> m_coupling;
    // The four ports in terminal order, for the line-state answers.
    KxJunction m_junction;
    KxPoint3D m_mountPosition;
    KxCutViewHolder<KxCutViewH492> m_cutView;
    std::atomic<double> m_lastPressure{0.0};
    // Set by every Evaluate, cleared once the view has the values of the solve.
    std::atomic<bool> m_refreshView{false};
};
