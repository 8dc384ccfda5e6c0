// The power unit, the pressure source of the hydraulic circuits: an electric motor drives a fixed
// displacement pump from the reservoir to port P, a relief valve returns what the circuit does not
// take, and port T leads back to the reservoir. A lifting attachment on its top couples to a
// cylinder rod, on which the whole unit then hangs.
//
// Network variables: the pressures at T and at P (shared with the hoses linked there) and the
// relief-path flow, which the unit always owns. Pressures in psi, flows in L/min.
#pragma once

#include "framework/cutview/KxCutAway.h"
#include "framework/hydraulics/KxModelHyd.h"

#include <array>
#include <atomic>
#include <memory>

class KxP8206;
class KxP8227;
class KxReliefValveH414;
class KxSwitch0;
class KxTerminalHydM;

class KxH414 : public KxModelHyd {
public:
    // Every object the unit places, in the order the constructor creates them.
    enum Piece {
        returnPort,
        pressurePort,
        p8192,
        reservoir,
        tempLevelIndicator,
        cap,
        reliefKnob,
        p8199,
        p8458First,
        p8458Second,
        p8164,
        p8465First,
        p8465Second,
        p8437,
        p8451,
        p8157,
        filter,
        electricMotor,
        p8227,
        liftingAttachment,
        p8213,
        powerSwitch,
        liftingFrame,
        p8115First,
        p8115Second,
        p8115Third,
        p8115Fourth,
        pieceCount
    };

    // The pump's delivered flow while the motor runs, and the leakage that stands for it while it is
    // stopped, so that the network stays regular.
    static constexpr double pumpFlow = 3.4;
    static constexpr double stoppedFlow = 1e-5;
    // The relief setting's range in psi, from the knob turned fully out to fully in.
    static constexpr double lowestSetting = 200.0;
    static constexpr double highestSetting = 900.0;
    // The load the unit hangs on a coupled rod (quantity 0 of the lifting attachment).
    static constexpr double hangingLoad = -678.852;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH414(KxEquipment* owner, int drawFlags);
    ~KxH414() override;

    void Draw(int mode) override;
    void SetName(const std::string& name) override;
    void OnCommand(int command, std::string& result) override;
    int AcceptsTerminalType(int type) override;
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    void ResetNodes(int domain, int& nextNode) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void PropagateState(int domain, int& state, int terminal, int first) override;
    void GetTerminalState(int domain, int& state, int terminal) override;
    void DrawDynamicParts(int mode) override;
    void DrawStaticParts(int mode) override;
    double GetMountHeight(KxUIntArray& path) override;

    // The relief setting in psi the knob gives now: 200 to 900 over the knob's travel.
    double GetReliefSetting() const;
    double GetLift() const { return m_lift; }
    double GetLastSetting() const { return m_lastSetting; }
    int GetReliefNode() const { return m_reliefNode; }
    const KxCutAway& GetCutAway() const { return m_cutAway; }
    KxSwitch0& GetPowerSwitch() const { return *m_powerSwitch; }
    KxReliefValveH414& GetReliefKnob() const { return *m_reliefKnob; }
    const KxGraphicObject& GetPiece(Piece piece) const { return *m_pieces.at(piece); }

private:
    // The constructor's placement of every piece.
    void LayOut();
    // Every piece but the lifting frame at the height of a body lifted by lift.
    void ApplyVerticalLayout(double lift);
    // Follows the rod coupled at the lifting attachment.
    void UpdateLift();
    void PrepareFrontPanel();
    void StoreState(KxMemoryArchive& archive);
    // Gives a shown cut-away window the flows, the pressure, the switch and the knob of a solution.
    void ShowInCutAway(KxValues x);
    void LoadState(KxMemoryArchive& archive);
    // The two rows of the relief path for the pressure difference dp over the valve.
    void AppendReliefRow(bool on, double dp, double qR, int nT, int nP, KxMatrix* jacobian,
                         KxResidual residual, size_t n) const;

    template <class T> T* Own(Piece piece, std::unique_ptr<T> object);

    std::array<std::unique_ptr<KxGraphicObject>, pieceCount> m_pieces;
    KxTerminalHydM* m_returnPort = nullptr;
    KxTerminalHydM* m_pressurePort = nullptr;
    KxP8206* m_liftingAttachment = nullptr;
    KxSwitch0* m_powerSwitch = nullptr;
    KxReliefValveH414* m_reliefKnob = nullptr;
    KxCutAway m_cutAway;
    KxP8227* m_frontPanel = nullptr;

    // The lift the pieces were last laid out for, and the body's current lift (101.6 minus the
    // coupled rod's position). User interface thread.
    double m_appliedLift = 0.0;
    double m_lift = 0.0;
    // Fluid worker: the unit's own variable, the relief-path flow.
    int m_reliefNode = -1;
    // The relief setting the last integration saw; the fluid worker writes it, snapshots read it.
    std::atomic<double> m_lastSetting;
    // The front-panel picture is uploaded at the first draw, where a GL context is current.
    bool m_panelPrepared = false;
};
