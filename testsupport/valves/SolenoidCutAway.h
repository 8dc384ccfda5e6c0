// The solenoid valves' cut-away window stepped and painted without showing it: what it draws for a
// spool percent and the port values, and what the valve pushes into it. Each module's test gives its
// own view and numbers.
#pragma once

#include "framework/valves/KxSolenoidCutView.h"
#include "framework/valves/KxSolenoidValve.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valvetest {

using CutView = KxSolenoidCutView;

// The port values of a step: pressures and the flows entering at T, P, A, B.
struct PortValues {
    int pressures[4];
    float flows[4];
};

inline void Feed(CutView& view, const PortValues& values, int percent) {
    view.SetPressureT(values.pressures[0]);
    view.SetPressureP(values.pressures[1]);
    view.SetPressureA(values.pressures[2]);
    view.SetPressureB(values.pressures[3]);
    view.SetFlowT(values.flows[0]);
    view.SetFlowP(values.flows[1]);
    view.SetFlowA(values.flows[2]);
    view.SetFlowB(values.flows[3]);
    view.SetSpoolPercent(percent);
    view.Step();
}

// A route as the window draws it: its path, where its arrows start (the port the oil enters by, or
// the end of the spool's passage it comes out of) and its arrows' width.
struct Shown {
    CutView::PathIndex path;
    POINT start;
    int width;
};

inline void ExpectRoutes(const CutView& view, const std::vector<Shown>& routes) {
    std::vector<const KxPath*> expected;
    for (const Shown& route : routes)
        expected.push_back(&view.GetSection().GetPath(route.path));
    ASSERT_EQ(std::vector<const KxPath*>(view.GetActivePaths().begin(), view.GetActivePaths().end()),
              expected);
    for (const Shown& route : routes) {
        SCOPED_TRACE(route.path);
        const KxPath& path = view.GetSection().GetPath(route.path);
        const POINT start = path.GetStartPoint();
        const POINT at = view.At(route.start.x, route.start.y);
        EXPECT_EQ(start.x, at.x);
        EXPECT_EQ(start.y, at.y);
        EXPECT_EQ(path.GetWidth(), route.width);
    }
}

// The arrows of `path` lie `offset` behind those of `from`, so that they run on from one to the other.
inline void ExpectAligned(const CutView& view, CutView::PathIndex path, CutView::PathIndex from, int offset) {
    const int difference =
        view.GetSection().GetPath(path).GetArrowOffset() - view.GetSection().GetPath(from).GetArrowOffset();
    EXPECT_EQ((difference + 32) % 16, offset);
}

// A frame painted over the view's background, every chamber in the colour of its port's pressure.
inline QImage Painted(CutView& view) {
    EXPECT_TRUE(view.Create());
    const QRect window = view.GetWindow()->rect();
    QImage frame(window.size(), QImage::Format_RGB32);
    frame.fill(Qt::white);
    view.Paint(frame, frame.rect());
    return frame;
}

// The valve's window, opened by its "Cutaway View" command and shown.
inline CutView* OpenCutAway(KxSolenoidValve& valve) {
    std::string result;
    valve.OnCommand(KxCutAway::command, result);
    auto* view = valve.GetCutAway().Get<CutView>();
    EXPECT_TRUE(view && view->IsWindowVisible());
    return view;
}

} // namespace valvetest
