// What a user meets first on the running bench: the close-up of the power unit, the tips of the
// parts, the keys and the menus, the selection and the toolbar, the windows, the file dialogs, the
// end of the program, and a program that rests when nothing happens.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/app/KxApp.h"
#include "testsupport/TimersRun.h"
#include "workbench/QuorIds.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/views/KxSelection.h"
#include "workbench/views/QuorView.h"
#include "workbench/views/QuorViewDlg.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace benchtest::bench_first_use {
namespace {

constexpr UINT kScrew = 4;
// How long a tip may take: the view asks once the mouse rests, the control waits its initial delay.
constexpr int kTipWaitMs = 5000;
// Longer than the mouse's rest and the tip's initial delay together.
constexpr int kNoTipWaitMs = 1500;
// A rest period: several of the calculator's cycles and of the toolbars' updates.
constexpr int kRestMs = 2000;
// An ending program leaves its event loop once its command is done, at once on an idle machine; one
// still running this long after the command does not end. A program that is to end is given the
// tests' shared bound, so that a loaded machine only makes the test slower.
constexpr int kEndMs = 5000;

// The pixels of the region that differ from the colour.
int PixelsApart(const QImage& image, QRect region, QColor colour) {
    constexpr int kThreshold = 60;
    region = region.intersected(image.rect());
    int apart = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) >
                kThreshold)
                ++apart;
        }
    return apart;
}

// The pixels of the region as dark as the menus' text: a check mark's or an arrow's.
int DarkPixels(const QImage& image, QRect region) {
    constexpr int kDark = 100;
    region = region.intersected(image.rect());
    int dark = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (qGray(image.pixel(x, y)) < kDark) ++dark;
    return dark;
}

// What the screen shows of a window that has just come up, once it has painted and the X server has
// its picture.
QImage OnScreen(QWidget& window) {
    PaintWatch painted(&window);
    window.update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted.Count() > 0; }, quortest::kWaitMs));
    QTest::qWait(200);
    const QRect area = window.frameGeometry();
    return window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

QAction* ItemOf(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text().remove('&').startsWith(text)) return action;
    return nullptr;
}

class BenchFirstUse : public BenchProgram {
protected:
    BenchFirstUse()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH453.so", "KxH417.so", "KxH423.so"}) {}

    // The work bench seen from the front, and a component of the catalogue on it.
    KxCOMObject OnTable(UINT command, const KxPoint3D& spot) {
        LookAtFront(kOverview, kOverviewDistance);
        if (!m_table.GetUnknown()) m_table = PlaceTable(kTableSpot);
        return PlaceOnTable(command, m_table, spot.x, spot.y);
    }

    bool TipShows(const QString& text) {
        return WaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == text; }, kTipWaitMs);
    }

    // The pop-up of the menu bar's title, opened with a click on the title.
    QMenu* OpenMenuBarPopup(const QString& title) {
        QMenuBar* bar = Frame().menuBar();
        for (QAction* action : bar->actions()) {
            if (action->text().remove('&') != title || !action->menu()) continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
            QMenu* menu = action->menu();
            return QTest::qWaitFor([&] { return menu->isVisible(); }, quortest::kWaitMs) ? menu : nullptr;
        }
        return nullptr;
    }

    KxCOMObject m_table;
};

// The close-up looks at the unit's front, where the switch and the knob are: the switch shows where
// its place in the world projects in the close-up's window.
TEST_F(BenchFirstUse, TheCloseUpViewOfThePowerUnitShowsItsFrontPanelWithTheSwitch) {
    LookAtFront(kUnitSpot, kOverviewDistance);
    const KxCOMObject unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
    ASSERT_TRUE(unit.GetUnknown());
    LocateSwitch(unit);
    ASSERT_EQ(m_switches.count(unit.GetUnknown()), 1u);
    const KxPoint3D onSwitch = m_switches.at(unit.GetUnknown());
    const auto body = FindNear(unit, {}, Project(KxPoint3D(kUnitSpot.x, kUnitSpot.y, 300.0, 1.0)), 40);
    ASSERT_TRUE(body) << "the unit's body does not show";

    QuorView& bench = View();
    ASSERT_TRUE(ChooseFromContextMenu(*body, ID_COMPONENT_CLOSE_UP));
    ASSERT_NE(&View(), &bench) << "no close-up window became active";
    ASSERT_EQ(View().GetWindowKind(), quorui::kKindCloseUp);
    ViewWidget().repaint();
    const KxPoint3D eye = View().GetCamera().GetEye();
    const KxPoint3D target = View().GetCamera().GetTarget();
    EXPECT_LT(eye.y, target.y) << "the eye stands on the side the front panel faces";
    EXPECT_TRUE(FindNear(unit, Names({kUnitSwitch}), Project(onSwitch), 4)) << "the switch shows";
    Shoot("power-unit-close-up");
}

// The switch's plate is the part its tip names: with the unit off, a click on the plate's upper half,
// above the lever tipped down, works the switch as a click on the lever does, and the unit runs.
TEST_F(BenchFirstUse, AClickAnywhereOnThePlateTheTipNamesWorksThePowerSwitch) {
    LookAtFront(kUnitSpot, kOverviewDistance);
    const KxCOMObject unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
    ASSERT_TRUE(unit.GetUnknown());
    const auto body = FindNear(unit, {}, Project(KxPoint3D(kUnitSpot.x, kUnitSpot.y, 300.0, 1.0)), 40);
    ASSERT_TRUE(body) << "the unit's body does not show";
    ASSERT_TRUE(ChooseFromContextMenu(*body, ID_COMPONENT_CLOSE_UP));
    ASSERT_EQ(View().GetWindowKind(), quorui::kKindCloseUp);
    // A close-up opens as a small window: the user maximises it to see the plate large.
    Frame().GetActiveChild()->showMaximized();
    ViewWidget().repaint();
    // Near the top of the plate, under "POWER", and well above the lever's tip.
    const QPoint upper = Project(World(unit, KxPoint3D(65.25, -79.5, 569.0, 1.0)));
    const QPoint lever = Project(World(unit, KxPoint3D(65.25, -79.5, 549.0, 1.0)));
    ASSERT_LT(upper.y(), lever.y() - 20) << "the plate shows too small in the close-up";
    // The lamp beside the plate lights while the unit runs.
    const QPoint lamp = Project(World(unit, KxPoint3D(45.25, -84.0, 553.5, 1.0)));
    const auto lampGreen = [&] { return qGreen(Grab().pixel(lamp)); };
    FocusView();
    EXPECT_EQ(TipAt(upper).toStdString(), "Power Switch");
    const int off = lampGreen();
    Click(upper);
    EXPECT_TRUE(WaitFor([&] { return lampGreen() > off + 60; })) << "the lamp does not light: " << off;
    Shoot("power-switch-plate-on");
    Click(upper);
    EXPECT_TRUE(WaitFor([&] { return lampGreen() < off + 20; })) << "it goes off again";
}

// The view asks for a part's tip once the mouse rests on it; the tip then comes without another move,
// and the relief valve's screw is named as its design says.
TEST_F(BenchFirstUse, TipsOfPortsAndOfTheReliefValvesScrewComeAtTheFirstHover) {
    LookAtFront(kOverview, kOverviewDistance);
    const KxCOMObject unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
    const KxCOMObject valve = OnTable(kReliefValveCommand, kValveSpot);
    ASSERT_TRUE(unit.GetUnknown() && valve.GetUnknown());
    const auto port = FindTerminal(unit, kUnitReturnPort);
    ASSERT_TRUE(port) << "the return port does not show";
    const std::map<KxUIntArray, QPoint> parts = PartsShown(valve, ScreenBox(valve, 90.0, 160.0), 3);
    const auto screw = parts.find(Names({kScrew}));
    ASSERT_NE(screw, parts.end()) << "the screw does not show";
    const QPoint floor = Project(KxPoint3D(kOverview.x, kOverview.y - 600.0, 0.0, 1.0));

    FocusView();
    const struct {
        QPoint at;
        QString tip;
    } cases[] = {{*port, "Return (R) Line Port"}, {screw->second, "Pressure Adjustment Screw"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip.toStdString());
        Move(floor);
        EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }, kTipWaitMs));
        Move(c.at);
        EXPECT_TRUE(TipShows(c.tip)) << "shown: " << QToolTip::text().toStdString();
    }
}

// While the lever is dragged over the work bench, the bench's tip does not come up.
TEST_F(BenchFirstUse, NoTipShowsWhileTheLeverIsDraggedOverTheBench) {
    const KxCOMObject valve = OnTable(kLeverValveCommand, kValveSpot);
    ASSERT_TRUE(valve.GetUnknown());
    const std::map<KxUIntArray, QPoint> parts = PartsShown(valve, ScreenBox(valve, 90.0, 160.0), 3);
    const auto lever = parts.find(Names({kLever}));
    ASSERT_NE(lever, parts.end()) << "the lever does not show";
    const QPoint over = lever->second + QPoint(0, 90);
    ASSERT_TRUE(Shows(over, m_table, {})) << "the drag does not end over the bench";

    // The pointer rests where the drag ends, so that the bench is under it while the lever follows;
    // the bench's tip shows the view has had the pointer's move before the drag begins.
    FocusView();
    Move(over);
    ASSERT_TRUE(WaitFor([] { return QToolTip::isVisible(); }, kTipWaitMs)) << "no tip over the bench";
    Move(lever->second);
    Press(lever->second);
    Glide(lever->second, over);
    // The view asks for the tip once its cursor request has run; the tip's delay follows it.
    EXPECT_TRUE(WaitFor([&] { return !View().IsCursorRequestPending(); }));
    quortest::RunTimersFor(kNoTipWaitMs);
    EXPECT_FALSE(QToolTip::isVisible()) << "shown: " << QToolTip::text().toStdString();
    Release(over);
}

// File Exit ends the program's event loop once the bench may go; Cancel keeps it.
struct ExitCase {
    QuorDocSite::SaveAnswer answer;
    bool ends;
    bool saved;
};

class BenchExit : public BenchFirstUse, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(BenchExit, FileExitEndsTheProgramUnlessTheSaveQuestionIsCancelled) {
    LookAtFront(kOverview, kOverviewDistance);
    ASSERT_TRUE(PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot)).GetUnknown());
    m_user.answer = GetParam().answer;
    m_user.savePath = (m_folder / "work" / "exit.qrf").string();
    const std::optional<int> code =
        RunProgram([&] { ChooseFromMenuBar(ID_APP_EXIT); }, GetParam().ends ? quortest::kWaitMs : kEndMs);
    EXPECT_EQ(m_user.questions.size(), 1u) << "asked whether to save";
    EXPECT_EQ(code.has_value(), GetParam().ends);
    if (code) {
        EXPECT_EQ(*code, 0);
    }
    EXPECT_EQ(std::filesystem::exists(m_user.savePath), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Answers, BenchExit,
                         ::testing::Values(ExitCase{QuorDocSite::answerNo, true, false},
                                           ExitCase{QuorDocSite::answerYes, true, true},
                                           ExitCase{QuorDocSite::answerCancel, false, false}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) {
                             return info.param.answer == QuorDocSite::answerNo    ? "No"
                                    : info.param.answer == QuorDocSite::answerYes ? "Yes"
                                                                                  : "Cancel";
                         });

// A damaged configuration that cannot be kept aside, a hundred damaged copies being kept beside it
// already, is said at start-up not to be written over, and File Exit leaves it as it was.
class BenchUnkeptConfiguration : public BenchFirstUse {
protected:
    static constexpr char kDamaged[] = "not a configuration";

    void BeforeStart() override {
        std::filesystem::create_directories(Configuration().parent_path());
        std::ofstream(Configuration()) << kDamaged;
        for (int n = 1; n <= 100; ++n)
            std::ofstream(Configuration().string() + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n)))
                << n;
    }
    std::filesystem::path Configuration() const {
        return m_folder / "data" / "Quandrel" / "Quor" / "usercnf.dat";
    }
    std::string Content() const {
        std::ifstream file(Configuration());
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
};

TEST_F(BenchUnkeptConfiguration, IsNotWrittenOverWhenTheProgramEnds) {
    ASSERT_EQ(m_user.errors.size(), 1u);
    EXPECT_EQ(m_user.errors.front(),
              Configuration().string() +
                  ": Invalid file header\nIt could not be kept aside: too many damaged "
                  "copies are kept beside it. It is not written over when the "
                  "program closes.");
    EXPECT_EQ(RunProgram([&] { ChooseFromMenuBar(ID_APP_EXIT); }, quortest::kWaitMs), 0);
    EXPECT_EQ(Content(), kDamaged);
}

// A click on the empty floor and Escape change nothing: the bench is not asked about.
TEST_F(BenchFirstUse, AnUntouchedBenchEndsWithoutTheSaveQuestion) {
    Click(QPoint(ViewWidget().width() / 2, ViewWidget().height() - 40));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Document().IsModified());
    EXPECT_EQ(RunProgram([&] { ChooseFromMenuBar(ID_APP_EXIT); }, quortest::kWaitMs), 0);
    EXPECT_TRUE(m_user.questions.empty());
}

// The program's own save dialog: the type shows its name once, a name typed without an extension
// gets the bench's, and File Open's dialog then lists the file.
TEST_F(BenchFirstUse, ANameSavedWithoutExtensionGetsItAndFileOpenListsTheFile) {
    LookAtFront(kOverview, kOverviewDistance);
    ASSERT_TRUE(PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot)).GetUnknown());
    m_user.fileDialog = true;
    QString saveType, openType;
    WhenModal([&](QWidget& window) {
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        if (!dialog) return window.close(), void();
        if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo")) saveType = types->currentText();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name) return dialog->reject();
        name->selectAll();
        QTest::keyClicks(name, "bench");
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_SAVE_AS));
    EXPECT_EQ(saveType, "Quor File (*.qrf)");
    const std::filesystem::path saved = m_folder / "work" / "bench.qrf";
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "work" / "bench"));
    EXPECT_EQ(Document().GetPathName(), saved.string());

    bool listed = false;
    WhenModal([&](QWidget& window) {
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        if (!dialog) return window.close(), void();
        if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo")) openType = types->currentText();
        auto* files = dialog->findChild<QAbstractItemView*>("listView");
        listed = files && QTest::qWaitFor(
                              [&] {
                                  const QModelIndex root = files->rootIndex();
                                  for (int row = 0; row < files->model()->rowCount(root); ++row)
                                      if (files->model()->index(row, 0, root).data() == "bench.qrf")
                                          return true;
                                  return false;
                              },
                              quortest::kWaitMs);
        dialog->reject();
    });
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_OPEN));
    EXPECT_EQ(openType, "Quor File (*.qrf)");
    EXPECT_TRUE(listed) << "File Open does not list the saved bench";
}

// The accelerators that the menus show run their commands from the workbench view.
TEST_F(BenchFirstUse, TheMenusAcceleratorsRunTheirCommands) {
    LookAtFront(kOverview, kOverviewDistance);
    ASSERT_TRUE(PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot)).GetUnknown());
    const auto keys = [&](Qt::Key key) {
        FocusView();
        QTest::keyClick(&ViewWidget(), key, Qt::ControlModifier);
    };
    keys(Qt::Key_Z);
    EXPECT_TRUE(Document().GetComponents().empty()) << "Ctrl+Z undoes the placing";
    keys(Qt::Key_Y);
    EXPECT_EQ(Document().GetComponents().size(), 1u) << "Ctrl+Y redoes it";

    m_user.savePath = (m_folder / "work" / "keys.qrf").string();
    keys(Qt::Key_S);
    EXPECT_TRUE(std::filesystem::exists(m_user.savePath)) << "Ctrl+S saves";
    EXPECT_FALSE(Document().IsModified());

    bool opened = false;
    WhenModal([&](QWidget& window) {
        opened = qobject_cast<QFileDialog*>(&window) != nullptr;
        window.close();
    });
    keys(Qt::Key_O);
    EXPECT_TRUE(WaitFor([&] { return opened; })) << "Ctrl+O shows File Open";
    EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }));

    keys(Qt::Key_N);
    EXPECT_TRUE(Document().GetComponents().empty()) << "Ctrl+N starts a new bench";
    EXPECT_TRUE(Document().GetPathName().empty());
}

// A click on a component selects it: it shows so, and the toolbar's Delete and Rotate can be used.
TEST_F(BenchFirstUse, AClickSelectsAComponentVisiblyAndTheToolbarsDeleteAndRotateFollow) {
    const KxCOMObject gauge = OnTable(kGaugeCommand, kGaugeSpot);
    ASSERT_TRUE(gauge.GetUnknown());
    QAction* remove = ToolBarAction(ID_DELETE);
    QAction* rotate = ToolBarAction(ID_ROTATE);
    ASSERT_TRUE(remove && rotate);
    const auto usable = [&] { return remove->isEnabled() && rotate->isEnabled(); };
    const auto unusable = [&] { return !remove->isEnabled() && !rotate->isEnabled(); };
    EXPECT_TRUE(WaitFor(unusable)) << "nothing is selected";

    const auto body = FindNear(gauge, {}, TerminalPoint(gauge, kGaugePort2) + QPoint(0, 12), 12);
    ASSERT_TRUE(body) << "the gauge's block does not show";
    const QRect region = ScreenBox(gauge, 80.0, 160.0);
    const QImage before = Grab();
    Click(*body);
    EXPECT_GT(ChangedPixels(before, Grab(), region), 200) << "the selected gauge shows so";
    EXPECT_TRUE(WaitFor(usable)) << "Delete " << remove->isEnabled() << ", Rotate " << rotate->isEnabled();

    Click(QPoint(ViewWidget().width() / 2, ViewWidget().height() - 40));
    EXPECT_TRUE(WaitFor(unusable)) << "nothing is selected again";
}

// Rotate as the help tells it: choosing it turns nothing yet but puts the mouse in Rotate mode; a drag
// a quarter of the way round the selected equipment turns it a quarter turn, and the release brings
// the mouse back to Select.
TEST_F(BenchFirstUse, RotateIsAModeInWhichADragRoundTheEquipmentTurnsIt) {
    const KxCOMObject gauge = OnTable(kGaugeCommand, kGaugeSpot);
    ASSERT_TRUE(gauge.GetUnknown());
    const auto body = FindNear(gauge, {}, TerminalPoint(gauge, kGaugePort2) + QPoint(0, 12), 12);
    ASSERT_TRUE(body) << "the gauge's block does not show";
    Click(*body);
    // The bench is selected with the gauge as its active part, which Rotate turns.
    KxCOMObject selected = Document().GetSelection();
    KxCOMObject turned;
    selected.GetActiveComponent(turned);
    ASSERT_EQ(turned, gauge);
    const float before = turned.GetAngle();

    ASSERT_TRUE(ChooseFromMenuBar(ID_ROTATE));
    EXPECT_EQ(Frame().GetMode(), KX_MODE_ROTATE);
    EXPECT_EQ(turned.GetAngle(), before) << "choosing Rotate turned the gauge by itself";

    KxPoint3D position;
    turned.GetWorldPosition(position);
    const QPoint centre = Project(position);
    constexpr double kRadius = 90.0;
    constexpr int kSteps = 12;
    const auto round = [&](int step) {
        const double angle = M_PI / 2.0 * step / kSteps;
        return centre + QPoint(int(std::lround(kRadius * std::cos(angle))),
                               -int(std::lround(kRadius * std::sin(angle))));
    };
    Move(round(0));
    Press(round(0));
    for (int step = 1; step <= kSteps; ++step)
        Move(round(step));
    Release(round(kSteps));

    const double turn = std::remainder(double(turned.GetAngle()) - before, 360.0);
    EXPECT_NEAR(std::abs(turn), 90.0, 10.0) << "turned " << turn << " degrees";
    EXPECT_EQ(Frame().GetMode(), KX_MODE_SELECT) << "the release brings the mouse back to Select";
}

// With equipment on the bench, the status bar's prompts stand beside the mains pane, whose text still
// shows whole.
TEST_F(BenchFirstUse, TheStatusBarShowsTheWholeMainsNetworkBesideThePrompts) {
    const KxCOMObject gauge = OnTable(kGaugeCommand, kGaugeSpot);
    ASSERT_TRUE(gauge.GetUnknown());
    const auto body = FindNear(gauge, {}, TerminalPoint(gauge, kGaugePort2) + QPoint(0, 12), 12);
    ASSERT_TRUE(body) << "the gauge's block does not show";
    Click(*body);
    Move(*body);
    QTest::qWait(kRestMs);
    const QLabel& pane = *Frame().GetStatusPane();
    EXPECT_EQ(pane.text(), " AC Network : 120V - 60Hz");
    const int needed = pane.fontMetrics().horizontalAdvance(pane.text());
    EXPECT_GE(pane.contentsRect().width(), needed)
        << "beside \"" << Frame().statusBar()->currentMessage().toStdString() << "\"";
    const QRect shown = pane.visibleRegion().boundingRect();
    EXPECT_GE(shown.width(), needed) << "the pane is partly covered";
}

// Undo and Redo belong to a bench: once the last one is closed, the toolbar's buttons and the Edit
// menu's items are disabled.
TEST_F(BenchFirstUse, WithNoBenchOpenUndoAndRedoAreDisabled) {
    ASSERT_TRUE(OnTable(kGaugeCommand, kGaugeSpot).GetUnknown());
    QAction* undo = ToolBarAction(ID_EDIT_UNDO);
    QAction* redo = ToolBarAction(ID_EDIT_REDO);
    ASSERT_TRUE(undo && redo);
    EXPECT_TRUE(WaitFor([&] { return undo->isEnabled(); })) << "the placing can be taken back";
    m_user.answer = QuorDocSite::answerNo;
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_CLOSE));
    ASSERT_EQ(Frame().GetActiveDoc(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return !undo->isEnabled() && !redo->isEnabled(); }))
        << "Undo " << undo->isEnabled() << ", Redo " << redo->isEnabled();
    QMenu* edit = OpenMenuBarPopup("Edit");
    ASSERT_NE(edit, nullptr);
    for (const QString text : {"Undo", "Redo"}) {
        const QAction* item = ItemOf(*edit, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        EXPECT_FALSE(item->isEnabled()) << text.toStdString();
    }
    edit->close();
}

// The Window menu lists the document's windows, the active one checked, and activates the one
// chosen; Ctrl+F6 goes to the next window.
TEST_F(BenchFirstUse, TheWindowMenuListsTheWindowsAndCtrlF6SwitchesThem) {
    ASSERT_TRUE(ChooseFromMenuBar(ID_WINDOW_NEW));
    const std::vector<KxChildFrame*> frames = Frame().GetChildFrames();
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(Frame().GetActiveChild(), frames[1]);

    QMenu* window = OpenMenuBarPopup("Window");
    ASSERT_NE(window, nullptr);
    QAction* first = ItemOf(*window, "1 ");
    QAction* second = ItemOf(*window, "2 ");
    ASSERT_TRUE(first && second) << "the windows are not listed";
    EXPECT_EQ(first->text().remove('&'), "1 " + frames[1]->windowTitle());
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(second->text().remove('&'), "2 " + frames[0]->windowTitle());
    EXPECT_NE(ItemOf(*window, "Windows..."), nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, window->actionGeometry(second).center());
    EXPECT_TRUE(WaitFor([&] { return Frame().GetActiveChild() == frames[0]; }));
    FocusView();
    QTest::keyClick(&ViewWidget(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return Frame().GetActiveChild() == frames[1]; }));
}

// A meter view opens over the main window, as the program's dialogs do, clear of its menu bar.
TEST_F(BenchFirstUse, AMeterViewOpensOverTheMainWindowClearOfItsMenuBar) {
    const KxCOMObject gauge = OnTable(kGaugeCommand, kGaugeSpot);
    const auto body = FindNear(gauge, {}, TerminalPoint(gauge, kGaugePort2) + QPoint(0, 12), 12);
    ASSERT_TRUE(body) << "the gauge's block does not show";
    QuorViewDlg* meter = OpenMeterView(*body, gauge);
    ASSERT_NE(meter, nullptr);
    const QRect main = Frame().frameGeometry();
    const QRect placed = meter->frameGeometry();
    const QRect menuBar(Frame().menuBar()->mapToGlobal(QPoint(0, 0)), Frame().menuBar()->size());
    EXPECT_TRUE(main.contains(placed)) << "over the main window";
    EXPECT_GT(placed.top(), menuBar.bottom()) << "clear of the menu bar";
}

// The main menus draw as the equipment and context menus do: a frame around the pop-up, an arrow at
// an item that opens a pop-up, a check mark at the current mode.
TEST_F(BenchFirstUse, TheMainMenusShowTheirFrameArrowsAndCheckMarks) {
    QMenu* view = OpenMenuBarPopup("View");
    ASSERT_NE(view, nullptr);
    QAction* mode = ItemOf(*view, "Mode");
    QAction* details = ItemOf(*view, "Graphic Details");
    ASSERT_TRUE(mode && details && mode->menu());
    const QImage popup = OnScreen(*view);
    const QRect modeItem = view->actionGeometry(mode);
    const QRect detailsItem = view->actionGeometry(details);
    const QColor background = popup.pixelColor(detailsItem.left() + 3, detailsItem.center().y());
    EXPECT_GT(PixelsApart(popup, QRect(0, modeItem.top(), 1, modeItem.height()), background), 0)
        << "the pop-up's frame";
    const auto arrow = [&](const QRect& item) {
        return DarkPixels(popup,
                          QRect(item.right() - item.height(), item.top(), item.height(), item.height()));
    };
    EXPECT_GT(arrow(modeItem), 5) << "Mode opens a pop-up";
    EXPECT_EQ(arrow(detailsItem), 0);

    QTest::mouseMove(view, modeItem.center());
    QMenu* modes = mode->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return modes->isVisible(); }, quortest::kWaitMs));
    QAction* select = ItemOf(*modes, "Select");
    QAction* camera = ItemOf(*modes, "Camera");
    ASSERT_TRUE(select && camera);
    EXPECT_TRUE(select->isChecked());
    const QImage modesPicture = OnScreen(*modes);
    const auto check = [&](const QRect& item) {
        return DarkPixels(modesPicture, QRect(item.left(), item.top(), item.height(), item.height()));
    };
    EXPECT_GT(check(modes->actionGeometry(select)), 5) << "the current mode has its check mark";
    EXPECT_EQ(check(modes->actionGeometry(camera)), 0);
    modes->close();
    view->close();
}

// At rest the program paints nothing: neither the untouched room nor a running unit whose pressure
// stands. What a step leaves to paint (a layout, a tip) it paints within the tests' bound; a program
// that keeps painting never stays still for the while asked.
TEST_F(BenchFirstUse, AtRestNothingIsRepainted) {
    const auto comesToRest = [&] {
        PaintWatch paints(nullptr);
        QElapsedTimer still;
        still.start();
        int seen = 0;
        return WaitFor([&] {
            if (paints.Count() != seen) {
                seen = paints.Count();
                still.restart();
            }
            return still.elapsed() >= kRestMs;
        });
    };
    EXPECT_TRUE(comesToRest()) << "the untouched room";
    LookAtFront(kOverview, kOverviewDistance);
    const KxCOMObject unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
    LocateSwitch(unit);
    const KxCOMObject gauge = OnTable(kGaugeCommand, kGaugeSpot);
    ASSERT_TRUE(ConnectHose(unit, kUnitPressurePort, gauge, kGaugePort1).GetUnknown());
    ToggleSwitch(unit);
    ASSERT_TRUE(WaitFor([&] { return std::fabs(Pressure(gauge, kGaugePort1) - kDefaultSetting) < 1e-3; }));
    EXPECT_TRUE(comesToRest()) << "the running unit at rest";
}

} // namespace
} // namespace benchtest::bench_first_use
