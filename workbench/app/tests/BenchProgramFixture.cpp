#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/app/KxMenu.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewHolder.h"
#include "framework/graphics/KxLitDrawing.h"
#include "platform/messages.h"
#include "platform/taskmem.h"
#include "testsupport/HeldWindowWatch.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/app/KxSCalcDll.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/frames/KxColorCtrl.h"
#include "workbench/frames/KxColorPopup.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/program/QuorDocumentAdapter.h"
#include "workbench/program/QuorFrameAdapter.h"
#include "workbench/program/QuorProgramParts.h"
#include "workbench/views/KxGLWidget.h"
#include "workbench/views/KxOpenGLRC.h"
#include "workbench/views/KxSelection.h"
#include "workbench/views/KxViewNavigation.h"
#include "workbench/views/QuorUserWndActionRules.h"
#include "workbench/QuorIds.h"
#include "workbench/views/QuorView.h"
#include "workbench/views/QuorViewDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStyleHints>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace benchtest {
namespace {

// The main window's place on the virtual screen: large enough for parts to show big.
const QRect kMainWindow(0, 0, 1500, 950);
// How often and how long a window that should come up is looked for.
constexpr int kModalPollMs = 25;
constexpr int kModalPolls = quortest::kWaitMs / kModalPollMs;
// How far from a power unit the camera stands to work its controls.
constexpr double kUnitDistance = 1100.0;
// How far from where the power unit's layout puts its knob the knob is looked for, pixels.
constexpr int kKnobRadius = 12;
// How long a tip is looked for once the pointer rests where the view has none to give.
constexpr int kTipMs = 800;
// How far a hand shakes the pointer in a click, |dx| + |dy|: within the drag distance.
constexpr int kShake = 3;
// How far round a terminal the pointer looks for the points where a line stands in front of it.
constexpr int kBehindRadius = 20;
// How far in front of a terminal, and how high above it, LookPast puts the eye.
constexpr double kPastDistance = 400.0;
constexpr double kPastHeight = 220.0;
// How long the X server's report of a pointer move may take to come back, and how long a modal
// window may stand with no work of the test to answer it.
constexpr int kServerReplyMs = quortest::kWaitMs;
constexpr int kModalGuardMs = 250;
constexpr int kUnansweredModalMs = quortest::kWaitMs;
// The exit code of an event loop that a test ended because the program still ran.
constexpr int kStillRunning = 99;

// The actions from the list down through the pop-ups to the command's item.
bool CommandChain(const QList<QAction*>& actions, UINT id, std::vector<QAction*>& chain) {
    for (QAction* action : actions) {
        chain.push_back(action);
        if (action->menu() ? CommandChain(action->menu()->actions(), id, chain)
                           : KxMenu::GetCommandId(action) == id)
            return true;
        chain.pop_back();
    }
    return false;
}

QAction* FindCommand(const QList<QAction*>& actions, UINT id) {
    std::vector<QAction*> chain;
    return CommandChain(actions, id, chain) ? chain.back() : nullptr;
}

// Visits the points within radius pixels of the centre in square rings of growing size, nearest
// first, until visit answers false.
void NearestFirst(QPoint centre, int radius, const std::function<bool(QPoint)>& visit) {
    for (int ring = 0; ring <= radius; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx)
                if (std::max(std::abs(dx), std::abs(dy)) == ring && !visit(centre + QPoint(dx, dy))) return;
}

// The pick names that lead from the top-level component down to the component; top is set to that
// top-level component.
KxUIntArray PickPrefix(const KxCOMObject& component, KxCOMObject& top) {
    KxUIntArray names;
    KxCOMObject current = component;
    for (int depth = 0; depth < 16; ++depth) {
        KxCOMObject parent;
        current.GetParent(parent);
        if (!parent.GetUnknown()) break;
        const int index = parent.GetChildIndex(current);
        if (index < 0) break;
        names.insert(names.begin(), static_cast<UINT>(parent.GetPartCount() + index + 1));
        current = parent;
    }
    top = current;
    return names;
}

// The left button pressed or let go through the X server where the pointer is; the program has it
// when this returns.
// A point of the window in sight where a click answers nothing but bringing the window forward: its
// own background, a label, a frame or the status bar, not covered by another of the program's windows.
// From the bottom left, where windows keep such room (a status bar, a dialog's margin).
std::optional<QPoint> QuietSpot(QWidget& window) {
    constexpr int kStep = 6;
    for (int y = window.height() - 3; y >= 2; y -= kStep)
        for (int x = 2; x < window.width() - 2; x += kStep) {
            const QPoint at(x, y);
            const QWidget* shown = QApplication::widgetAt(window.mapToGlobal(at));
            if (!shown || shown->window() != &window) continue;
            const QWidget* child = window.childAt(at);
            if (!child || qobject_cast<const QLabel*>(child) || qobject_cast<const QGroupBox*>(child) ||
                qobject_cast<const QStatusBar*>(child) || child->metaObject() == &QFrame::staticMetaObject)
                return at;
        }
    return std::nullopt;
}

void ServerButton(bool down) {
    apptest::Output(down ? "xdotool mousedown 1" : "xdotool mouseup 1");
    const Qt::MouseButtons held = down ? Qt::LeftButton : Qt::NoButton;
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::mouseButtons() == held; }, kServerReplyMs))
        << "the button's " << (down ? "press" : "release") << " did not come back from the X server";
}

// A round trip to the X server, and the events it sent before its answer handled: a pop-up that
// opened and closed before the server reported its focus changes would otherwise have them arrive
// later, and the late focus loss make the program inactive, closing the next menu it opens.
void SyncWithServer() {
    (void)QCursor::pos();
    QCoreApplication::processEvents();
}

xcb_connection_t* ServerConnection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The window the X server gives the keyboard to (or XCB_INPUT_FOCUS_POINTER_ROOT, or none).
xcb_window_t KeyboardWindow() {
    xcb_connection_t* connection = ServerConnection();
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus;
}

// Who has the keyboard, as the program and the server see it: for a failure's message.
std::string FocusState(const QWidget& main) {
    const QWidget* active = QApplication::activeWindow();
    const QWidget* popup = QApplication::activePopupWidget();
    std::ostringstream state;
    state << "active window " << (active ? active->metaObject()->className() : "none") << ", open pop-up "
          << (popup ? popup->metaObject()->className() : "none") << ", the server's keyboard at window 0x"
          << std::hex << KeyboardWindow() << ", the main window 0x" << main.winId();
    return state.str();
}

// The open pop-ups closed, as Escape closes them one after the other, and the menu bar left.
void CloseMenus() {
    for (int open = 0; open < 8; ++open) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) break;
        popup->close();
    }
    if (auto* main = qobject_cast<QMainWindow*>(KxGetMainWnd())) main->menuBar()->setActiveAction(nullptr);
}

// A pop-up the server shows: its grab of the keyboard and the pointer is in place.
QWidget* ShownPopup() {
    QWidget* popup = QApplication::activePopupWidget();
    return popup && popup->windowHandle() && popup->windowHandle()->isExposed() ? popup : nullptr;
}

// Runs work on the first window the probe finds, polling from the event loop a bounded number of
// times while the owner lives.
void WhenFound(QObject* owner, std::function<QWidget*()> probe, std::function<void(QWidget&)> work,
               int polls = kModalPolls) {
    QTimer::singleShot(kModalPollMs, owner,
                       [owner, probe = std::move(probe), work = std::move(work), polls]() mutable {
                           if (QWidget* found = probe()) return work(*found);
                           if (polls > 0) WhenFound(owner, std::move(probe), std::move(work), polls - 1);
                       });
}

// Restarts a deadline whenever a modal window closes and unblocks the others.
class ModalWatch : public QObject {
public:
    ModalWatch(QDeadlineTimer& deadline, int ms) : m_deadline(deadline), m_ms(ms) {
        qApp->installEventFilter(this);
    }
    ~ModalWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowUnblocked) m_deadline = QDeadlineTimer(m_ms);
        return false;
    }

private:
    QDeadlineTimer& m_deadline;
    int m_ms;
};

} // namespace

PaintWatch::PaintWatch(QWidget* window, std::function<double()> probe)
    : m_window(window), m_probe(std::move(probe)) {
    qApp->installEventFilter(this);
}

PaintWatch::~PaintWatch() {
    qApp->removeEventFilter(this);
}

void PaintWatch::Reset() {
    m_count = 0;
    m_shown.reset();
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // A 3-D window's frames are paints of the native window it draws in.
    if (!widget) widget = KxGLWidget::FromGLWindow(qobject_cast<QWindow*>(watched));
    if (!widget || (m_window && widget != m_window && !m_window->isAncestorOf(widget))) return false;
    ++m_count;
    if (m_probe) m_shown = m_probe();
    return false;
}

PointerWatch::PointerWatch() {
    qApp->installEventFilter(this);
}

PointerWatch::~PointerWatch() {
    qApp->removeEventFilter(this);
}

// Every mouse event reaches the program's window first, whichever widget takes it afterwards.
bool PointerWatch::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() != QEvent::MouseMove || !window) return false;
    m_latest = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    m_window = window;
    return false;
}

BenchSession::BenchSession(std::vector<std::string> modules) : m_modules(std::move(modules)) {
    m_user.calculatorExtras = {m_steps.Identity()};
}

BenchSession::~BenchSession() {
    // The application goes last, after the test's own members: a component the test holds may own a
    // window (a dialog a test that ended early left open), which must go while the application lives.
    m_application.reset();
}

void BenchSession::Start() {
    Make();
    QUOR_NEED_X_SERVER();
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
    std::vector<std::string> modules = {"KxSCalc.so", "KxCOMUndoMgr.so", "KxBTN.so"};
    modules.insert(modules.end(), m_modules.begin(), m_modules.end());
    ASSERT_TRUE(RegisterModules(modules));
    BeforeStart();
    if (!m_startFile.empty()) {
        m_argv.push_back(m_startFile.data());
        m_argc = static_cast<int>(m_argv.size());
    }
    KxOpenGLRC::PrepareProgram(FALSE);
    quortest::AwaitQtThreadsAtExit();
    m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
    // As the program does: the calculator's notifications run on the user-interface thread.
    pf::SetDispatcher([](std::function<void()> task) {
        QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
    });
    m_pointer = std::make_unique<PointerWatch>();
    m_pending = std::make_unique<QObject>();
    m_heldWindows = std::make_unique<HeldWindowWatch>();
    GuardModalWindows();
    StartQuor();
}

void BenchSession::StartQuor() {
    m_app = std::make_unique<QuorApp>(std::make_unique<apptest::AnsweringParts>(m_user));
    ASSERT_TRUE(m_app->InitInstance());
    QWidget* main = m_app->GetMainWnd();
    main->setGeometry(kMainWindow);
    if (m_startFile.empty()) Frame().GetActiveChild()->showMaximized();
    FocusView();
}

void BenchSession::RestartProgram() {
    QuitProgram();
    StartQuor();
}

void BenchSession::Stop() {
    // Work still waiting for a window holds the test's own variables, which a test that ended early
    // (a failed assertion) has let go: none of it runs while the program ends.
    m_pending.reset();
    // A watch on the calculator's steps may hold components, which go before the program.
    m_steps.Watch({});
    QuitProgram();
    m_modalGuard.reset();
    m_heldWindows.reset();
    m_pointer.reset();
    pf::SetDispatcher({});
    Remove();
}

void BenchSession::QuitProgram() {
    if (m_app) {
        m_app->DestroyMainFrame();
        m_app->ExitInstance();
    }
    m_app.reset();
}

std::optional<int> BenchSession::RunProgram(const std::function<void()>& action, int boundMs) {
    bool bounded = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&] {
        bounded = true;
        QCoreApplication::exit(kStillRunning);
    });
    // The bound counts from the action's end: a command chosen through the X server's menus takes as
    // long as a loaded machine makes it, and only what follows the command is the program's ending.
    QTimer::singleShot(0, qApp, [&] {
        action();
        bound.start(boundMs);
    });
    const int code = QApplication::exec();
    if (bounded) return std::nullopt;
    return code;
}

KxMainFrame& BenchSession::Frame() const {
    return dynamic_cast<QuorFrameAdapter&>(*m_app->GetMainFrame()).GetFrame();
}

QuorDoc& BenchSession::Document() const {
    return dynamic_cast<QuorFrameDocument&>(*Frame().GetActiveDoc()).GetDocument();
}

QuorView& BenchSession::View() const {
    return dynamic_cast<QuorView&>(*Frame().GetActiveView());
}

QWidget& BenchSession::ViewWidget() const {
    return *View().GetViewWidget();
}

QMenu* BenchSession::PointAtInMenuBar(UINT id) {
    auto* main = dynamic_cast<QMainWindow*>(m_app->GetMainWnd());
    std::vector<QAction*> chain;
    // Whether the item is enabled shows only once its pop-up has opened: the program brings the items
    // up to date as their pop-up opens, and what they held before is left from the last time it did
    // (a Close left disabled while no bench was open).
    if (!main || !CommandChain(main->menuBar()->actions(), id, chain)) return nullptr;
    QMenuBar* bar = main->menuBar();
    SyncWithServer();
    // The user's click on the bar would activate the window through the server; this one does not,
    // and an inactive window opens no menu.
    const bool wasActive = QApplication::activeWindow() == main;
    Activate(*main);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(chain.front()).center());
    QMenu* menu = nullptr;
    for (size_t i = 1; i < chain.size(); ++i) {
        menu = chain[i - 1]->menu();
        // The server shows the pop-up after the program asked for it: the pointer is led onto it once
        // it shows.
        if (!QTest::qWaitFor([&] { return menu->isVisible() && menu->windowHandle()->isExposed(); },
                             quortest::kWaitMs)) {
            ADD_FAILURE() << "the menu " << chain[i - 1]->text().toStdString() << " did not open (shown "
                          << menu->isVisible() << "; the window was active before the click: " << wasActive
                          << "; " << FocusState(*main) << ")";
            return nullptr;
        }
        // A pop-up may fill its items as it opens (the Window menu lists the windows then): the way
        // on is looked up in the items it shows.
        std::vector<QAction*> rest;
        if (!CommandChain(menu->actions(), id, rest) || !rest.back()->isEnabled()) {
            CloseMenus();
            return nullptr;
        }
        chain.resize(i);
        chain.insert(chain.end(), rest.begin(), rest.end());
        const QPoint item = menu->actionGeometry(chain[i]).center();
        PointerTo(*menu, item);
        // Without a window manager, a focus change the server reports late makes the program
        // inactive, which closes its menus.
        if (QApplication::activePopupWidget() != menu) {
            ADD_FAILURE() << "the menu " << chain[i - 1]->text().toStdString()
                          << " closed before its item was reached"
                          << (QApplication::activeWindow() ? "" : ": the program is not active");
            return nullptr;
        }
        if (i + 1 < chain.size()) QTest::mouseClick(menu, Qt::LeftButton, {}, item);
    }
    return menu;
}

bool BenchSession::ChooseFromMenuBar(UINT id) {
    QMenu* menu = PointAtInMenuBar(id);
    if (!menu) return false;
    // A dialog the command opens is the test's to answer, however long that takes: the wait below
    // starts again once it has gone.
    constexpr int kSettleMs = 5000;
    QDeadlineTimer deadline(kSettleMs);
    ModalWatch modal(deadline, kSettleMs);
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(FindCommand(menu->actions(), id)).center());
    // The command runs once the menu has closed.
    SyncWithServer();
    // The menus close; a view left open has the keyboard again.
    const auto settled = [&] {
        return !QApplication::activePopupWidget() && (!Frame().GetActiveView() || ViewWidget().hasFocus());
    };
    // Once a dialog of the command has gone, the program gives the keyboard back to the main window.
    while (!QTest::qWaitFor(settled, int(std::max<qint64>(deadline.remainingTime(), 0)))) {
        if (!deadline.hasExpired()) continue;
        // Some callers expect this and take the keyboard back themselves: a note, not a failure.
        qWarning("after the command %s%s",
                 QApplication::activePopupWidget() ? "a menu stayed open"
                                                   : "the view did not get the keyboard back",
                 QApplication::activeWindow() ? "" : ": the program is not active");
        return false;
    }
    return true;
}

pid_t BenchSession::ShownBy(const std::string& program, const std::string& title) {
    pid_t process = 0;
    const bool shown = QTest::qWaitFor(
        [&] {
            const std::vector<pid_t> processes = apptest::ProcessesOf(program);
            process = processes.size() == 1 ? processes.front() : 0;
            return process && !apptest::VisibleWindows(process, title).empty();
        },
        quortest::kWaitMs);
    return shown ? process : 0;
}

bool BenchSession::ChooseFile(UINT id, const std::string& path) {
    bool answered = false;
    WhenModal([&](QWidget& window) {
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!name) return window.close(), void();
        // The field has the keyboard, as the user's click into it gives it: only then does a name put
        // there replace the file the dialog proposed and selected in its list (a Save As of a bench
        // that has a file), which would otherwise be the one chosen.
        Activate(window);
        name->setFocus(Qt::MouseFocusReason);
        // Set whole, as a pasted name is: typed, it would open the completer, which takes the Return.
        name->setText(QString::fromStdString(path));
        QTest::keyClick(name, Qt::Key_Return);
        answered = true;
    });
    return ChooseFromMenuBar(id) && WaitFor([&] { return answered; }) &&
           WaitFor([] { return !QApplication::activeModalWidget(); });
}

bool BenchSession::PastEarlierReports() {
    const std::filesystem::path marker = m_folder / "later-damaged.qrf";
    std::ofstream(marker) << "Quandrel Quor, but no bench follows";
    const std::string path = std::filesystem::canonical(marker).string();
    const auto reported = [&] {
        return std::find_if(m_user.errors.begin(), m_user.errors.end(), [&](const std::string& error) {
            return error.rfind(path, 0) == 0;
        });
    };
    App().OpenDocumentFileWhenFree(path);
    const bool came = WaitFor([&] { return reported() != m_user.errors.end(); });
    EXPECT_TRUE(came) << "the file handed over last was not reported";
    if (came) m_user.errors.erase(reported());
    std::filesystem::remove(marker);
    return came;
}

KxCOMObject BenchSession::PlaceOnFloor(UINT command, QPoint at) {
    EXPECT_TRUE(ChooseFromMenuBar(command)) << "Equipment menu command " << command;
    EXPECT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing);
    if (Document().GetOperationFlags() != quorui::kOpPlacing) return {};
    GlideInto(at);
    Click(at);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    return Document().GetComponents().empty() ? KxCOMObject() : Document().GetComponents().back();
}

KxCOMObject BenchSession::PlaceOn(UINT command, const KxCOMObject& target, const KxUIntArray& part,
                                  QPoint at) {
    EXPECT_TRUE(Shows(at, target, part)) << "the target's part is not under the drop point";
    const size_t before = Document().GetComponents().size();
    EXPECT_TRUE(ChooseFromMenuBar(command)) << "Equipment menu command " << command;
    if (Document().GetOperationFlags() != quorui::kOpPlacing) return {};
    // While it follows the mouse, the new component is the document's newest entry.
    KxCOMObject placed = Document().GetComponents().back();
    GlideInto(at);
    Click(at);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    EXPECT_EQ(Document().GetComponents().size(), before) << "it went onto its target";
    return placed;
}

KxCOMObject BenchSession::PlaceTable(const KxPoint3D& spot) {
    return PlaceOnFloor(kWorkBenchCommand, Project(spot));
}

double BenchSession::TableTop(const KxCOMObject& table) const {
    // How far down the window the top is looked for past what stands on the table's middle.
    constexpr int kPastPieces = 300;
    KxCOMObject shown = table;
    KxPoint3D base;
    shown.GetWorldPosition(base);
    // The top covers the table's middle, below this height. A piece standing there (a relay placed
    // first) shows in front of it, and its own top is no height of the table's: the top is taken
    // from the first point down the window, towards the table's front, where the table itself shows.
    const QPoint above = Project(KxPoint3D(base.x, base.y, 1000.0, 1.0));
    const std::optional<QPoint> top = FindAlong(table, {}, above, above + QPoint(0, kPastPieces), 4);
    EXPECT_TRUE(top) << "the table's top does not show";
    const std::optional<KxPoint3D> world = top ? WorldAt(*top) : std::nullopt;
    return world ? world->z : 0.0;
}

KxCOMObject BenchSession::PlaceOnTable(UINT command, const KxCOMObject& table, double x, double y) {
    KxCOMObject placed = PlaceOn(command, table, {}, Project(KxPoint3D(x, y, TableTop(table), 1.0)));
    KxCOMObject parent;
    placed.GetParent(parent);
    EXPECT_EQ(parent, table) << "it stands on the table";
    return placed;
}

std::string BenchSession::RefusedDrop(UINT command, QPoint at) {
    EXPECT_TRUE(ChooseFromMenuBar(command)) << "Equipment menu command " << command;
    if (Document().GetOperationFlags() != quorui::kOpPlacing) return {};
    const KxCOMObject placed = Document().GetComponents().back();
    std::string told;
    WhenModal([&](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) told = box->text().toStdString();
        QTest::keyClick(&modal, Qt::Key_Return);
    });
    GlideInto(at);
    Click(at);
    EXPECT_TRUE(WaitFor([&] { return !told.empty(); })) << "no message told why";
    EXPECT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing) << "the drop was taken";
    KxCOMObject parent;
    KxCOMObject(placed).GetParent(parent);
    EXPECT_FALSE(parent.GetUnknown()) << "the piece stands on something";
    FocusView();
    Key(Qt::Key_Escape);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    return told;
}

void BenchSession::AimAt(const KxCOMObject& component, int kind) {
    KxCOMObject shown = component;
    KxPoint3D eye, target;
    double zoom = 1.0;
    int width = 0, height = 0;
    shown.GetCloseUpViewByKind(kind, eye, target, zoom, width, height);
    Look(eye, target, zoom);
}

void BenchSession::Look(const KxPoint3D& eye, const KxPoint3D& target, double zoom) {
    KxCamera& camera = View().GetCamera();
    camera.SetEyeAndTarget(eye, target);
    camera.SetZoom(zoom);
    ViewWidget().repaint();
}

void BenchSession::LookAtFront(const KxPoint3D& spot, double distance) {
    Look(KxPoint3D(spot.x + 0.25 * distance, spot.y - distance, 1.3 * distance, 1.0),
         KxPoint3D(spot.x, spot.y, 450.0, 1.0), 1.0);
}

void BenchSession::LookFromAbove() {
    Look(KxPoint3D(kOverview.x + 0.1 * kOverviewDistance, kOverview.y - 0.25 * kOverviewDistance,
                   1.3 * kOverviewDistance, 1.0),
         KxPoint3D(kOverview.x, kOverview.y, 450.0, 1.0), 1.0);
}

QImage BenchSession::Grab() const {
    return View().grabFramebuffer();
}

void BenchSession::Shoot(const std::string& name) const {
    EXPECT_TRUE(Grab().save(QString::fromStdString(apptest::ShotPath(name).string())));
}

QuorViewDlg* BenchSession::OpenMeterView(QPoint at, const KxCOMObject& component) {
    if (!ChooseFromContextMenu(at, ID_COMPONENT_METER)) return nullptr;
    for (const auto& window : Frame().GetCloseUpWindows())
        if (window->GetKind() == quorui::kKindMeter && window->GetComponent() == component)
            return dynamic_cast<QuorViewDlg*>(window.get());
    return nullptr;
}

std::optional<QPoint> BenchSession::HoldQuarterTurn(const KxCOMObject& component, double way) {
    KxCOMObject shown = component;
    KxPoint3D position;
    shown.GetWorldPosition(position);
    const auto body = FindNear(component, {}, Project(position.Plus(KxPoint3D(0.0, 0.0, 20.0, 0.0))), 40);
    if (!body) {
        ADD_FAILURE() << "the piece does not show";
        return std::nullopt;
    }
    Click(*body);
    if (!ChooseFromMenuBar(ID_ROTATE)) {
        ADD_FAILURE() << "Rotate cannot be chosen";
        return std::nullopt;
    }
    const QPoint centre = Project(position);
    constexpr double kRadius = 90.0;
    constexpr int kSteps = 12;
    const auto round = [&](int step) {
        const double a = way * 3.14159265358979323846 / 2.0 * step / kSteps;
        return centre +
               QPoint(int(std::lround(kRadius * std::cos(a))), -int(std::lround(kRadius * std::sin(a))));
    };
    Move(round(0));
    Press(round(0));
    for (int step = 1; step <= kSteps; ++step)
        Move(round(step));
    ViewWidget().repaint();
    return round(kSteps);
}

KxPoint3D BenchSession::World(const KxCOMObject& component, const KxPoint3D& local) {
    KxCOMObject shown = component;
    KxPoint3D origin;
    shown.GetWorldPosition(origin);
    const double angle = shown.GetDisplayAngle() * 3.14159265358979323846 / 180.0;
    return KxPoint3D(origin.x + std::cos(angle) * local.x - std::sin(angle) * local.y,
                     origin.y + std::sin(angle) * local.x + std::cos(angle) * local.y, origin.z + local.z,
                     1.0);
}

void BenchSession::Wire(const KxCOMObject& from, int fromJack, const KxCOMObject& to, int toJack) {
    const std::optional<QPoint> start = FindTerminal(from, fromJack);
    const std::optional<QPoint> end = WhereToPlug(to, toJack);
    ASSERT_TRUE(start && end) << "jack " << fromJack << " or " << toJack << " does not show";
    Click(*start);
    ASSERT_EQ(Document().GetOperationFlags(), quorui::kOpLinkEndFollowing) << "no wire came out of the jack";
    Glide(*start, *end, 12);
    Click(*end);
    ASSERT_EQ(Document().GetOperationFlags(), 0) << "the wire's end was not taken";
    const KxCOMObject wire = LastChild(from);
    EXPECT_TRUE(wire.GetUnknown() && LinkAt(from, fromJack) == wire) << fromJack << " -> " << toJack;
}

std::optional<QPoint> BenchSession::WhereToPlug(const KxCOMObject& device, int jack) const {
    // A wire's socket on the back of its plug 1 is its terminal 3, of its plug 2 its terminal 4.
    constexpr int kSocketOfPlug = 2;
    KxCOMObject top = device;
    int part = jack;
    for (int depth = 0; depth < 8; ++depth) {
        int plugNumber = 0;
        const KxCOMObject plug = LinkAt(top, part, &plugNumber);
        if (!plug.GetUnknown()) break;
        // The next plug sits in the socket on this plug's back.
        top = plug;
        part = plugNumber + kSocketOfPlug;
    }
    const int shown = top == device ? jack : part - kSocketOfPlug;
    return FindNear(top, Names({static_cast<UINT>(shown)}), TerminalPoint(top, shown));
}

QPoint BenchSession::Project(const KxPoint3D& world) const {
    POINT out{0, 0};
    View().ProjectToWindow(out, world);
    return QPoint(out.x, out.y);
}

bool BenchSession::Shows(QPoint at, const KxCOMObject& component, const KxUIntArray& part) const {
    KxCOMObject top;
    KxUIntArray expected = PickPrefix(component, top);
    expected.insert(expected.end(), part.begin(), part.end());
    KxSelection hit;
    if (!View().Pick(POINT{at.x(), at.y()}, hit) || hit.component != top || hit.path.empty()) return false;
    return std::equal(hit.path.begin() + 1, hit.path.end(), expected.begin(), expected.end());
}

std::optional<KxPoint3D> BenchSession::WorldAt(QPoint at) const {
    KxSelection hit;
    if (!View().Pick(POINT{at.x(), at.y()}, hit)) return std::nullopt;
    return hit.hitPoint;
}

std::optional<QPoint> BenchSession::FindNear(const KxCOMObject& component, const KxUIntArray& part,
                                             QPoint around, int radius) const {
    std::optional<QPoint> found;
    NearestFirst(around, radius, [&](QPoint at) {
        if (Shows(at, component, part)) found = at;
        return !found;
    });
    return found;
}

std::optional<QPoint> BenchSession::FindInSight(const KxCOMObject& component, const KxUIntArray& part,
                                                QPoint around, int radius) const {
    const QWidget& view = ViewWidget();
    const QRect screen = view.screen()->geometry();
    const auto covered = [&](QPoint global) {
        for (const QWidget* window : QApplication::topLevelWidgets())
            if (window != view.window() && window->isVisible() && window->frameGeometry().contains(global))
                return true;
        return false;
    };
    std::optional<QPoint> found;
    // The window test comes first: it costs no pick.
    NearestFirst(around, radius, [&](QPoint at) {
        const QPoint global = view.mapToGlobal(at);
        if (view.rect().contains(at) && screen.contains(global) && !covered(global) && Shows(at, component, part))
            found = at;
        return !found;
    });
    return found;
}

std::optional<QPoint> BenchSession::FindAlong(const KxCOMObject& component, const KxUIntArray& part,
                                              QPoint from, QPoint to, int step) const {
    const int steps = std::max(1, (to - from).manhattanLength() / std::max(step, 1));
    for (int i = 0; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        if (Shows(at, component, part)) return at;
    }
    return std::nullopt;
}

bool BenchSession::ScanPick(QPoint at, KxSelection& hit) const {
    if (!m_scanPicks) return View().Pick(POINT{at.x(), at.y()}, hit) != 0;
    const auto [kept, added] = m_scanPicks->try_emplace({at.x(), at.y()});
    if (added) kept->second.first = View().Pick(POINT{at.x(), at.y()}, kept->second.second) != 0;
    hit = kept->second.second;
    return kept->second.first;
}

std::map<KxUIntArray, QPoint> BenchSession::PartsShown(const KxCOMObject& component, QRect region,
                                                       int step) const {
    KxCOMObject top;
    const KxUIntArray prefix = PickPrefix(component, top);
    region = region.intersected(ViewWidget().rect());
    std::map<KxUIntArray, std::vector<QPoint>> hits;
    for (int y = region.top(); y <= region.bottom(); y += step) {
        for (int x = region.left(); x <= region.right(); x += step) {
            KxSelection hit;
            if (!ScanPick(QPoint(x, y), hit) || hit.component != top || hit.path.size() <= prefix.size())
                continue;
            if (!std::equal(prefix.begin(), prefix.end(), hit.path.begin() + 1)) continue;
            KxUIntArray part;
            part.assign(hit.path.begin() + 1 + static_cast<long>(prefix.size()), hit.path.end());
            hits[part].emplace_back(x, y);
        }
    }
    std::map<KxUIntArray, QPoint> parts;
    for (const auto& [part, points] : hits) {
        QPoint sum;
        for (const QPoint& point : points)
            sum += point;
        const QPoint middle = sum / static_cast<int>(points.size());
        // The hit nearest the middle: a part that is not convex may leave its middle empty.
        parts[part] = *std::min_element(points.begin(), points.end(), [&](const QPoint& a, const QPoint& b) {
            return (a - middle).manhattanLength() < (b - middle).manhattanLength();
        });
    }
    return parts;
}

QPoint BenchSession::TerminalPoint(const KxCOMObject& component, int terminal) const {
    KxCOMObject shown = component;
    KxPoint3D world;
    shown.GetTerminalWorldPosition(terminal, world);
    return Project(world);
}

std::optional<QPoint> BenchSession::FindTerminal(const KxCOMObject& component, int terminal) const {
    return FindNear(component, Names({static_cast<UINT>(terminal)}), TerminalPoint(component, terminal));
}

QRect BenchSession::ScreenBox(const KxCOMObject& component, double halfWidth, double height) const {
    KxCOMObject shown = component;
    KxPoint3D base;
    shown.GetWorldPosition(base);
    QRect box;
    for (double x : {-halfWidth, halfWidth})
        for (double y : {-halfWidth, halfWidth})
            for (double z : {0.0, height}) {
                const QPoint at = Project(KxPoint3D(base.x + x, base.y + y, base.z + z, 1.0));
                box = box.isNull() ? QRect(at, at) : box.united(QRect(at, at));
            }
    return box;
}

void BenchSession::FocusView() {
    // The focus changes the server sent before now are handled first: the program, told of them only
    // a while later, would otherwise still take its view for focused.
    SyncWithServer();
    QWidget& main = *m_app->GetMainWnd();
    Activate(main);
    if (ViewWidget().hasFocus()) return;
    ViewWidget().setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ViewWidget().hasFocus(); }, quortest::kWaitMs));
}

bool BenchSession::Activate(QWidget& window) {
    SyncWithServer();
    // The server's word, which the toolkit takes up only a while after a window of another program
    // took the keyboard.
    if (QApplication::activeWindow() == &window && KeyboardWindow() == window.winId()) return true;
    const std::optional<QPoint> spot = QuietSpot(window);
    if (!spot) {
        std::string seen;
        for (const QPoint at : {QPoint(2, 2), QPoint(2, window.height() - 3), QPoint(window.width() - 3, 2),
                                QPoint(window.width() - 3, window.height() - 3)}) {
            const QWidget* child = window.childAt(at);
            const QWidget* shown = QApplication::widgetAt(window.mapToGlobal(at));
            seen += std::string(" ") + (child ? child->metaObject()->className() : "-") + "/" +
                    (shown ? shown->window()->windowTitle().toStdString() : "-");
        }
        int alike = 0;
        for (const QWidget* other : QApplication::topLevelWidgets())
            if (other->isVisible() && other->windowTitle() == window.windowTitle()) ++alike;
        seen += " alike " + std::to_string(alike);
        ADD_FAILURE() << "no spot of " << window.windowTitle().toStdString()
                      << " to click that answers nothing; at its corners:" << seen;
        return false;
    }
    // On the widget there, which may have a native window of its own (the status bar).
    QWidget* target = window.childAt(*spot);
    if (!target) target = &window;
    ServerClickOn(*target, target->mapFrom(&window, *spot));
    return QTest::qWaitFor(
        [&] { return QApplication::activeWindow() == &window && KeyboardWindow() == window.winId(); },
        quortest::kWaitMs);
}

bool BenchSession::TypeInto(const std::string& window, const std::vector<std::string>& keys) {
    // Waited for here, not in the typing's own wait: the program's event loop runs, for it may be
    // the program that gives the window the keyboard.
    return QTest::qWaitFor([&] { return apptest::HoldsKeyboard(window); }, quortest::kWaitMs) &&
           apptest::Type(window, keys);
}

void BenchSession::HoldKeys(Qt::KeyboardModifiers held) {
    const std::pair<Qt::KeyboardModifier, const char*> keys[] = {
        {Qt::ControlModifier, "Control_L"}, {Qt::ShiftModifier, "Shift_L"}, {Qt::AltModifier, "Alt_L"}};
    std::string down;
    std::string up;
    for (const auto& [modifier, name] : keys) {
        if ((held & modifier) && !(m_heldKeys & modifier)) down += std::string(" ") + name;
        if (!(held & modifier) && (m_heldKeys & modifier)) up += std::string(" ") + name;
    }
    m_heldKeys = held;
    if (!up.empty()) apptest::Output("xdotool keyup" + up);
    if (!down.empty()) apptest::Output("xdotool keydown" + down);
    if (up.empty() && down.empty()) return;
    // The server's own state of the keys, which the button's next event carries.
    constexpr Qt::KeyboardModifiers kHeld = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    EXPECT_TRUE(WaitFor([&] { return (QGuiApplication::queryKeyboardModifiers() & kHeld) == held; },
                        kServerReplyMs))
        << "the server does not hold the keys asked:" << down << " down," << up << " up";
}

void BenchSession::Press(QPoint at, Qt::KeyboardModifiers modifiers) {
    // Two clicks near each other within the double-click time are a double click, which no user makes
    // by two separate steps: the press waits out the rest of that time.
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    if (m_lastRelease.isValid() && (at - m_lastReleaseAt).manhattanLength() <= 2 * distance) {
        const qint64 left = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50 - m_lastRelease.elapsed();
        if (left > 0) QTest::qWait(static_cast<int>(left));
    }
    HoldKeys(modifiers);
    const QPoint rest = ViewWidget().mapFromGlobal(QCursor::pos());
    if (rest != at && (rest - at).manhattanLength() <= kShake) {
        // A hand that shakes as it presses: the move and the press reach the program together.
        const QPoint target = ViewWidget().mapToGlobal(at);
        apptest::Output("xdotool mousemove " + std::to_string(target.x()) + " " + std::to_string(target.y()) +
                        " mousedown 1");
        EXPECT_TRUE(QTest::qWaitFor([] { return QGuiApplication::mouseButtons() == Qt::LeftButton; },
                                    kServerReplyMs))
            << "the button's press did not come back from the X server";
        return;
    }
    PointerTo(ViewWidget(), at);
    ServerButton(true);
}

void BenchSession::Release(QPoint at, Qt::KeyboardModifiers modifiers) {
    PointerTo(ViewWidget(), at);
    HoldKeys(modifiers);
    ServerButton(false);
    m_lastRelease.start();
    m_lastReleaseAt = at;
    HoldKeys({});
}

void BenchSession::Move(QPoint at) {
    PointerTo(ViewWidget(), at);
}

void BenchSession::PointerTo(QWidget& widget, QPoint at) {
    // A view's 3-D window takes its place inside the view a turn of the event loop after the view's
    // window is placed (a bench just opened): the server hands a move made before to whatever the
    // 3-D window left bare.
    if (const auto* view = dynamic_cast<const KxGLWidget*>(&widget)) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return view->GetGLWindow()->mapToGlobal(QPoint(0, 0)) == view->mapToGlobal(QPoint(0, 0)); },
            kServerReplyMs))
            << "the view's 3-D window does not stand where the view is";
    }
    // QTest moves the server's pointer and goes on: the move comes back whenever the server sends
    // it, which on a busy machine is after the next steps have run.
    const QPoint before = QCursor::pos();
    const QPoint target = widget.mapToGlobal(at);
    m_pointer->Forget();
    QCursor::setPos(target);
    // The server keeps the pointer on its screen, and reports no move that leaves it where it was.
    const QPoint landed = QCursor::pos();
    if (landed == before) return;
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_pointer->Latest() == landed; }, kServerReplyMs))
        << "the pointer's move to (" << landed.x() << ", " << landed.y()
        << ") did not come back from the X server";
    // While a pop-up is up, it holds the pointer and hands the moves on itself.
    const QWindow* took = m_pointer->Window();
    if (QApplication::activePopupWidget()) return;
    // Over a 3-D window the move comes to the native window it draws in, inside the top-level one.
    if (const KxGLWidget* drawn = KxGLWidget::FromGLWindow(took)) took = drawn->window()->windowHandle();
    // Over a widget inside a native one (a toolbar with a window of its own, a window of the MDI area
    // made native to hold a 3-D view) it comes to that window.
    for (const QWidget* up = &widget; up && up != widget.window(); up = up->parentWidget())
        if (took && up->windowHandle() == took) took = widget.window()->windowHandle();
    EXPECT_EQ(took, widget.window()->windowHandle())
        << "the move went to " << (took ? took->objectName().toStdString() : "no window") << " instead";
}

void BenchSession::Glide(QPoint from, QPoint to, int steps) {
    for (int i = 0; i <= steps; ++i)
        Move(from + (to - from) * i / steps);
}

void BenchSession::GlideInto(QPoint at) {
    const QRect inner = ViewWidget().rect().adjusted(
        KxViewNavigation::kAutoScrollMargin, KxViewNavigation::kAutoScrollMargin,
        -KxViewNavigation::kAutoScrollMargin, -KxViewNavigation::kAutoScrollMargin);
    EXPECT_TRUE(inner.contains(at)) << "the spot (" << at.x() << ", " << at.y()
                                    << ") lies where the view scrolls under what follows the mouse";
    const QPoint middle = inner.center();
    const QPoint from = at + QPoint(at.x() < middle.x() ? 40 : -40, at.y() < middle.y() ? 30 : -30);
    Glide(inner.contains(from) ? from : at, at);
}

void BenchSession::Click(QPoint at) {
    Move(at);
    Press(at);
    Release(at);
}

void BenchSession::Key(int key, Qt::KeyboardModifiers modifiers) {
    FocusView();
    QTest::keyClick(&ViewWidget(), static_cast<Qt::Key>(key), modifiers);
}

void BenchSession::Drag(QPoint from, QPoint to, Qt::KeyboardModifiers releaseModifiers) {
    Move(from);
    Press(from);
    Glide(from, to);
    Release(to, releaseModifiers);
}

void BenchSession::ServerDrag(QPoint from, QPoint to, int steps, Qt::KeyboardModifiers held) {
    Press(from, held);
    if (to != from)
        for (int i = 1; i <= steps; ++i)
            PointerTo(ViewWidget(), from + (to - from) * i / steps);
    Release(to, held);
}

void BenchSession::ServerClickOn(QWidget& widget, QPoint at) {
    PointerTo(widget, at);
    ServerButton(true);
    ServerButton(false);
}

QAction* BenchSession::ToolBarAction(UINT id) const {
    for (QAction* action : Frame().GetStandardToolBar()->actions())
        if (KxMenu::GetCommandId(action) == id) return action;
    return nullptr;
}

bool BenchSession::ClickToolBar(UINT id) {
    QAction* action = ToolBarAction(id);
    QToolBar* bar = Frame().GetStandardToolBar();
    QWidget* button = action ? bar->widgetForAction(action) : nullptr;
    if (!button || !action->isEnabled() || !button->isVisible()) return false;
    bool triggered = false;
    const QMetaObject::Connection watch =
        QObject::connect(action, &QAction::triggered, [&] { triggered = true; });
    PointerTo(*button, button->rect().center());
    apptest::Output("xdotool click 1");
    const bool done =
        WaitFor([&] { return triggered && QGuiApplication::mouseButtons() == Qt::NoButton; }, kServerReplyMs);
    QObject::disconnect(watch);
    return done;
}

bool BenchSession::ChooseFromContextMenu(QPoint at, UINT command) {
    // Shared with the poll for the menu: when no menu came, the poll goes on after this returns,
    // and must then leave the next call's menu alone.
    struct Asked {
        bool over = false;
        bool shown = false;
        bool chosen = false;
        std::string items;
    };
    const auto asked = std::make_shared<Asked>();
    WhenSeen([asked]() -> QWidget* { return asked->over ? nullptr : ShownPopup(); },
             [asked, command](QWidget& popup) {
                 asked->shown = true;
                 auto* menu = qobject_cast<QMenu*>(&popup);
                 QAction* item = menu ? FindCommand(menu->actions(), command) : nullptr;
                 if (!item) {
                     if (menu)
                         for (const QAction* action : menu->actions())
                             if (!action->isSeparator()) asked->items += " \"" + action->text().toStdString() + '"';
                     return popup.close(), void();
                 }
                 asked->chosen = true;
                 QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
             });
    Move(at);
    FocusView();
    QTest::mousePress(&ViewWidget(), Qt::RightButton, {}, at);
    QTest::mouseRelease(&ViewWidget(), Qt::RightButton, {}, at);
    SyncWithServer();
    asked->over = true;
    if (!asked->chosen) {
        const std::string where = "(" + std::to_string(at.x()) + ", " + std::to_string(at.y()) + ")";
        ADD_FAILURE() << (asked->shown ? "the context menu at " + where + " has no item " + std::to_string(command) +
                                             ", only" + asked->items
                                       : "no context menu opened at " + where);
    }
    return asked->chosen;
}

QLineEdit* BenchSession::OpenKnobDialog(QPoint knob) {
    QWidget* main = m_app->GetMainWnd();
    QLineEdit* edit = nullptr;
    const auto findEdit = [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != main && window->isVisible() && (edit = window->findChild<QLineEdit*>()))
                return true;
        return false;
    };
    Click(knob);
    return QTest::qWaitFor(findEdit, quortest::kWaitMs) ? edit : nullptr;
}

bool BenchSession::SetKnob(QPoint knob, int percent, KnobEntry entry) {
    QLineEdit* edit = OpenKnobDialog(knob);
    if (!edit) return false;
    QWidget* dialog = edit->window();
    if (!Activate(*dialog)) return false;
    QTest::mouseClick(edit, Qt::LeftButton);
    if (!edit->hasFocus()) return false;
    edit->selectAll();
    const QString typed = QString::number(percent);
    const QString shown = typed + "%";
    if (entry == KnobEntry::tab) {
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        const bool applied = !edit->hasFocus() && edit->text() == shown;
        dialog->close();
        return applied;
    }
    std::vector<std::string> keys;
    for (const QChar digit : typed)
        keys.emplace_back(1, digit.toLatin1());
    keys.emplace_back(entry == KnobEntry::returnKey ? "Return" : "Escape");
    if (!TypeInto(std::to_string(dialog->winId()), keys)) return false;
    // Return leaves the dialog up and the keyboard in the box; Escape closes the dialog.
    const bool applied =
        WaitFor([&] {
            return edit->text() == shown &&
                   (entry == KnobEntry::returnKey ? dialog->isVisible() && edit->hasFocus()
                                                  : !dialog->isVisible());
        });
    dialog->close();
    return applied;
}

std::optional<std::string> BenchSession::KnobText(QPoint knob) {
    QLineEdit* edit = OpenKnobDialog(knob);
    if (!edit) return std::nullopt;
    const std::string text = edit->text().toStdString();
    edit->window()->close();
    return text;
}

void BenchSession::WhenSeen(std::function<QWidget*()> probe, std::function<void(QWidget&)> work) {
    WhenFound(m_pending.get(), std::move(probe), std::move(work));
}

void BenchSession::WhenPopup(std::function<void(QWidget&)> work) {
    WhenSeen(ShownPopup, std::move(work));
}

void BenchSession::WhenModal(std::function<void(QWidget&)> work) {
    // From now until the work has run or the polls gave up, the modal window is the test's to answer.
    ++m_modalWorks;
    auto counted = std::make_shared<bool>(true);
    const auto release = [this, counted] {
        if (*counted) --m_modalWorks;
        *counted = false;
    };
    WhenSeen([] { return QApplication::activeModalWidget(); },
             [release, work = std::move(work)](QWidget& modal) {
                 work(modal);
                 release();
             });
    QTimer::singleShot(kModalPollMs * (kModalPolls + 2), m_pending.get(), release);
}

void BenchSession::GuardModalWindows() {
    m_modalGuard = std::make_unique<QTimer>();
    m_modalGuard->setInterval(kModalGuardMs);
    QObject::connect(m_modalGuard.get(), &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal != m_modalShown || m_modalWorks > 0) {
            m_modalShown = modal;
            m_modalTicks = 0;
            return;
        }
        if (++m_modalTicks * kModalGuardMs < kUnansweredModalMs) return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        ADD_FAILURE() << "a modal window nothing answered: \"" << modal->windowTitle().toStdString() << "\" "
                      << (box ? box->text().toStdString() : std::string());
        m_modalTicks = 0;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    m_modalGuard->start();
}

void BenchSession::ChooseInList(QComboBox& list, int entry) {
    QTest::mouseClick(&list, Qt::LeftButton);
    QAbstractItemView* view = list.view();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->isVisible() && view->window()->windowHandle()->isExposed(); }, quortest::kWaitMs))
        << "the list did not open";
    // A release soon after the list opened belongs to the opening click: the list ignores it. How soon
    // is the list's own timer, which a busy machine may serve late, so a click the list ignored is
    // made again, as a user would.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QRect item = view->visualRect(list.model()->index(entry, list.modelColumn()));
    const QDeadlineTimer deadline(quortest::kWaitMs);
    bool closed = false;
    while (!closed && !deadline.hasExpired()) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        closed = QTest::qWaitFor([&] { return !view->isVisible(); }, 2 * QApplication::doubleClickInterval());
    }
    EXPECT_TRUE(closed) << "the list did not close";
    SyncWithServer();
}

QPushButton* BenchSession::Button(QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text().remove('&') == text) return button;
    return nullptr;
}

KxCOMObject BenchSession::ConnectHose(const KxCOMObject& from, int fromPort, const KxCOMObject& to,
                                      int toPort, const Following& whileFollowing) {
    const std::optional<QPoint> start = FindTerminal(from, fromPort);
    const std::optional<QPoint> end = FindTerminal(to, toPort);
    EXPECT_TRUE(start && end) << "port " << fromPort << " or " << toPort << " does not show";
    if (!start || !end) return {};
    Click(*start);
    EXPECT_EQ(Document().GetOperationFlags(), quorui::kOpLinkEndFollowing) << "no hose came out of the port";
    if (whileFollowing) whileFollowing(*start, *end);
    Glide(*start, *end, 12);
    Click(*end);
    EXPECT_EQ(Document().GetOperationFlags(), 0) << "the hose's end was not taken";
    KxCOMObject hose = LastChild(from);
    EXPECT_TRUE(hose.GetUnknown() && LinkAt(from, fromPort) == hose && LinkAt(to, toPort) == hose)
        << "the hose does not join the two ports";
    return hose;
}

QString BenchSession::TipAt(QPoint at) {
    // A pointer resting there already was asked for its tip before the picture changed under it (the
    // camera turned to what is looked for): as a hand does, it moves off and comes back.
    if (ViewWidget().mapFromGlobal(QCursor::pos()) == at) Move(at + QPoint(1, 0));
    Move(at);
    EXPECT_TRUE(WaitFor([&] { return !View().IsCursorRequestPending(); }));
    // A part without a tip shows none. The tip comes from a timer, which a busy machine runs late:
    // where the view has a tip to give, it is waited for as long as the machine takes.
    const int wait = TipTextAt(at).empty() ? kTipMs : kServerReplyMs;
    if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, wait)) return {};
    return QToolTip::text();
}

std::string BenchSession::TipTextAt(QPoint at) const {
    KxSelection hit;
    if (!View().Pick(POINT{at.x(), at.y()}, hit)) return {};
    std::string answer, text;
    hit.component.GetToolTipText(hit.path, answer);
    return quorui::ToolTipText(answer, text) ? text : std::string();
}

void BenchSession::LookPast(const KxCOMObject& component, int front, int behind, double zoom) {
    KxCOMObject asked = component;
    KxPoint3D near, far;
    asked.GetTerminalWorldPosition(front, near);
    asked.GetTerminalWorldPosition(behind, far);
    const KxPoint3D away = KxPoint3D(near.x - far.x, near.y - far.y, 0.0, 0.0).Normalized();
    Look(near.Plus(away.Scaled(kPastDistance)).Plus(KxPoint3D(0.0, 0.0, kPastHeight, 0.0)), near, zoom);
}

bool BenchSession::LineInFront(const KxCOMObject& line, QPoint at) {
    KxCOMObject top;
    const KxUIntArray prefix = PickPrefix(line, top);
    // The Camera mode's pick prefers no part: it finds what is nearest.
    Frame().SetInteractionMode(KX_MODE_CAMERA);
    KxSelection hit;
    const bool inFront = View().Pick(POINT{at.x(), at.y()}, hit) && hit.component == top &&
                         hit.path.size() > prefix.size() &&
                         std::equal(prefix.begin(), prefix.end(), hit.path.begin() + 1);
    Frame().SetInteractionMode(KX_MODE_SELECT);
    return inFront;
}

void BenchSession::ForEachNamedBehind(const KxCOMObject& line, const KxCOMObject& component, int terminal,
                                      const QString& tip, int radius, const std::function<bool(QPoint)>& take) {
    // Nearest first: where the line stands in front of the terminal, it does so close to it.
    NearestFirst(TerminalPoint(component, terminal), radius, [&](QPoint at) {
        return !LineInFront(line, at) || TipTextAt(at) != tip.toStdString() || take(at);
    });
}

std::vector<QPoint> BenchSession::NamedBehind(const KxCOMObject& line, const KxCOMObject& component,
                                              int terminal, const QString& tip, int radius) {
    std::vector<QPoint> named;
    ForEachNamedBehind(line, component, terminal, tip, radius, [&](QPoint at) {
        named.push_back(at);
        return true;
    });
    // Row by row, left to right.
    std::sort(named.begin(), named.end(), [](QPoint a, QPoint b) {
        return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
    });
    return named;
}

std::optional<std::pair<QPoint, QPoint>> BenchSession::ShakenOff(const std::vector<QPoint>& points,
                                                                 const QString& tip) {
    const auto besideOf = [&](QPoint at) -> std::optional<QPoint> {
        for (int dy = -kShake; dy <= kShake; ++dy)
            for (int dx = -kShake; dx <= kShake; ++dx) {
                const QPoint beside = at + QPoint(dx, dy);
                if (std::abs(dx) + std::abs(dy) <= kShake && TipTextAt(beside) != tip.toStdString())
                    return beside;
            }
        return std::nullopt;
    };
    for (const QPoint& at : points)
        if (const auto beside = besideOf(at); beside && TipAt(at) == tip) return std::pair(at, *beside);
    return std::nullopt;
}

bool BenchSession::ClickShakenBehind(const KxCOMObject& line, const KxCOMObject& component, int terminal,
                                     const QString& tip, const std::string& shot) {
    // Each point is tried as soon as it is found: every pick draws the whole bench, and the points
    // past the first that serves are not needed.
    size_t named = 0;
    std::optional<std::pair<QPoint, QPoint>> shaken;
    ForEachNamedBehind(line, component, terminal, tip, kBehindRadius, [&](QPoint at) {
        ++named;
        shaken = ShakenOff({at}, tip);
        return !shaken;
    });
    EXPECT_TRUE(shaken) << "no tip names " << tip.toStdString()
                        << " over the line in front, beside another part (" << named << " points name it)";
    if (!shaken) return false;
    Shoot(shot);
    Press(shaken->second);
    Release(shaken->second);
    return true;
}

std::optional<QPoint> BenchSession::PartNear(const KxCOMObject& component, UINT part,
                                             const KxPoint3D& local) const {
    KxCOMObject shown = component;
    KxPoint3D base;
    shown.GetWorldPosition(base);
    return FindNear(component, Names({part}), Project(base.Plus(local)), 12);
}

void BenchSession::LeadFreeEnd(QPoint start, QPoint over, QPoint further, QPoint end, int radius,
                               int changed) {
    Glide(start, over);
    const QImage before = Grab();
    Glide(over, further);
    const QImage after = Grab();
    EXPECT_GT(ChangedPixels(before, after, Around(further, radius)), changed)
        << "the free end came to the mouse";
    EXPECT_GT(ChangedPixels(before, after, Around(over, radius)), changed) << "and left where it was";
    Glide(further, end);
}

std::optional<QPoint> BenchSession::HoseMiddle(const KxCOMObject& hose, QPoint from, QPoint to) const {
    constexpr int kStep = 2;
    const QPoint middle = (from + to) / 2;
    const QPointF along = QPointF(to - from);
    const double length = std::hypot(along.x(), along.y());
    if (length == 0.0) return FindNear(hose, {}, middle);
    // A hose sags or arcs between its ends by up to half their distance.
    const QPointF across(-along.y() / length, along.x() / length);
    for (int d = 0; d <= static_cast<int>(length / 2.0); d += kStep) {
        for (int side : {1, -1}) {
            const QPoint at = middle + (across * (side * d)).toPoint();
            if (Shows(at, hose, {})) return at;
        }
    }
    return std::nullopt;
}

KxCOMObject BenchSession::LinkAt(const KxCOMObject& component, int terminal, int* partnerTerminal) {
    KxCOMObject asked = component;
    // The active part is given back as it was: it leads the program's selection down to what Esc or
    // Delete takes away, and a test that reads a link in the middle of a lead must not change that.
    int active = 0;
    asked.GetActivePart(active);
    asked.SetActivePart(terminal);
    KxCOMObject partner;
    int linked = 0, kind = 0;
    asked.GetTerminalLink(partner, linked, kind);
    asked.SetActivePart(active);
    if (partnerTerminal) *partnerTerminal = linked;
    return partner;
}

void BenchSession::LookingAtUnit(const KxCOMObject& unit, const std::function<void()>& work) {
    KxCOMObject shown = unit;
    KxPoint3D base;
    shown.GetWorldPosition(base);
    KxCamera& camera = View().GetCamera();
    const KxPoint3D eye = camera.GetEye();
    const KxPoint3D target = camera.GetTarget();
    const double zoom = camera.GetZoom();
    LookAtFront(base, kUnitDistance);
    work();
    Look(eye, target, zoom);
}

QWidget* BenchSession::OpenCutAway(const KxCOMObject& component, const QString& title, QRect region) {
    constexpr double kBoxHalfWidth = 90.0;
    constexpr double kBoxHeight = 160.0;
    std::optional<QPoint> body;
    if (region.isEmpty()) {
        // Up the component's upright axis first, where its body stands over its position: a scan of
        // the box round it costs a pick, which draws the whole bench, every few pixels.
        KxCOMObject shown = component;
        KxPoint3D base;
        shown.GetWorldPosition(base);
        body = FindAlong(component, Names({}), Project(base),
                         Project(base.Plus(KxPoint3D(0.0, 0.0, kBoxHeight, 0.0))));
        region = ScreenBox(component, kBoxHalfWidth, kBoxHeight);
    }
    if (!body) {
        const std::map<KxUIntArray, QPoint> parts = PartsShown(component, region, 3);
        const auto at = parts.find(Names({}));
        if (at != parts.end()) body = at->second;
    }
    if (!body) {
        ADD_FAILURE() << "the component does not show where the menu is asked";
        return nullptr;
    }
    if (!ChooseFromContextMenu(*body, kxCutawayViewCommand)) {
        ADD_FAILURE() << "no Cutaway View in the component's menu";
        return nullptr;
    }
    QWidget* window = nullptr;
    WaitFor([&] { return (window = CutAwayWindow(title)) != nullptr; });
    return window;
}

QWidget* BenchSession::CutAwayWindow(const QString& title) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle().startsWith(title + ":")) return window;
    return nullptr;
}

void BenchSession::ExpectBesideTheWork(const QWidget& window, const std::vector<QPoint>& pieces) const {
    const QMdiArea& area = *Frame().GetMdiArea();
    const QRect work(area.mapToGlobal(QPoint(0, 0)), area.size());
    const QRect frame = window.frameGeometry();
    const std::string title = window.windowTitle().toStdString();
    EXPECT_TRUE(work.contains(frame))
        << title << " lies at (" << frame.x() << ", " << frame.y() << "), outside the work area";
    ExpectNoTitleBarCovered(window);
    for (const QPoint& piece : pieces) {
        const QPoint shown = ViewWidget().mapToGlobal(piece);
        EXPECT_FALSE(frame.contains(shown))
            << title << " at (" << frame.x() << ", " << frame.y() << ") " << frame.width() << " x "
            << frame.height() << " covers the piece at (" << shown.x() << ", " << shown.y() << ")";
    }
}

void BenchSession::ExpectNoTitleBarCovered(const QWidget& window) const {
    const QRect frame = window.frameGeometry();
    for (const QMdiSubWindow* inner : Frame().GetMdiArea()->subWindowList()) {
        if (!inner->isVisible() || !inner->widget()) continue;
        const QPoint top = inner->mapToGlobal(QPoint(0, 0));
        const QRect bar(top, QSize(inner->width(), inner->widget()->mapToGlobal(QPoint(0, 0)).y() - top.y()));
        EXPECT_FALSE(!bar.isEmpty() && frame.intersects(bar))
            << window.windowTitle().toStdString() << " at (" << frame.x() << ", " << frame.y() << ") "
            << frame.width() << " x " << frame.height() << " covers the title bar of "
            << inner->windowTitle().toStdString() << " at (" << bar.x() << ", " << bar.y() << ") " << bar.width()
            << " x " << bar.height();
    }
}

QPoint BenchSession::Foot(const KxCOMObject& component) const {
    KxPoint3D at;
    KxCOMObject(component).GetWorldPosition(at);
    return Project(at);
}

void BenchSession::KeepShot(QWidget& window, const std::string& name) {
    EXPECT_TRUE(window.grab().save(QString::fromStdString(apptest::ShotPath("cutaway-" + name).string())));
}

bool BenchSession::HasPixel(const QImage& image, const std::function<bool(QRgb)>& wanted) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (wanted(image.pixel(x, y))) return true;
    return false;
}

int BenchSession::LeverPosition(const KxCOMObject& valve) {
    KxCOMObject component = valve;
    BYTE* block = nullptr;
    if (FAILED(component.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return -1;
    int32_t version = 0, window = 0;
    double position = -1.0;
    {
        // The archive writes its header back into the block as it goes: before the block is freed.
        KxMemoryArchive record(block, 0);
        record.ReadInt(version).ReadInt(window);
        if (window == 1) KxCutView::SkipState(record);
        record.ReadDouble(position);
    }
    CoTaskMemFree(block);
    return static_cast<int>(position);
}

std::optional<KxPoint3D> BenchSession::LocateLever(const KxCOMObject& valve) const {
    const std::map<KxUIntArray, QPoint> parts = PartsShown(valve, ScreenBox(valve, 90.0, 160.0), 3);
    const auto lever = parts.find(Names({kLever}));
    if (lever == parts.end()) return std::nullopt;
    return WorldAt(lever->second);
}

QPoint BenchSession::LeverSide(const KxCOMObject& valve, const KxPoint3D& lever, int position) const {
    // How far the pointer is led across the valve to tilt the lever.
    constexpr double kLeverReach = 100.0;
    KxCOMObject component = valve;
    KxPoint3D p, t;
    component.GetTerminalWorldPosition(kLeverP, p);
    component.GetTerminalWorldPosition(kLeverT, t);
    const KxPoint3D across = KxPoint3D(t.x - p.x, t.y - p.y, 0.0, 0.0).Normalized();
    const double side = position == kRetracting ? 1.0 : -1.0;
    return Project(lever.Plus(across.Scaled(side * kLeverReach)));
}

void BenchSession::TiltLever(const KxCOMObject& valve, const KxPoint3D& lever, int position) {
    const auto at = FindNear(valve, Names({kLever}), Project(lever));
    ASSERT_TRUE(at) << "the lever does not show";
    Drag(*at, LeverSide(valve, lever, position), Qt::ControlModifier);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    EXPECT_EQ(LeverPosition(valve), position);
}

void BenchSession::LocateSwitch(const KxCOMObject& unit) {
    LookingAtUnit(unit, [&] {
        const std::optional<QPoint> lever = UnitControl(unit, kUnitSwitch);
        EXPECT_TRUE(lever) << "the switch does not show";
        const std::optional<KxPoint3D> world = lever ? WorldAt(*lever) : std::nullopt;
        if (world) m_switches[unit.GetUnknown()] = *world;
        const std::optional<QPoint> knob = UnitKnob(unit);
        const std::optional<KxPoint3D> knobWorld = knob ? WorldAt(*knob) : std::nullopt;
        if (knobWorld) m_knobs[unit.GetUnknown()] = *knobWorld;
    });
}

void BenchSession::ToggleSwitch(const KxCOMObject& unit) {
    const auto located = m_switches.find(unit.GetUnknown());
    ASSERT_NE(located, m_switches.end()) << "the switch was not located";
    LookingAtUnit(unit, [&] {
        const auto lever = FindNear(unit, Names({kUnitSwitch}), Project(located->second));
        EXPECT_TRUE(lever) << "the switch does not show where it was";
        if (lever) Click(*lever);
    });
}

void BenchSession::SetUnitKnob(const KxCOMObject& unit, int percent, KnobEntry entry) {
    LookingAtUnit(unit, [&] {
        // Where the knob was located, else where a scan of the unit's front finds it.
        std::optional<QPoint> knob;
        const auto located = m_knobs.find(unit.GetUnknown());
        if (located != m_knobs.end()) knob = FindNear(unit, Names({kUnitKnob}), Project(located->second));
        if (!knob) {
            knob = UnitKnob(unit);
            const std::optional<KxPoint3D> world = knob ? WorldAt(*knob) : std::nullopt;
            if (world) m_knobs[unit.GetUnknown()] = *world;
        }
        ASSERT_TRUE(knob) << "the knob does not show";
        EXPECT_TRUE(SetKnob(*knob, percent, entry));
    });
}

std::optional<QPoint> BenchSession::UnitControl(const KxCOMObject& unit, UINT control) const {
    // The control's front, in the unit's frame: the knob stands upright on the unit's top at (53, -73),
    // its body 38 mm across and from 377.5 to 397.5 mm high; the switch's lever stands out of the
    // front panel at (65.25, -77), 553.5 mm high. A pick there costs what one point of the scan costs.
    const KxPoint3D front =
        control == kUnitKnob ? KxPoint3D(53.0, -92.0, 387.5, 1.0) : KxPoint3D(65.25, -82.0, 553.5, 1.0);
    if (const auto near = FindNear(unit, Names({control}), Project(World(unit, front)), kKnobRadius))
        return near;
    const std::map<KxUIntArray, QPoint> parts = UnitParts(unit);
    const auto found = parts.find(Names({control}));
    if (found == parts.end()) return std::nullopt;
    return found->second;
}

std::map<KxUIntArray, QPoint> BenchSession::UnitParts(const KxCOMObject& unit) const {
    constexpr int kScanStep = 5;
    constexpr int kMargin = 30;
    KxCOMObject shown = unit;
    std::map<KxUIntArray, QPoint> parts;
    for (int port : {kUnitReturnPort, kUnitPressurePort})
        if (const auto found = FindTerminal(unit, port)) parts[Names({static_cast<UINT>(port)})] = *found;
    // The attachment's link point lies above it, where a rod couples: it is found on the way down to
    // the unit's base.
    KxPoint3D base;
    shown.GetWorldPosition(base);
    const QPoint link = TerminalPoint(unit, kUnitAttachment);
    if (const auto found = FindAlong(unit, Names({kUnitAttachment}), link, Project(base)))
        parts[Names({kUnitAttachment})] = *found;
    // The controls: on the front, between the ports and the base.
    const QRect front = QRect(TerminalPoint(unit, kUnitReturnPort), TerminalPoint(unit, kUnitPressurePort))
                            .normalized()
                            .united(QRect(Project(base), QSize(1, 1)))
                            .adjusted(-kMargin, 0, kMargin, 0);
    for (const auto& [part, at] : PartsShown(unit, front, kScanStep))
        if (part == Names({kUnitSwitch}) || part == Names({kUnitKnob})) parts[part] = at;
    return parts;
}

int BenchSession::ChangedPixels(const QImage& before, const QImage& after, QRect region) {
    constexpr int kThreshold = 24;
    region = region.intersected(before.rect()).intersected(after.rect());
    int changed = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb a = before.pixel(x, y);
            const QRgb b = after.pixel(x, y);
            const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                             std::abs(qBlue(a) - qBlue(b))});
            if (difference > kThreshold) ++changed;
        }
    }
    return changed;
}

QRect BenchSession::Around(QPoint at, int radius) {
    return QRect(at - QPoint(radius, radius), at + QPoint(radius, radius));
}

int BenchSession::TakenPixels(QRect region) const {
    const QImage shot = Grab();
    region = region.intersected(shot.rect());
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            count += (shot.pixel(x, y) & 0xFFFFFFu) == kxlit::kTakenPlaceColor ? 1 : 0;
    return count;
}

bool BenchSession::WaitFor(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

bool BenchSession::RunOn(const std::function<bool()>& broken) {
    constexpr long kSteps = 15;
    constexpr double kSimulatedMs = 1500.0;
    constexpr int kLookMs = 20;
    constexpr int kBoundMs = quortest::kWaitMs;
    const CalculatorSteps::Taken start = m_steps.Count();
    CalculatorSteps::Taken now = start;
    const QDeadlineTimer bound(kBoundMs);
    while (!bound.hasExpired()) {
        QTest::qWait(kLookMs);
        if (broken()) return false;
        now = m_steps.Count();
        if (now.fluid - start.fluid >= kSteps && now.control - start.control >= kSteps &&
            now.simulated - start.simulated >= kSimulatedMs)
            return !broken();
    }
    ADD_FAILURE() << "the calculator did not run on: in " << kBoundMs << " ms it took "
                  << now.fluid - start.fluid << " fluid and " << now.control - start.control
                  << " discrete-control steps and " << now.simulated - start.simulated
                  << " ms of simulated time";
    return false;
}

bool BenchSession::Keeps(const std::function<bool()>& holds) {
    // Set on the worker's thread at the first step whose state broke the condition.
    std::atomic<bool> broken = false;
    // Only this thread sets the watch: the one there now goes on at every step, and comes back.
    const std::function<void()> before = m_steps.Watching();
    m_steps.Watch([&before, &holds, &broken] {
        if (before) before();
        if (!broken && !holds()) broken = true;
    });
    // The watch refers to this call's locals: it is gone before this returns.
    struct Unwatch {
        CalculatorSteps& steps;
        const std::function<void()>& before;
        ~Unwatch() { steps.Watch(before); }
    } unwatch{m_steps, before};
    return RunOn([&] { return broken.load(); });
}

bool BenchSession::KeepsShowing(const std::function<bool()>& holds) {
    // Looks before every paint; the paints of a look (a picture taken of the view) are not looked at.
    class BeforePaints : public QObject {
    public:
        explicit BeforePaints(const std::function<bool()>& holds) : m_holds(holds) {
            qApp->installEventFilter(this);
        }
        ~BeforePaints() override { qApp->removeEventFilter(this); }
        bool Broken() const { return m_broken; }
        bool HoldsNow() {
            Look();
            return !m_broken;
        }

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest) Look();
            return false;
        }

    private:
        void Look() {
            if (m_looking || m_broken) return;
            m_looking = true;
            m_broken = !m_holds();
            m_looking = false;
        }
        const std::function<bool()>& m_holds;
        bool m_looking = false;
        bool m_broken = false;
    } looks(holds);
    return RunOn([&] { return looks.Broken(); }) && looks.HoldsNow();
}

bool BenchSession::ActAndLookWhileHeld(const std::function<void()>& act, const std::function<bool()>& at,
                                       const std::function<bool()>& look) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        // The worker waits at a step for the look.
        bool held = false;
        // No more steps are held.
        bool over = false;
    } gate;
    const std::function<void()> before = m_steps.Watching();
    m_steps.Watch([&before, &at, &gate] {
        if (before) before();
        std::unique_lock lock(gate.mutex);
        if (gate.over || !at()) return;
        gate.held = true;
        gate.changed.notify_all();
        gate.changed.wait(lock, [&gate] { return !gate.held || gate.over; });
    });
    // The worker is let go before the watch is replaced: it runs under the lock the replacing takes.
    // The watch refers to this call's locals: it is gone before this returns.
    struct Unwatch {
        CalculatorSteps& steps;
        const std::function<void()>& before;
        Gate& gate;
        ~Unwatch() {
            {
                std::lock_guard lock(gate.mutex);
                gate.over = true;
            }
            gate.changed.notify_all();
            steps.Watch(before);
        }
    } unwatch{m_steps, before, gate};
    act();
    const auto held = [&gate] {
        std::lock_guard lock(gate.mutex);
        return gate.held;
    };
    const QDeadlineTimer bound(quortest::kWaitMs);
    while (QTest::qWaitFor(held, int(std::max<qint64>(bound.remainingTime(), 0)))) {
        const bool seen = look();
        {
            std::lock_guard lock(gate.mutex);
            gate.held = false;
        }
        gate.changed.notify_all();
        if (seen) return true;
        if (bound.hasExpired()) break;
    }
    return false;
}

void BenchSession::Paused(const std::function<void()>& read) {
    KxSCalcDll& calculator = *m_app->GetCalculator();
    calculator.Pause();
    read();
    calculator.Resume();
}

double BenchSession::Value(const KxCOMObject& component, int quantity, int terminal) {
    KxCOMObject asked = component;
    double value = std::nan("");
    asked.GetTerminalValue(quantity, terminal, value);
    return value;
}

BenchSession::HoseState BenchSession::ReadHose(const KxCOMObject& hose) {
    KxCOMObject asked = hose;
    BYTE* block = nullptr;
    if (FAILED(asked.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return {};
    HoseState state;
    try {
        KxMemoryArchive archive(block, 0);
        int32_t lineVersion = 0;
        archive.ReadInt(state.version).ReadInt(state.size).ReadInt(state.color);
        archive.ReadDouble(state.pressures[0]).ReadDouble(state.pressures[1]).ReadInt(lineVersion);
        ReadPoint3D(archive, state.bend);
    } catch (...) {
        state = HoseState();
    }
    CoTaskMemFree(block);
    return state;
}

KxCOMObject BenchSession::LastChild(const KxCOMObject& component) {
    KxCOMObject parent = component;
    KxCOMObject last;
    for (int i = 0;; ++i) {
        KxCOMObject child;
        parent.GetChild(i, child);
        if (!child.GetUnknown()) return last;
        last = child;
    }
}

KxUIntArray BenchSession::Names(std::initializer_list<UINT> names) {
    KxUIntArray path;
    path.assign(names.begin(), names.end());
    return path;
}

bool BenchSession::Save(const std::string& name) {
    m_user.savePath = (m_folder / "work" / name).string();
    EXPECT_TRUE(ChooseFromMenuBar(ID_FILE_SAVE)) << "File Save could not be chosen";
    EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
    const bool written = std::filesystem::exists(m_user.savePath);
    EXPECT_TRUE(written) << "no file " << m_user.savePath;
    EXPECT_FALSE(Document().IsModified());
    return written;
}

QuorDoc& BenchSession::Reopen() {
    EXPECT_TRUE(ChooseFromMenuBar(ID_FILE_CLOSE)) << "File Close could not be chosen";
    EXPECT_TRUE(Frame().GetChildFrames().empty());
    // Without a file, or without the document it opens, there is no bench to go on with.
    if (!std::filesystem::exists(m_user.savePath)) throw std::runtime_error("no file to reopen");
    if (!m_app->OpenDocumentFile(m_user.savePath.c_str()))
        throw std::runtime_error("the file did not open: " + m_user.savePath +
                                 (m_user.errors.empty() ? std::string() : " (" + m_user.errors.back() + ")"));
    EXPECT_TRUE(m_user.errors.empty());
    Frame().GetActiveChild()->showMaximized();
    FocusView();
    return Document();
}

int BenchSession::WireColor(const KxCOMObject& wire) {
    KxCOMObject asked = wire;
    BYTE* block = nullptr;
    if (FAILED(asked.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return -1;
    int32_t version = 0, color = -1;
    try {
        KxMemoryArchive archive(block, 0);
        KxPoint3D bend;
        archive.ReadInt(version);
        ReadPoint3D(archive, bend);
        archive.ReadInt(color);
    } catch (...) {
        color = -1;
    }
    CoTaskMemFree(block);
    return color;
}

void BenchSession::PickColor(KxColorCtrl& button, int cell) {
    QTest::mouseClick(&button, Qt::LeftButton);
    KxColorPopup* popup = button.GetPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup, quortest::kWaitMs));
    const QPoint point = popup->CellRect(cell).center();
    QTest::mouseMove(popup, point);
    QTest::mouseRelease(popup, Qt::LeftButton, {}, point);
}

} // namespace benchtest
