// The solenoid-operated 4-way directional valves: ports T, P, A and B for hoses and one or two
// solenoids, each on a pair of banana jacks. A solenoid is energised while its "+" jack is on a DC
// supply's "+" and its "-" jack on the supply's "-"; the spool then shifts and joins the ports in
// another pattern. The spool moves only in the calculator's settling passes, and a move asks the
// fluid network to be solved again. An open path is an ideal junction.
//
// The modules differ in a table (KxSolenoidValveDesign): how many solenoids, the pairing of each
// spool position, which position each combination of energised solenoids selects, and their
// identity. Terminals: the jacks first ("+" then "-" of solenoid 1, then of solenoid 2), then the
// ports T, P, A, B.
//
// Threads: NumberNodes, Evaluate, Integrate, GetTerminalState and UpdateStates run on the
// calculator's fluid worker; the state record and drawing on the user-interface thread. The spool
// positions are atomics; the kept pressures are plain, written by the worker and read when saving
// with the calculator paused, as every valve's are.
#pragma once

#include "framework/cutview/KxCutAway.h"
#include "framework/equipment/KxTerminalsNamedApart.h"
#include "framework/graphics/KxMakePart.h"
#include "framework/hydraulics/KxModelHyd.h"
#include "framework/valves/KxSpoolPaths.h"

#include <array>
#include <atomic>
#include <memory>
#include <span>

class KxFrontPanel;
class KxJackMiniF;
class KxTerminalHydM;

struct KxSolenoidValveDesign {
    enum Port { tank, pressure, portA, portB };

    // How one spool position joins the ports (a port joined to itself is blocked), and the path of
    // each port for the re-entry guard of line-state queries (0 or 1).
    struct Position {
        std::array<int, kxvalve::kSpoolPorts> partner;
        std::array<int, kxvalve::kSpoolPorts> guard;
        // Where the cut-away window shows the spool, in percent of its travel.
        int spoolPercent;
    };
    // Make the parts that differ between the valves.
    using MakeLabel = std::unique_ptr<KxFrontPanel> (*)(KxGraphicObject* owner, int drawFlags);
    using MakeBody = std::unique_ptr<KxGraphicObject> (*)(KxGraphicObject* owner, int drawFlags);
    using MakeCutView = std::unique_ptr<KxCutView> (*)();

    // Its identity; title and menus are the ids every solenoid valve module carries.
    KxEquipment::Declaration declaration;
    int solenoids;
    std::span<const Position> positions;
    // The position selected by the energised solenoids: bit 0 solenoid 1, bit 1 solenoid 2.
    std::array<int, 4> positionFor;
    // A solved pressure in [-negligible, negligible) is kept as 0.
    double negligible;
    // Whether the state record carries the position before the last change.
    bool keepsPrevious;
    // The close-up view's target offset.
    std::array<double, 3> closeUpTarget;
    // The picture on the label plate.
    int labelBitmap;
    // The label plate, the cut-away view (a KxSolenoidCutView) and the valve body.
    MakeLabel makeLabel;
    MakeCutView makeCutView;
    MakeBody makeBody;
};

class KxSolenoidValve : public KxTerminalsNamedApart<KxModelHyd> {
public:
    static constexpr int portCount = kxvalve::kSpoolPorts;
    // The string ids every solenoid valve module carries: the jacks', the ports' and the title.
    static constexpr int kPlusName = 3;
    static constexpr int kMinusName = 4;
    static constexpr int kTankName = 5;
    static constexpr int kPressureName = 6;
    static constexpr int kPortAName = 7;
    static constexpr int kPortBName = 8;
    static constexpr int kTitle = 9;
    // The catalogue picture and the menus.
    static constexpr int kCatalogueBitmap = 132;
    static constexpr int kEquipmentMenu = 1003;
    static constexpr int kContextMenu = 101;

    // Whether a module's ids of its first and last names, title, catalogue picture and menus are
    // those the valve loads them by.
    static constexpr bool UsesValveIds(int plus, int portB, int title, int catalogue, int equipmentMenu,
                                       int contextMenu) {
        return plus == kPlusName && portB == kPortBName && title == kTitle && catalogue == kCatalogueBitmap &&
               equipmentMenu == kEquipmentMenu && contextMenu == kContextMenu;
    }

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxSolenoidValve(KxEquipment* owner, int drawFlags, const KxSolenoidValveDesign& design);
    ~KxSolenoidValve() override;

    void SetName(const std::string& name) override;
    // "Cutaway View" opens the valve's cut-away window.
    void OnCommand(int command, std::string& result) override;
    void GetBitmap(KxBitmap& bitmap) override;
    // Version 1: the cut-away window flag, the kept pressures T, P, A, B, the position and, where
    // the design keeps it, the previous position.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    // Electrical: every terminal answers a load input. Hydraulic: a port answers the line state of its
    // partner, a blocked port its own closed flag.
    void GetTerminalState(int domain, int& state, int terminal) override;
    // The settling pass reads the solenoids and moves the spool.
    void UpdateStates(int code, int& flags, bool& changed) override;
    // The label's picture is uploaded at the first draw and again in the texture pass (mode 3), with
    // the view's context current and outside a display list.
    void Draw(int mode) override;
    void DrawStaticParts(int mode) override;

    int GetPosition() const { return m_position.load(); }
    int GetPreviousPosition() const { return m_previous.load(); }
    double GetKeptPressure(int port) const { return m_kept.at(static_cast<size_t>(port)); }
    KxTerminalHydM& GetPort(int port) const { return *m_ports.at(static_cast<size_t>(port)); }
    KxJackMiniF& GetJack(int terminal) const { return *m_jacks.at(static_cast<size_t>(terminal - 1)); }
    int GetJackCount() const { return 2 * m_design.solenoids; }
    KxFrontPanel& GetLabel() const { return *m_label; }
    const KxSolenoidValveDesign& GetDesign() const { return m_design; }
    const KxCutAway& GetCutAway() const { return m_cutAway; }

protected:
    // With two solenoids, each jack's solenoid as the label marks it: "SOL 1" or "SOL 2".
    std::string TerminalSuffix(int terminal) const override;

private:
    void LayOut();
    void StoreState(KxMemoryArchive& archive);
    void LoadState(KxMemoryArchive& archive);
    bool IsEnergised(int solenoid) const;
    const KxSolenoidValveDesign::Position& Pairing() const;
    // Pushes the port pressures, the flows entering the valve, the spool's place and the couplings
    // into a shown cut-away window.
    void ShowInCutAway(KxValues x);

    const KxSolenoidValveDesign& m_design;
    std::array<std::unique_ptr<KxJackMiniF>, 4> m_jacks;
    std::array<std::unique_ptr<KxTerminalHydM>, portCount> m_ports;
    std::unique_ptr<KxFrontPanel> m_label;
    std::vector<std::unique_ptr<KxGraphicObject>> m_body;
    std::atomic<int> m_position;
    std::atomic<int> m_previous;
    std::array<double, portCount> m_kept{};
    // One re-entry guard per path: free (-1) or the port being asked.
    std::array<int, 2> m_pathGuard{-1, -1};
    KxCutAway m_cutAway;
};

// The maker of a module's cut-away view for KxSolenoidValveDesign.
template <class View> std::unique_ptr<KxCutView> KxMakeCutView() {
    return std::make_unique<View>();
}
