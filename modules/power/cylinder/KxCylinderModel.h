// A double-acting hydraulic cylinder with a stroke of 101.6 mm, the model of both bores: oil fed to
// the cap end pushes the rod out, oil fed to the rod end pulls it in. In the fluid network it owns
// the pressures and flows of its two ports, writes the piston's force balance, the flow continuity
// between its chambers and the end-stop conditions, moves the rod by the solved flows, and shortens
// the time step so that the rod lands exactly on an end stop or a sensor's switching point.
//
// Units: pressures in psi, flows in L/min (positive leaving the cylinder), the rod position in mm
// (0 retracted), the time step in ms, forces in newtons.
//
// Threads: the calculation operations run on the fluid worker, mounting, dragging, menus and the
// state record on the user interface thread. The rod terminal's value 17 is where the rod position
// changes hands between them; the values both threads touch are atomics.
#pragma once

#include "KxCylinderData.h"

#include "framework/cutview/KxCutAway.h"
#include "framework/hydraulics/KxModelHyd.h"

#include <array>
#include <atomic>
#include <memory>

class KxCylinder;
class KxRowWriter;
class KxP8297;
class KxP8486;
class KxShaft0;
class KxTerminalHyd;
class KxTerminalHydM;
class KxTerminalMagnetic;
class KxTerminalVirtualF;

class KxCylinderModel : public KxModelHyd {
public:
    // Terminal indexes (numbers across interfaces are one more).
    enum Terminal { rodEndPort, capEndPort, rod, camZone, firstMagnetSlot, secondMagnetSlot, terminalCount };
    // Discrete state of the piston.
    enum StopState { moving = 0, heldExtended = 1, heldRetracted = 2 };

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxCylinderModel(KxEquipment* owner, int drawFlags, const KxCylinderData& data);
    ~KxCylinderModel() override;

    // Identity, picture, menus and placement.
    void GetBitmap(KxBitmap& bitmap) override;
    void SetName(const std::string& name) override;
    void OnCommand(int command, std::string& result) override;
    void GetMenu(int kind, std::unique_ptr<pf::Menu>& menu) override;
    int AcceptsTerminalType(int type) override;
    int CanRotate() override;
    void GetTerminalWorldPosition(int terminal, KxPoint3D& position) override;
    void GetTerminalWorldDirection(int terminal, KxPoint3D& direction) override;
    void GetTerminalPosition(int terminal, KxPoint3D& position) override;
    void GetTerminalDirection(int terminal, KxPoint3D& direction) override;

    // Mounting by the rod, and magnetic switches on the body.
    void AttachToParent(int code, int parentTerminal, KxCOMObject& parent) override;
    int SelectMountingTerminal(int code, KxCOMObject& other) override;
    void Notify(int code, KxCOMObject& other) override;
    void AttachTo(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path, std::string& result) override;
    int CanAttachComponent(KxCOMObject& other, const KxPoint3D& point, int& part) override;
    // kxTravelCode: the room the cylinder's body takes above a bench's top beyond its footprint, out
    // to its cap-end block, as wide as the body; nothing may stand there. kxSweepCode: the room its
    // rod sweeps beyond the footprint, out to the rod end fully out, as wide as the rod end; no other's
    // body may stand there.
    void GetBoundingRect(int code, RECT& rect) override;

    // Version 2: cut-away flag, held pressures, stop state, previous and current rod position.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    // The fluid network.
    void ResetNodes(int domain, int& nextNode) override;
    void NumberNodes(int domain, int& nextNode) override;
    void PropagateState(int domain, int& state, int terminal, int first) override;
    void GetTerminalState(int domain, int& state, int terminal) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void AdjustTimeStep(int domain, KxValues x, double& dt) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    // 17 the rod position, 18 the magnet reference, 1 the cam reference along the bench.
    void GetTerminalValue(int quantity, int terminal, double& value) override;

    void DrawStaticParts(int mode) override;
    void DrawDynamicParts(int mode) override;

    const KxCylinderData& GetData() const { return m_data; }
    // The annulus area on the rod side, cm².
    double GetRodEndArea() const { return m_data.capArea - kxcylinder::rodArea; }
    double GetRodPosition() const { return m_rodPosition; }
    double GetPreviousPosition() const { return m_previousPosition; }
    double GetExtendLimit() const { return m_extendLimit; }
    double GetRetractLimit() const { return m_retractLimit; }
    int GetStopState() const { return m_stopState; }
    double GetHeldRodEndPressure() const { return m_heldRodEndPressure; }
    double GetHeldCapEndPressure() const { return m_heldCapEndPressure; }
    // The flows of the last integration step, and whether a solution came since: what the cut-away
    // view shows.
    double GetCapEndFlow() const { return m_capEndFlow; }
    double GetRodEndFlow() const { return m_rodEndFlow; }
    bool HasNewSolution() const { return m_newSolution; }
    const KxCutAway& GetCutAway() const { return m_cutAway; }

    KxShaft0& GetRod() const { return *m_rod; }
    KxTerminalHydM& GetPort(Terminal port) const { return *m_ports.at(port); }
    KxTerminalMagnetic& GetMagnetSlot(int index) const {
        return *m_magnetSlots.at(static_cast<size_t>(index));
    }
    const KxTerminalVirtualF& GetCamZone() const { return *m_camZone; }
    const KxCylinder& GetBody() const { return *m_body; }
    const KxP8297& GetFitting(int index) const { return *m_fittings.at(static_cast<size_t>(index)); }
    const KxP8486& GetPlate() const { return *m_plate; }

private:
    void LayOut();
    // The rows and the load of Evaluate.
    struct Solved;
    double LoadForce(const Solved& solved);
    void AppendRows(const Solved& solved, double netForce, KxRowWriter& rows);
    void AppendOpenPortRow(int unlinked, const Solved& solved, KxRowWriter& rows);
    void AppendStopRows(const Solved& solved, KxRowWriter& rows);
    // Whether neither port's line leads to a power unit.
    bool IsTrapped();
    // The rod speed in cm/min the solved flows give, positive while extending.
    double SpeedOf(double capEndFlow, double rodEndFlow) const;
    void StoreState(KxMemoryArchive& archive) const;
    // Pushes the rod position, the flows and the pressures into a shown cut-away window.
    void ShowInCutAway() const;
    void LoadState(KxMemoryArchive& archive);

    const KxCylinderData& m_data;

    std::unique_ptr<KxCylinder> m_body;
    std::array<std::unique_ptr<KxTerminalHydM>, 2> m_ports;
    std::array<std::unique_ptr<KxP8297>, 2> m_fittings;
    std::unique_ptr<KxShaft0> m_rod;
    std::unique_ptr<KxP8486> m_plate;
    std::unique_ptr<KxTerminalVirtualF> m_camZone;
    std::array<std::unique_ptr<KxTerminalMagnetic>, 2> m_magnetSlots;
    KxCutAway m_cutAway;

    std::atomic<double> m_rodPosition{0.0};
    std::atomic<double> m_previousPosition{0.0};
    std::atomic<double> m_heldRodEndPressure{0.0};
    std::atomic<double> m_heldCapEndPressure{0.0};
    std::atomic<int> m_stopState{heldRetracted};
    std::atomic<double> m_capEndFlow{0.0};
    std::atomic<double> m_rodEndFlow{0.0};
    std::atomic<bool> m_newSolution{false};
    // Fluid worker only.
    // The lines' states a piston at a stop asks at every solve, kept while nothing changes: each
    // asks along the lines through other equipment.
    std::array<KxKeptLineState, 2> m_lineStates;
    double m_extendLimit = kxcylinder::stroke;
    double m_retractLimit = 0.0;
};
