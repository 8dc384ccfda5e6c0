// The hydraulic motor: a fixed-displacement gear motor with two ports and a flywheel on its shaft.
// Oil through it turns the shaft at 430.76 q + 40.531 q² r/min (q in L/min) and costs a pressure
// drop of 25.641 q − 2.5627 q² psi; held by the mouse, the flywheel brakes the motor, which then
// passes only what 5000 psi per L/min lets through. The motor hands its speed to whatever is coupled
// to the flywheel (value 7) and the revolutions of each step to whoever asks (quantity 16). A virtual
// zone lets sensors couple to it.
//
// Units: pressures in psi, flows in L/min, time steps in ms, speeds in r/min, angles in degrees.
//
// Threads: the calculation operations run on the fluid worker; drawing, mouse, menus and the state
// record on the user interface thread. Speed, angle, step revolutions and the stored pressures are
// written by the worker (and by a restore) and read by both: atomics.
#pragma once

#include "framework/cutview/KxCutAway.h"
#include "framework/equipment/KxTerminalsNamedApart.h"
#include "framework/hydraulics/KxModelHyd.h"

#include <array>
#include <atomic>
#include <memory>

class KxFlyWheel;
class KxHydraulicMotor;
class KxP8220;
class KxP8290;
class KxP8304;
class KxP8633;
class KxTerminalHydM;
class KxTerminalVirtualF;

class KxH450 : public KxTerminalsNamedApart<KxModelHyd> {
public:
    // Terminal indexes (numbers across interfaces are one more).
    enum Terminal { portA, portB, sensorZone, flywheel, terminalCount };

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH450(KxEquipment* owner, int drawFlags);
    ~KxH450() override;

    void GetBitmap(KxBitmap& bitmap) override;
    // A component dropped on the motor's body couples to the flywheel when it takes the flywheel's
    // type.
    void AttachTo(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path, std::string& result) override;
    int CanAttachComponent(KxCOMObject& other, const KxPoint3D& point, int& part) override;
    // Version 2: cut-away flag (and the view's record), a reserved word, the stored pressures, speed,
    // angle and step revolutions.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    // The fluid network.
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    // 16: the revolutions of the last step; anything else the terminal's own value.
    void GetTerminalValue(int quantity, int terminal, double& value) override;
    void GetTerminalState(int domain, int& state, int terminal) override;

    void DrawStaticParts(int mode) override;
    void DrawDynamicParts(int mode) override;

    double GetSpeed() const { return m_speed.load(); }
    double GetFlywheelAngle() const { return m_flywheelAngle.load(); }
    const KxCutAway& GetCutAway() const { return m_cutAway; }
    void SetName(const std::string& name) override;
    void OnCommand(int command, std::string& result) override;
    double GetStepRevolutions() const { return m_stepRevolutions.load(); }
    double GetStoredPressure(Terminal port) const { return m_storedPressure.at(port).load(); }
    KxTerminalHydM& GetPort(Terminal port) const { return *m_ports.at(port); }
    KxFlyWheel& GetFlyWheel() const { return *m_flywheel; }
    const KxTerminalVirtualF& GetSensorZone() const { return *m_sensorZone; }

protected:
    // The two ports share their name: "A" or "B" tells them apart.
    std::string TerminalSuffix(int terminal) const override;

private:
    void LayOut();
    void StoreState(KxMemoryArchive& archive) const;
    void LoadState(KxMemoryArchive& archive);
    // The face picture is uploaded where a GL context is current: at the first draw and again in the
    // texture pass.
    void LoadFlywheelTexture();

    std::array<std::unique_ptr<KxTerminalHydM>, 2> m_ports;
    std::unique_ptr<KxTerminalVirtualF> m_sensorZone;
    std::unique_ptr<KxFlyWheel> m_flywheel;
    std::array<std::unique_ptr<KxP8290>, 2> m_fittings;
    std::array<std::unique_ptr<KxP8220>, 2> m_bosses;
    std::unique_ptr<KxP8633> m_plate;
    std::unique_ptr<KxP8304> m_bracket;
    std::unique_ptr<KxHydraulicMotor> m_body;

    std::atomic<double> m_speed{0.0};
    std::atomic<double> m_flywheelAngle{0.0};
    KxCutAway m_cutAway;
    std::atomic<double> m_stepRevolutions{0.0};
    std::array<std::atomic<double>, 2> m_storedPressure{};
    // User interface thread.
    bool m_textureLoaded = false;
};
