// The bench's small windows under a window manager (openbox), as its users have them: the bench opened
// from a file with its valve's cut-away and its gauge's meter view, and the power unit's setting window
// opened with a click on its knob. An open one that another small window covers comes forward, and
// takes the keyboard, when its command is chosen again: Cutaway View, Meter View, the click on the knob.
// Every click goes through the X server, and the window manager alone stacks the windows and gives the
// keyboard.
#include "workbench/app/tests/ExampleBenchProgram.h"

#include "framework/app/KxMenu.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/QuorIds.h"
#include "workbench/app/QuorApp.h"
#include "workbench/frames/KxMainFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWindow>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace benchtest::bench_window_manager {
namespace {

// The bench the program saved with the valve's cut-away and the gauge's meter view open.
constexpr char kSavedBench[] = QUOR_SAVED_BENCH;

// A window as the window manager's properties name it.
std::string Hex(const QWidget& window) {
    std::ostringstream hex;
    hex << "0x" << std::hex << window.winId();
    return hex.str();
}

// The window ids a root window property lists, in its order.
std::vector<std::string> RootWindows(const std::string& property) {
    const std::string text = apptest::Output("xprop -root " + property);
    static const std::regex id("0x[0-9a-f]+");
    std::vector<std::string> ids;
    for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it)
        ids.push_back(it->str());
    return ids;
}

class BenchWindowManager : public ExampleBenchProgram {
protected:
    BenchWindowManager()
        : ExampleBenchProgram({"KxH411.so", "KxH414.so", "KxH429.so", "KxH444.so", "KxH453.so", "KxH459.so",
                               "KxH462.so", "KxH495Hose.so", "KxH501.so", "KxWireMini.so"}) {}

    // The program's small windows that show, but the main window.
    std::vector<QWidget*> SmallWindows() const {
        std::vector<QWidget*> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != App().GetMainWnd() && window->isVisible() && window->isWindow() &&
                window->windowType() == Qt::Tool)
                windows.push_back(window);
        return windows;
    }

    // Whether the window manager stacks the window above every other small window, and holds it for
    // the active window, as the program does too.
    static bool InFrontAndActive(const QWidget& window, const std::vector<QWidget*>& others) {
        const std::vector<std::string> stacking = RootWindows("_NET_CLIENT_LIST_STACKING");
        const auto place = [&](const QWidget& w) { return std::find(stacking.begin(), stacking.end(), Hex(w)); };
        if (place(window) == stacking.end()) return false;
        for (const QWidget* other : others)
            if (other != &window && place(*other) > place(window)) return false;
        const std::vector<std::string> active = RootWindows("_NET_ACTIVE_WINDOW");
        return !active.empty() && active.front() == Hex(window) && QApplication::activeWindow() == &window;
    }

    // A command chosen from a piece's context menu as the user chooses it: a right click on the piece
    // where it shows, clear of the small windows, and a click on the item. False when the piece does
    // not show or the menu did not hold the command.
    bool ChooseFromPieceMenu(const KxCOMObject& piece, UINT command) {
        KxCOMObject shown = piece;
        KxPoint3D position;
        shown.GetWorldPosition(position);
        const std::optional<QPoint> at =
            FindInSight(piece, Names({}), Project(position.Plus(KxPoint3D(0.0, 0.0, 30.0, 0.0))), 80);
        if (!at) return false;
        const auto chosen = std::make_shared<bool>(false);
        WhenPopup([this, chosen, command](QWidget& popup) {
            auto* menu = qobject_cast<QMenu*>(&popup);
            QAction* item = nullptr;
            for (QAction* action : menu ? menu->actions() : QList<QAction*>())
                if (KxMenu::GetCommandId(action) == command) item = action;
            if (!item) return popup.close(), void();
            *chosen = true;
            ServerClickOn(*menu, menu->actionGeometry(item).center());
        });
        PointerTo(ViewWidget(), *at);
        apptest::Output("xdotool click 3");
        return WaitFor([&] { return *chosen && !QApplication::activePopupWidget(); });
    }
};

// Each of the three, covered by another small window the user clicked, comes forward with the keyboard
// when its command is chosen again.
TEST_F(BenchWindowManager, AnOpenSmallWindowComesForwardWhenItsCommandIsChosenAgain) {
    ASSERT_FALSE(RootWindows("_NET_SUPPORTING_WM_CHECK").empty()) << "no window manager runs";
    ASSERT_NE(App().OpenDocumentFile(kSavedBench), nullptr);
    const KxCOMObject unit = Find("KxH414");
    const KxCOMObject valve = Find("KxH429");
    const KxCOMObject gauge = Find("KxH453");
    ASSERT_TRUE(unit.GetUnknown() && valve.GetUnknown() && gauge.GetUnknown());
    // Shown by the window manager, which a click on them needs.
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<QWidget*> shown = SmallWindows();
        const std::vector<std::string> stacking = RootWindows("_NET_CLIENT_LIST_STACKING");
        return shown.size() == 2 && std::all_of(shown.begin(), shown.end(), [&](const QWidget* window) {
                   return window->windowHandle()->isExposed() &&
                          std::find(stacking.begin(), stacking.end(), Hex(*window)) != stacking.end();
               });
    })) << "the cut-away and the meter view";
    QWidget* cutAway = nullptr;
    QWidget* meter = nullptr;
    for (QWidget* window : SmallWindows())
        (window->windowTitle().contains("H429") ? cutAway : meter) = window;
    ASSERT_TRUE(cutAway && meter && meter->windowTitle().contains("H453"));

    // Covered by the window clicked, the open window comes forward with the keyboard when its command
    // is chosen again.
    const auto comesForward = [&](QWidget& window, QWidget& clicked, const std::function<bool()>& command,
                                  const std::vector<QWidget*>& shown) {
        ServerClickOn(clicked, QPoint(2, 2));
        ASSERT_TRUE(WaitFor([&] { return InFrontAndActive(clicked, shown); }))
            << "the clicked window did not come forward";
        ASSERT_TRUE(command()) << "the command could not be chosen";
        EXPECT_TRUE(WaitFor([&] { return InFrontAndActive(window, shown); }))
            << "the open window did not come forward with the keyboard";
        EXPECT_EQ(SmallWindows().size(), shown.size()) << "the command opened another window";
    };
    {
        SCOPED_TRACE("Cutaway View");
        comesForward(*cutAway, *meter, [&] { return ChooseFromPieceMenu(valve, ID_COMPONENT_CUTAWAY); },
                     {cutAway, meter});
    }
    {
        SCOPED_TRACE("Meter View");
        comesForward(*meter, *cutAway, [&] { return ChooseFromPieceMenu(gauge, ID_COMPONENT_METER); },
                     {cutAway, meter});
    }

    // The unit's knob, seen close, clicked in its middle, opens its setting window; clicked again, it
    // brings the open one forward.
    SCOPED_TRACE("a click on the knob");
    AimAt(unit);
    const auto clickKnob = [&] {
        const std::optional<QPoint> knob = UnitKnob(unit);
        const std::optional<QPoint> inSight = knob ? FindInSight(unit, Names({kUnitKnob}), *knob, 40) : knob;
        if (inSight) ServerClickOn(ViewWidget(), *inSight);
        return inSight.has_value();
    };
    ASSERT_TRUE(clickKnob()) << "the unit's knob does not show";
    QWidget* setting = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* window : SmallWindows())
            if (window->findChild<QLineEdit*>()) setting = window;
        return setting != nullptr;
    })) << "the knob's setting window did not open";
    comesForward(*setting, *meter, clickKnob, {cutAway, meter, setting});
}

// The pressure switch's setting window, of two knobs, is wide enough for the title bar to hold its
// caption beside the title bar's icon, buttons and their spacing (openbox's draws the caption whole
// with five title bar heights to spare): laid out for its knobs, it showed the caption's first letters.
TEST_F(BenchWindowManager, ATwoKnobSettingWindowHasRoomForItsTitle) {
    constexpr UINT kPressureSwitchCommand = 40061;
    constexpr UINT kSwitchKnob = 5;
    LookAtFront(kOverview, kOverviewDistance);
    const KxCOMObject table = PlaceTable(kTableSpot);
    const KxCOMObject pressureSwitch = PlaceOnTable(kPressureSwitchCommand, table, kValveSpot.x, kValveSpot.y);
    ASSERT_TRUE(pressureSwitch.GetUnknown());
    const std::map<KxUIntArray, QPoint> parts =
        PartsShown(pressureSwitch, ScreenBox(pressureSwitch, 90.0, 160.0), 3);
    const auto knob = parts.find(Names({kSwitchKnob}));
    ASSERT_NE(knob, parts.end()) << "the switch's knob does not show";
    ServerClickOn(ViewWidget(), knob->second);
    QWidget* window = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* shown : SmallWindows())
            if (shown->findChildren<QLineEdit*>().size() == 2) window = shown;
        return window && window->windowHandle()->isExposed();
    })) << "a click on the knob opened no setting window of two knobs";
    const std::string id = Hex(*window);
    std::vector<int> extents;
    ASSERT_TRUE(WaitFor([&] { return (extents = apptest::FrameExtents(id)).size() == 4 && extents[2] > 0; }))
        << "the window manager put no title bar on it";
    const std::string caption = window->windowTitle().toStdString();
    const int text = apptest::TitleTextWidth(caption);
    ASSERT_GT(text, 0) << "the caption " << caption << " could not be measured";
    EXPECT_GE(window->width(), text + 5 * extents[2])
        << "the title bar cannot show \"" << caption << "\" (" << text << " px) beside its buttons";
}

} // namespace
} // namespace benchtest::bench_window_manager
