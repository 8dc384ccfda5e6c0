// The hydraulic pressure switch: a pressure port on a block and a changeover contact (NC, Common,
// NO) on three banana jacks. The port is a dead end of the fluid network; after every solve the
// switch reads its pressure P and compares it with two settings of its double knob, the actuation
// pressure f and the differential e: it actuates (Common to NO) when P rises to f + e and releases
// (Common to NC) when P falls to f, and keeps its state in between. The electrical network reads
// the contact whenever it asks the jacks; the switch has no settling-pass logic of its own.
// Pressures in psi.
//
// Threads: the calculation runs on the calculator's fluid worker under the equipment's lock; the
// state record, the commands and the cut-away view run on the user-interface thread. What both
// touch (the contact, the settings, the pressure) is atomic.
#pragma once

#include "framework/hydraulics/KxJunction.h"
#include "framework/hydraulics/KxModelHyd.h"

#include <array>
#include <atomic>
#include <memory>

class KxCutViewH477;
class KxJackMiniF;
class KxP8297;
class KxP8374;
class KxP8381;
class KxP8623;
class KxPressureSwitch2;
class KxTerminalHydM;

class KxH477 : public KxModelHyd {
public:
    // Terminals, numbered from 1.
    enum Terminal { nc = 1, common, no, pressurePort };
    static constexpr int jackCount = 3;
    // Contact states.
    static constexpr int actuated = 0;
    static constexpr int released = 1;
    // The settings over the knob's rows, psi: the actuation pressure f = actuationBase + fraction ×
    // actuationSpan, the one its dialog shows, and the differential e = fraction × differentialSpan +
    // differentialBase.
    static constexpr double actuationBase = 25.0;
    static constexpr double actuationSpan = 475.73;
    static constexpr double differentialSpan = 55.0;
    static constexpr double differentialBase = 35.0;
    static double Actuation(double fraction) { return actuationBase + fraction * actuationSpan; }
    static double Differential(double fraction) { return fraction * differentialSpan + differentialBase; }

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH477(KxEquipment* owner, int drawFlags);
    ~KxH477() override;

    void SetUnits(int units) override;
    void SetName(const std::string& name) override;
    void GetBitmap(KxBitmap& bitmap) override;
    // "Cutaway View" on the switch or one of its parts opens its cut-away window, the same one each
    // time.
    void OnCommand(int command, std::string& result) override;
    // Version 1; the knob's state; the window flag and, when 1, the window's state; the contact
    // state, f, e and P. A record that cannot be read leaves the switch as it was.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    void ResetNodes(int domain, int& nextNode) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    // Electrical: the contact rule for the jacks, nothing at the port. Hydraulic: the port's line
    // state; the jacks leave the answer as it was.
    void GetTerminalState(int domain, int& state, int terminal) override;

    // The housing's picture is uploaded at the first draw and in the texture pass.
    void Draw(int mode) override;
    void DrawStaticParts(int mode) override;

    int GetContactState() const { return m_contactState.load(); }
    double GetActuation() const { return m_actuation.load(); }
    double GetDifferential() const { return m_differential.load(); }
    double GetPressure() const { return m_pressure.load(); }
    KxPressureSwitch2& GetKnob() const { return *m_knob; }
    KxTerminalHydM& GetPort() const { return *m_port; }
    KxJackMiniF& GetJack(int terminal) const { return *m_jacks.at(static_cast<size_t>(terminal - 1)); }
    // Its window is made at the first "Cutaway View" or by a stored state that had it open.
    KxCutViewH477& GetCutView() const { return *m_cutView; }

private:
    void LayOut();
    void StoreState(KxMemoryArchive& archive);
    void LoadState(KxMemoryArchive& archive);
    std::string Label();
    // Whether the part the context menu was opened on is the switch or one of its own parts.
    bool IsOwnPartActive() const;
    void RefreshCutView();

    std::array<std::unique_ptr<KxJackMiniF>, jackCount> m_jacks;
    std::unique_ptr<KxTerminalHydM> m_port;
    std::unique_ptr<KxPressureSwitch2> m_knob;
    std::array<std::unique_ptr<KxP8297>, 2> m_fittings;
    std::unique_ptr<KxP8381> m_block;
    std::unique_ptr<KxP8623> m_plate;
    std::unique_ptr<KxP8374> m_housing;
    // Made with the switch, so that the fluid worker never sees it come; its window comes later.
    std::unique_ptr<KxCutViewH477> m_cutView;
    KxJunction m_junction;

    std::atomic<int> m_contactState{released};
    // Set by every solve, cleared once the cut-away view has taken the values.
    std::atomic<bool> m_refresh{false};
    std::atomic<double> m_actuation;
    std::atomic<double> m_differential;
    std::atomic<double> m_pressure{0.0};
};
