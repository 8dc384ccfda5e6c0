// The running program with the example benches that ship beside the help pages: one opened with File >
// Open from the build tree's shipped folder, its equipment found by ProgID, its power unit and DC
// supply switched on with the mouse. ExampleBench is the plain class, which the benchmark of a running
// bench's cost starts and ends around its runs; ExampleBenchProgram is the examples' tests' fixture.
#pragma once

#include "examples/tests/ExampleBenches.h"
#include "examples/tests/ExampleParts.h"
#include "framework/app/KxApp.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/app/tests/BenchProgramFixture.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/frames/KxMainFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace benchtest {

// The shipped examples of the build tree, beside its bin folder.
inline std::filesystem::path ExamplesFolder() {
    return (apptest::BinFolder() / ".." / "share" / "quor" / "examples").lexically_normal();
}

// The module files that the examples need, each once.
inline std::vector<std::string> ExampleModules(const std::vector<examples::Example>& chosen) {
    std::set<std::string> modules;
    for (const examples::Example& example : chosen)
        modules.insert(example.modules.begin(), example.modules.end());
    return {modules.begin(), modules.end()};
}

// The example whose rod runs out and in by itself once switched on, and its pieces.
inline constexpr char kRunningExample[] = "limit-switch-reciprocation.qrf";
struct RunningExamplePieces {
    KxCOMObject unit;
    KxCOMObject supply;
    KxCOMObject cylinder;
};

class ExampleBench : public BenchSession {
protected:
    explicit ExampleBench(std::vector<std::string> modules) : BenchSession(std::move(modules)) {}

    // File > Open, the shipped file's name typed into the file dialog; then the bench's window is
    // maximised, as the user finds it.
    bool OpenExample(const std::string& file) {
        const std::string path = (ExamplesFolder() / file).string();
        if (!ChooseFile(ID_FILE_OPEN, path)) return false;
        if (!Frame().GetActiveChild() || Document().GetPathName() != path) return false;
        Frame().GetActiveChild()->showMaximized();
        FocusView();
        return true;
    }

    // The power unit and the DC supply switched on with the mouse.
    void SwitchOn(const KxCOMObject& unit, const KxCOMObject& supply) {
        LocateSwitch(unit);
        ToggleSwitch(unit);
        AimAt(supply);
        const auto rocker = PartNear(supply, examples::kPowerSwitch, kSupplySwitchTop);
        ASSERT_TRUE(rocker) << "the supply's switch does not show";
        Click(*rocker);
    }

    // Every component on the bench, the lines left out, listed depth first.
    std::vector<KxCOMObject> Equipment() const {
        // The lines, which run between the equipment rather than stand anywhere.
        static const std::set<std::string> lines{"KxH495Hose", "KxWireMini"};
        std::vector<KxCOMObject> all;
        for (KxCOMObject component : Document().GetComponents())
            component.CollectObjects(nullptr, all);
        std::vector<KxCOMObject> equipment;
        for (const KxCOMObject& object : all)
            if (!lines.contains(object.GetName())) equipment.push_back(object);
        return equipment;
    }
    // True when the X server shows the first window in front of the second: xwininfo lists the root's
    // children from the topmost down.
    static bool InFront(const QWidget& front, const QWidget& behind) {
        const std::string tree = apptest::Output("xwininfo -root -children");
        const auto place = [&](const QWidget& window) {
            std::ostringstream id;
            id << " 0x" << std::hex << window.winId() << ' ';
            return tree.find(id.str());
        };
        return place(front) != std::string::npos && place(front) < place(behind);
    }
    KxCOMObject Find(const std::string& progId, int nth = 0) const {
        for (const KxCOMObject& component : Equipment())
            if (component.GetName() == progId && nth-- == 0) return component;
        return {};
    }
    // The running example opened, its power unit and supply switched on with the mouse and the bench
    // seen whole from the front, where the rod then runs by itself; nullopt, with the failure
    // reported, when a step failed.
    std::optional<RunningExamplePieces> StartRunningExample() {
        if (!OpenExample(kRunningExample)) {
            ADD_FAILURE() << kRunningExample << " did not open";
            return std::nullopt;
        }
        RunningExamplePieces pieces{Find("KxH414"), Find("KxH459"), Find("KxH447")};
        if (!pieces.unit.GetUnknown() || !pieces.supply.GetUnknown() || !pieces.cylinder.GetUnknown()) {
            ADD_FAILURE() << kRunningExample << " lacks its power unit, supply or cylinder";
            return std::nullopt;
        }
        SwitchOn(pieces.unit, pieces.supply);
        if (::testing::Test::HasFatalFailure()) return std::nullopt;
        LookAtFront(kOverview, kOverviewDistance);
        return pieces;
    }
};

using ExampleBenchProgram = SessionFixture<ExampleBench>;

} // namespace benchtest
