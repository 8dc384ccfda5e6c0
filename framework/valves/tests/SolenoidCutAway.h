// The solenoid valves' cut-away window stepped without a window, as the valve's own position shows
// it: its open routes, where the spool's land stands and the chambers' colours.
#pragma once

#include "framework/valves/KxSolenoidCutView.h"
#include "framework/valves/KxSolenoidValve.h"

#include <gtest/gtest.h>

#include <vector>

namespace valvetest {

using CutView = KxSolenoidCutView;

// What the window shows with the spool in one of its sections.
struct CutAwayShows {
    std::vector<CutView::PathIndex> routes;
    // The left edge of the land over A.
    int landLeft;
};

const CutAwayShows kShiftedLeft{{CutView::pathPA, CutView::pathBT}, 97};
const CutAwayShows kCentred{{}, 109};
const CutAwayShows kShiftedRight{{CutView::pathPB, CutView::pathAT}, 121};

// Steps a view fed as the valve would feed it in its present position: T at 20 psi, P at 800, A at
// 500, B at 100; 3.4 L/min enter at P and 1.6 leave at T.
inline void ExpectCutAwayShows(const KxSolenoidValve& valve, const CutAwayShows& shows) {
    CutView view(KxSolenoidValve::kTitle);
    view.SetPort(CutView::portT, 20, 1.6f);
    view.SetPort(CutView::portP, 800, -3.4f);
    view.SetPort(CutView::portA, 500, 0.0f);
    view.SetPort(CutView::portB, 100, 0.0f);
    const int section = valve.GetDesign().positions[static_cast<size_t>(valve.GetPosition())].section;
    view.SetSection(section);
    view.Step();

    std::vector<const KxPath*> expected;
    for (CutView::PathIndex route : shows.routes)
        expected.push_back(&view.GetSpoolSection().GetPath(route));
    EXPECT_EQ(std::vector<const KxPath*>(view.GetActivePaths().begin(), view.GetActivePaths().end()),
              expected);
    if (!expected.empty()) {
        // P runs in along its segments at full width, T out against them, narrower.
        EXPECT_EQ(expected[0]->GetDirection(), 1);
        EXPECT_EQ(expected[0]->GetWidth(), 6);
        EXPECT_EQ(expected[1]->GetDirection(), -1);
        EXPECT_EQ(expected[1]->GetWidth(), 3);
    }
    EXPECT_EQ(view.GetSpool(CutView::landA).boundingRect().left(), shows.landLeft);
    const auto chambers = view.GetSpoolSection().GetChambers(section);
    ASSERT_EQ(chambers.size(), 7U);
    // The port chambers P, T, A, B, then the bore left of the lands (T), between them (P) and right of them
    // (T).
    const int pressures[] = {800, 20, 500, 100, 20, 800, 20};
    for (size_t k = 0; k < chambers.size(); ++k)
        EXPECT_EQ(view.GetSpoolSection().GetRegion(chambers[k].item).GetColor(),
                  view.GetPressureColor(pressures[k]))
            << "chamber " << k;
}

} // namespace valvetest
