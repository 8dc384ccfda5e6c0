// The pressure switch's cut-away view: the port's quick coupling with its check ball, the pressure
// chamber coloured by the port pressure, the piston that the pressure pushes against the setting
// spring, the adjusting screw and spring seat that the actuation setting moves, and the snap switch
// above, whose plunger, blade and contact button swap from the NC to the NO contact when the switch
// actuates, held back by the blade's spring.
//
// Threads: the model pushes the values from the calculator's fluid worker; they are atomics that
// the view's timer reads on the user-interface thread.
#pragma once

#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewSpool.h"
#include "framework/cutview/KxCutViewSpring.h"
#include "framework/cutview/KxCutViewValve.h"

#include <atomic>

class KxCutViewH477 : public KxCutView {
public:
    // What the view shows, each 0 to 100 except the pressure (psi).
    struct Values {
        int pressure = 0;
        int setting = 0;
        int contact = 0; // 100 actuated
        int linked = 0;  // 100 when a hose is on the port
    };

    KxCutViewH477();

    // Any thread.
    void SetValues(const Values& values);

    // As the last Animate laid them out.
    const KxCutViewSpring& GetSettingSpring() const { return m_settingSpring; }
    const KxCutViewSpool& GetPiston() const { return m_piston; }
    const KxCutViewSpool& GetScrew() const { return m_screw; }
    const KxCutViewSpool& GetButton() const { return m_button; }
    KxCutViewValve& GetCoupling() { return m_coupling; }
    COLORREF GetChamberColor() const { return m_chamberColor; }

protected:
    void Animate() override;
    void DrawUnderPaths(QPainter* painter) override;
    void DrawOverPaths(QPainter* painter) override;

private:
    std::atomic<int> m_pressure{0};
    std::atomic<int> m_setting{0};
    std::atomic<int> m_contact{0};
    std::atomic<int> m_linked{0};

    KxCutViewSpring m_settingSpring;
    KxCutViewSpring m_bladeSpring;
    KxCutViewValve m_coupling;
    KxCutViewSpool m_piston;
    KxCutViewSpool m_seat;
    KxCutViewSpool m_screw;
    KxCutViewSpool m_plunger;
    KxCutViewSpool m_button;
    KxCutViewSpool m_nipple;
    COLORREF m_chamberColor = 0;
};
