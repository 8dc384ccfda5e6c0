// Every piece with a setting window, one program each: the window opened with a click on its knob (or
// the timer's display) and the bench saved with it open, then the bench reopened, the window back
// from the file. In each, the setting changed every way the window offers (its arrows, typing, its
// dial, the arrow keys) must leave the bench changed: File > New then asks whether to save it. So must
// a hose size chosen in its properties window.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/app/KxEndingSignals.h"
#include "framework/app/KxWindow.h"
#include "framework/knob/KxDoubleAdjustKnobDlg.h"
#include "framework/knob/KxSingleAdjustKnobDlg.h"
#include "modules/electrical/tests/TimerTestSupport.h"
#include "workbench/QuorIds.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

namespace benchtest::bench_knob_windows {
namespace {

constexpr UINT kFlowValveCommand = 40000;
constexpr UINT kReducingValveCommand = 40009;
constexpr UINT kTimerCommand = 40024;
constexpr UINT kSequenceValveCommand = 40037;
constexpr UINT kCompensatedValveCommand = 40038;
constexpr UINT kPressureSwitchCommand = 40061;
// The knobs of the compensated flow control valve, the reducing valve and the pressure switch.
constexpr UINT kCompensatedKnob = 3;
constexpr UINT kReducingKnob = 4;
constexpr UINT kSwitchKnob = 5;
// The hoses' context menu command that opens their properties window.
constexpr UINT kHoseProperties = 42103;

// The ways a setting window lets the user change its setting.
enum class Change { arrow, typing, dial, arrowKey };
const char* Named(Change change) {
    constexpr const char* kNames[] = {"its arrows", "typing", "its dial", "the arrow keys"};
    return kNames[static_cast<int>(change)];
}

struct Piece {
    const char* name;
    UINT command;
    // The part a click on which opens the window; 0 for the power unit's knob, found its own way.
    UINT part;
    std::vector<Change> changes;
    // Whether the bench's file keeps the window open; the counter's keeps its settings only.
    bool keptByFile = true;
};

void PrintTo(const Piece& piece, std::ostream* out) {
    *out << piece.name;
}

const std::vector<Change> kKnobChanges{Change::arrow, Change::typing, Change::dial};
const Piece kPieces[] = {
    {"FlowControl", kFlowValveCommand, hydraulic::kFlowKnob, kKnobChanges},
    {"CompensatedFlowControl", kCompensatedValveCommand, kCompensatedKnob, kKnobChanges},
    {"Sequence", kSequenceValveCommand, hydraulic::kSequenceKnob, kKnobChanges},
    {"Relief", kReliefValveCommand, hydraulic::kReliefScrew, kKnobChanges},
    {"Reducing", kReducingValveCommand, kReducingKnob, kKnobChanges},
    {"PressureSwitch", kPressureSwitchCommand, kSwitchKnob, kKnobChanges},
    {"TimerCounter", kTimerCommand, electrical::kTimerDisplay, {Change::arrow, Change::arrowKey}, false},
    {"PowerUnit", kPowerUnitCommand, 0, kKnobChanges},
};

class BenchSettingWindows : public BenchProgram {
protected:
    BenchSettingWindows()
        : BenchProgram({"KxH414.so", "KxH411.so", "KxH420.so", "KxH423.so", "KxH426.so", "KxH435.so",
                        "KxH438.so", "KxH471.so", "KxH501.so", "KxH495Hose.so", "KxH453.so"}) {}

    // The piece on the floor (the power unit) or on a work bench, seen from the front.
    KxCOMObject PlacePiece(const Piece& piece) {
        LookAtFront(kOverview, kOverviewDistance);
        if (piece.command == kPowerUnitCommand) {
            const KxCOMObject unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
            LocateSwitch(unit);
            return unit;
        }
        const KxCOMObject table = PlaceTable(kTableSpot);
        return PlaceOnTable(piece.command, table, kValveSpot.x, kValveSpot.y);
    }

    // Where the part that opens the window shows; found once, while the bench is bare.
    std::optional<QPoint> Opener(const Piece& piece, const KxCOMObject& component) const {
        if (piece.part == 0) return UnitKnob(component);
        const std::map<KxUIntArray, QPoint> parts =
            PartsShown(component, ScreenBox(component, 90.0, 160.0), 3);
        const auto found = parts.find(Names({piece.part}));
        if (found == parts.end()) return std::nullopt;
        return found->second;
    }

    // The piece's setting window that shows; null when none.
    QWidget* SettingWindow() const {
        if (QWidget* timer = electrical::TimerDialog()) return timer;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != App().GetMainWnd() && window->isVisible() && window->findChild<QLineEdit*>())
                return window;
        return nullptr;
    }

    // The setting window once it shows on the screen, as the user waits to see it come up: a window
    // takes the keyboard only once the server has mapped it, and a click on the bench before that
    // would have the keyboard taken from the bench after it. Null when none came up.
    QWidget* SettingWindowShown() {
        QWidget* window = nullptr;
        const bool shown = WaitFor([&] {
            window = SettingWindow();
            return window && window->windowHandle() && window->windowHandle()->isExposed();
        });
        // What the server did as it mapped the window (the keyboard given it) is handled by now.
        (void)QCursor::pos();
        QCoreApplication::processEvents();
        return shown ? window : nullptr;
    }

    // The knob control of a setting window's first row. The two-knob window's first knob has the
    // id of the one-knob window's "Variable" box.
    static QWidget* Knob(QWidget& window) {
        for (QWidget* child : window.findChildren<QWidget*>()) {
            const int id = KxGetDlgCtrlID(child);
            if (id == IDC_KX_KNOB || (id == IDC_KX_KNOB_0 && !qobject_cast<QAbstractButton*>(child)))
                return child;
        }
        return nullptr;
    }
    static QLineEdit* FirstEdit(QWidget& window) {
        QLineEdit* edit = nullptr;
        for (QLineEdit* box : window.findChildren<QLineEdit*>())
            if (!edit || box->x() < edit->x()) edit = box;
        return edit;
    }

    // The setting changed that way in the window, as the user changes it; false when it did not
    // change. Each way tries its moves in turn until the setting moves: from either end of its range
    // one of them does.
    bool ChangeSetting(QWidget& window, Change change) {
        if (electrical::TimerDialog() == &window) return StepTimer(window, change);
        QWidget* knob = Knob(window);
        QLineEdit* edit = FirstEdit(window);
        if (!knob || !edit) return false;
        const QString before = edit->text();
        const auto changed = [&] { return edit->text() != before; };
        switch (change) {
        case Change::arrow: {
            const QList<QAbstractButton*> arrows = knob->findChildren<QAbstractButton*>();
            if (arrows.size() != 2) return false;
            for (QAbstractButton* arrow : arrows) {
                for (int i = 0; i < 3; ++i)
                    QTest::mouseClick(arrow, Qt::LeftButton);
                if (changed()) return true;
            }
            return false;
        }
        case Change::typing:
            if (!Activate(window)) return false;
            for (const char* typed : {"10", "60", "900"}) {
                QTest::mouseClick(edit, Qt::LeftButton);
                edit->selectAll();
                QTest::keyClicks(edit, typed);
                QTest::keyClick(edit, Qt::Key_Tab);
                if (changed()) return true;
            }
            return false;
        case Change::dial: {
            // The dial turned with the mouse: above its centre is half way, to its left a fifth.
            const int side = std::min(knob->width(), knob->height());
            const QPoint centre(knob->width() / 2, (knob->height() - side) / 2 + side / 2 - 8);
            for (const QPoint to : {centre - QPoint(0, 10), centre - QPoint(10, 0)}) {
                QTest::mousePress(knob, Qt::LeftButton, {}, to);
                QTest::mouseRelease(knob, Qt::LeftButton, {}, to);
                if (changed()) return true;
            }
            return false;
        }
        case Change::arrowKey:
            return false;
        }
        return false;
    }

    // The units digit of the preset stepped with its arrows or the arrow keys.
    static bool StepTimer(QWidget& window, Change change) {
        QWidget* arrows = electrical::Control(&window, electrical::kUnitsBox + 1);
        const std::string before = electrical::BoxText(&window, electrical::kUnitsBox);
        if (!arrows) return false;
        const bool down = before == "9";
        if (change == Change::arrowKey) {
            QTest::keyClick(arrows, down ? Qt::Key_Down : Qt::Key_Up);
        } else {
            QList<QToolButton*> buttons = arrows->findChildren<QToolButton*>();
            if (buttons.size() != 2) return false;
            std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
            QTest::mouseClick(buttons[down ? 1 : 0], Qt::LeftButton);
        }
        return electrical::BoxText(&window, electrical::kUnitsBox) != before;
    }

    // Every change the window offers, each from an unchanged bench; after each, File > New asks
    // whether to save the bench (the answer keeps it), and File > Save leaves it unchanged again.
    void ExpectEveryChangeAsks(const Piece& piece, const char* opened) {
        m_user.answer = QuorDocSite::answerCancel;
        for (const Change change : piece.changes) {
            SCOPED_TRACE(std::string("a window ") + opened + ", changed with " + Named(change));
            ASSERT_FALSE(Document().IsModified());
            QWidget* window = SettingWindow();
            ASSERT_NE(window, nullptr) << "no setting window shows";
            ASSERT_TRUE(ChangeSetting(*window, change)) << "the setting did not change";
            // Back on the bench, which holds the menus, as the user goes there.
            FocusView();
            const size_t asked = m_user.questions.size();
            ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_NEW));
            EXPECT_EQ(m_user.questions.size(), asked + 1) << "File > New asked nothing";
            ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_SAVE));
        }
    }
};

class BenchKnobWindows : public BenchSettingWindows, public ::testing::WithParamInterface<Piece> {
protected:
    // The window opened on a saved bench and closed with Esc, nothing turned or typed: nothing of
    // what Save writes changed, so the bench stays unchanged. (The click that opened it marked it.)
    void ExpectOpeningAndEscapeChangeNothing(const QPoint& opener) {
        ASSERT_TRUE(Save("knob-window.qrf"));
        ASSERT_FALSE(Document().IsModified());
        Click(opener);
        QWidget* window = SettingWindowShown();
        ASSERT_NE(window, nullptr) << "no setting window came up";
        ASSERT_TRUE(Activate(*window));
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([&] { return SettingWindow() == nullptr; })) << "Esc left the window open";
        FocusView();
        EXPECT_FALSE(Document().IsModified()) << "opening the window and Esc marked the bench";
    }
};

TEST_P(BenchKnobWindows, EveryChangeInTheSettingWindowMarksTheBenchOpenedByAClickOrFromAFile) {
    const Piece& piece = GetParam();
    KxCOMObject component = PlacePiece(piece);
    ASSERT_TRUE(component.GetUnknown());
    const std::optional<QPoint> opener = Opener(piece, component);
    ASSERT_TRUE(opener) << "the part that opens the window does not show";
    ASSERT_NO_FATAL_FAILURE(ExpectOpeningAndEscapeChangeNothing(*opener));
    Click(*opener);
    ASSERT_NE(SettingWindowShown(), nullptr) << "no setting window came up";
    FocusView();
    ASSERT_TRUE(Save("knob-window.qrf"));
    ExpectEveryChangeAsks(piece, "opened with a click");

    // Let go, as nothing of the closed bench is held but by the bench: its window goes with it.
    component.Release();
    Reopen();
    if (piece.keptByFile) {
        ASSERT_NE(SettingWindowShown(), nullptr) << "the window did not come back";
    } else {
        EXPECT_EQ(SettingWindow(), nullptr) << "the closed bench's window stayed";
        // The piece, on its table.
        std::vector<KxCOMObject> all;
        for (KxCOMObject placed : Document().GetComponents())
            placed.CollectObjects(nullptr, all);
        std::optional<QPoint> reopened;
        for (const KxCOMObject& placed : all)
            if (!reopened) reopened = Opener(piece, placed);
        ASSERT_TRUE(reopened) << "the part that opens the window does not show after reopening";
        Click(*reopened);
        ASSERT_NE(SettingWindowShown(), nullptr) << "no setting window came up";
    }
    int shown = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != App().GetMainWnd() && window->isVisible() && window->findChild<QLineEdit*>()) ++shown;
    EXPECT_EQ(shown, 1) << "the closed bench's setting window stayed";
    FocusView();
    ExpectEveryChangeAsks(piece, "back from the file");
}

INSTANTIATE_TEST_SUITE_P(EveryPiece, BenchKnobWindows, ::testing::ValuesIn(kPieces),
                         [](const ::testing::TestParamInfo<Piece>& info) {
                             return std::string(info.param.name);
                         });

// The hose's properties window, another route to what the file keeps: a size chosen there and taken
// with OK leaves the bench changed.
TEST_F(BenchSettingWindows, AHoseSizeChosenInItsPropertiesWindowMarksTheBench) {
    LookAtFront(kOverview, kOverviewDistance);
    const KxCOMObject unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
    const KxCOMObject valve =
        PlaceOnTable(kReliefValveCommand, PlaceTable(kTableSpot), kValveSpot.x, kValveSpot.y);
    ASSERT_TRUE(unit.GetUnknown() && valve.GetUnknown());
    const KxCOMObject hose = ConnectHose(unit, kUnitPressurePort, valve, hydraulic::kReliefP);
    ASSERT_TRUE(hose.GetUnknown());
    const auto tube =
        HoseMiddle(hose, TerminalPoint(unit, kUnitPressurePort), TerminalPoint(valve, hydraulic::kReliefP));
    ASSERT_TRUE(tube) << "the hose's tube does not show";
    ASSERT_TRUE(Save("hose.qrf"));
    bool chosen = false;
    WhenModal([&](QWidget& dialog) {
        QComboBox* sizes = nullptr;
        for (QComboBox* list : dialog.findChildren<QComboBox*>())
            if (!sizes || list->y() < sizes->y()) sizes = list;
        if (sizes && sizes->count() > 1) {
            ChooseInList(*sizes, (sizes->currentIndex() + 1) % sizes->count());
            chosen = true;
        }
        if (QPushButton* ok = Button(dialog, "OK")) QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseFromContextMenu(*tube, kHoseProperties));
    ASSERT_TRUE(chosen) << "no properties window with a size list came up";
    FocusView();
    m_user.answer = QuorDocSite::answerCancel;
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_NEW));
    EXPECT_EQ(m_user.questions.size(), 1u) << "File > New asked nothing";
}

// The help's Try has trainees type "400 psi (2756 kPa)": the pressure switch's box takes a pressure
// in psi, kPa or bar whatever units it shows, and converts it (it once took 400 psi as 400 kPa). The
// power unit's relief box takes a percentage: "500 psi" there is refused, the setting stays, and a
// message says what the box takes (it once became 100 %).
TEST_F(BenchSettingWindows, ASettingBoxTakesAUnitItKnowsAndRefusesOneItDoesNot) {
    struct Typed {
        const char* name;
        const char* text;
        const char* psiShown;
        const char* kpaShown;
    };
    const Typed pressures[] = {
        {"psi", "400 psi", "400 psi", "2756 kPa"},
        {"kPa", "3445 kPa", "500 psi", "3445 kPa"},
        {"bar", "10 bar", "145 psi", "1000 kPa"},
    };
    const Piece& pressureSwitch = kPieces[5];
    const Piece& unit = kPieces[7];
    ASSERT_STREQ(pressureSwitch.name, "PressureSwitch");
    ASSERT_STREQ(unit.name, "PowerUnit");
    for (const Piece* piece : {&pressureSwitch, &unit}) {
        SCOPED_TRACE(piece->name);
        const KxCOMObject component = PlacePiece(*piece);
        ASSERT_TRUE(component.GetUnknown());
        const std::optional<QPoint> opener = Opener(*piece, component);
        ASSERT_TRUE(opener) << "the part that opens the window does not show";
        Click(*opener);
        QWidget* window = SettingWindowShown();
        ASSERT_NE(window, nullptr) << "no setting window";
        ASSERT_TRUE(Activate(*window));
        QLineEdit* edit = FirstEdit(*window);
        ASSERT_NE(edit, nullptr);
        const auto type = [&](const char* text) {
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Tab);
        };
        if (piece == &pressureSwitch) {
            const bool metric = edit->text().endsWith(" kPa");
            for (const Typed& typed : pressures) {
                SCOPED_TRACE(typed.name);
                type(typed.text);
                EXPECT_EQ(edit->text().toStdString(), metric ? typed.kpaShown : typed.psiShown);
            }
        } else {
            const QString before = edit->text();
            ASSERT_TRUE(before.endsWith('%')) << before.toStdString();
            type("500 psi");
            QPointer<QMessageBox> said;
            ASSERT_TRUE(WaitFor([&] {
                for (QMessageBox* box : window->findChildren<QMessageBox*>())
                    if (box->isVisible()) said = box;
                return !said.isNull();
            })) << "no message said what the box takes";
            EXPECT_NE(said->text().toStdString().find("takes a percentage"), std::string::npos)
                << said->text().toStdString();
            EXPECT_EQ(edit->text(), before) << "the setting moved";
            QTest::keyClick(said, Qt::Key_Return);
            EXPECT_TRUE(WaitFor([&] { return said.isNull() || !said->isVisible(); })) << "the message stays";
            type("50 %");
            EXPECT_EQ(edit->text().toStdString(), "50%");
        }
        window->close();
        FocusView();
    }
}

} // namespace
} // namespace benchtest::bench_knob_windows

namespace benchtest::bench_knob_windows {
namespace {

// Asked to end by a signal (the session's end), the program asks about the changed bench first, as
// File > Exit does: a gauge's meter view, a valve's cut-away and its setting window are all still
// there when it asks, and Cancel keeps them, the bench and the program.
TEST_F(BenchSettingWindows, ASignalAsksAboutTheChangedBenchBeforeAnyWindowGoes) {
    const Piece relief = {"Relief", kReliefValveCommand, hydraulic::kReliefScrew, kKnobChanges};
    const KxCOMObject valve = PlacePiece(relief);
    const KxCOMObject gauge = PlaceOnTable(kGaugeCommand, PlaceTable(kUnitSpot), kUnitSpot.x, kUnitSpot.y);
    ASSERT_TRUE(valve.GetUnknown() && gauge.GetUnknown());
    const auto body = FindNear(gauge, {}, TerminalPoint(gauge, kGaugePort2) + QPoint(0, 12), 12);
    ASSERT_TRUE(body) << "the gauge's block does not show";
    const std::optional<QPoint> opener = Opener(relief, valve);
    ASSERT_TRUE(opener) << "the relief valve's screw does not show";
    QWidget* meter = OpenMeterView(*body, gauge);
    ASSERT_NE(meter, nullptr) << "no meter view";
    QWidget* cutAway = OpenCutAway(valve, "Pressure Relief Valve - H423");
    ASSERT_NE(cutAway, nullptr) << "no cut-away";
    Click(*opener);
    QWidget* setting = SettingWindowShown();
    ASSERT_NE(setting, nullptr) << "no setting window came up";
    ASSERT_TRUE(ChangeSetting(*setting, Change::arrow)) << "the setting did not change";
    ASSERT_TRUE(Document().IsModified());
    const QPointer<QWidget> windows[] = {meter, cutAway, setting};
    const auto allShown = [&] {
        return std::all_of(std::begin(windows), std::end(windows),
                           [](const QPointer<QWidget>& window) { return window && window->isVisible(); });
    };

    m_user.answer = QuorDocSite::answerCancel;
    m_user.whileAsked = [&] { EXPECT_TRUE(allShown()) << "a small window went before the question"; };
    KxEndOnSignals();
    const size_t asked = m_user.questions.size();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(WaitFor([&] { return m_user.questions.size() > asked; })) << "the signal asked nothing";
    QApplication::processEvents();
    EXPECT_TRUE(allShown()) << "Cancel did not keep the small windows";
    EXPECT_TRUE(App().GetMainWnd()->isVisible());
    EXPECT_TRUE(Document().IsModified()) << "Cancel did not keep the changed bench";
}

} // namespace
} // namespace benchtest::bench_knob_windows
