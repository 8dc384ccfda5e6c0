// The drawing tests the solenoid valves share: a valve drawn in a headless OpenGL context, seen from
// above, its jacks and ports picked by their numbers and its label plate showing the model code
// from the first draw.
#pragma once

#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/valves/KxSolenoidValve.h"

#include <algorithm>

namespace valvetest {

template <class Valve> class SolenoidValveDrawing : public electest::DeviceDrawing<Valve, 130> {
protected:
    // The top of the label plate, and where its model code stands in the valve's frame: along
    // y = 2.5 from x = -36 to 3, clear of it at x = -54.
    static constexpr double kLabelTop = 141.5;

    void ExpectTerminalsPicked() {
        const int terminals = this->m_device.GetJackCount() + KxSolenoidValve::portCount;
        for (int terminal = 1; terminal <= terminals; ++terminal) {
            const KxPoint3D at = this->m_device.GetTerminal(terminal - 1)->GetPosition();
            EXPECT_EQ(this->m_view.Pick(this->m_device, at.x, at.y),
                      std::vector<GLuint>{static_cast<GLuint>(terminal)})
                << terminal;
        }
        EXPECT_EQ(this->m_view.Pick(this->m_device, 0.0, 0.0), std::vector<GLuint>{})
            << "the label is the valve";
    }

    void ExpectLabelShowsTheModelCode() {
        this->m_view.Render(this->m_device);
        int brightest = 0;
        for (double x = -36.0; x <= 3.0; x += 0.5)
            brightest = std::max(brightest, electest::TopView::ColorAt(x, 2.5, kLabelTop)[1]);
        const int plate = electest::TopView::ColorAt(-54.0, 2.5, kLabelTop)[1];
        EXPECT_GT(brightest, plate + 60);
    }
};

} // namespace valvetest
