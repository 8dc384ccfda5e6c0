// The running program on the X server, as a user meets it: the real Quor parts (main frame,
// documents and their file, workbench views, catalogue with its Equipment menu, calculator on the
// real clock) with the built modules registered into a private registry and loaded by ProgID. The
// scenarios act with the mouse on the workbench view: a part is found where it shows, by projecting
// its world position with the view's camera and confirming with the view's own pick, or by scanning
// the component's picture with the pick when the part tells no position of its own.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxPoint3D.h"
#include "framework/core/KxUIntArray.h"
#include "testsupport/AppTestSupport.h"
#include "testsupport/EquipmentParts.h"
#include "testsupport/Waits.h"
#include "workbench/app/tests/CalculatorSteps.h"
#include "workbench/app/tests/ProgramTestSupport.h"
#include "workbench/views/KxSelection.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QObject>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class KxColorCtrl;
class KxMainFrame;
class QAction;
class QApplication;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class HeldWindowWatch;
class QTimer;
class QuorApp;
class QuorDoc;
class QuorView;
class QuorViewDlg;
class QWidget;
class QWindow;

namespace benchtest {

// The catalogue's placing commands.
constexpr UINT kPowerUnitCommand = 40001;
constexpr UINT kWorkBenchCommand = 40002;
constexpr UINT kGaugeCommand = 40005;
constexpr UINT kLeverValveCommand = 40007;
constexpr UINT kReliefValveCommand = 40008;
// The 3.81-cm cylinder.
constexpr UINT kLargeCylinderCommand = 40011;
constexpr UINT kMotorCommand = 40012;
constexpr UINT kLoadDeviceCommand = 40014;
constexpr UINT kSupplyCommand = 40020;
constexpr UINT kStationCommand = 40021;
constexpr UINT kRelayCommand = 40023;
constexpr UINT kLampsCommand = 40025;

// Where the circuits are set up: the power unit on the floor left of a work bench, a gauge and a valve
// at the front of the bench's top, a cylinder at its back; and the camera's spot and distance that
// see them all from the front.
inline const KxPoint3D kUnitSpot(-750.0, 5900.0, 0.0, 1.0);
inline const KxPoint3D kTableSpot(400.0, 6000.0, 0.0, 1.0);
inline const KxPoint3D kGaugeSpot(50.0, 5850.0, 0.0, 1.0);
inline const KxPoint3D kValveSpot(400.0, 5850.0, 0.0, 1.0);
inline const KxPoint3D kCylinderSpot(300.0, 6150.0, 0.0, 1.0);
inline const KxPoint3D kOverview(-150.0, 6000.0, 0.0, 1.0);
constexpr double kOverviewDistance = 1700.0;
// The DC power supply's rocker, at its top in the supply's frame.
inline const KxPoint3D kSupplySwitchTop(-1.5, 44.5, 100.0, 0.0);
// The pushbutton station's NO and NC buttons' caps, and the pilot-lamp station's upper lens, each at
// its top in its device's frame.
inline const KxPoint3D kButtonTop(-1.0, 30.0, 59.5, 0.0);
inline const KxPoint3D kNcButtonTop(-1.0, -10.0, 59.5, 0.0);
inline const KxPoint3D kLampTop(-1.0, 30.0, 59.5, 0.0);
inline const KxPoint3D kLowerLampTop(-1.0, -10.0, 59.5, 0.0);

// The power unit's parts as its pick names them and its terminals, the lever valve's ports and lever,
// the cylinders' ports and rod, the pressure gauge's two in-line ports.
using hydraulic::kCapEndPort;
using hydraulic::kGaugePort1;
using hydraulic::kGaugePort2;
using hydraulic::kLever;
using hydraulic::kLeverA;
using hydraulic::kLeverB;
using hydraulic::kLeverP;
using hydraulic::kLeverT;
using hydraulic::kRod;
using hydraulic::kRodEndPort;
using hydraulic::kUnitAttachment;
using hydraulic::kUnitKnob;
using hydraulic::kUnitPressurePort;
using hydraulic::kUnitReturnPort;
using hydraulic::kUnitSwitch;

// The lever valve's positions, and the relief setting a power unit starts with, psi.
constexpr int kExtending = 0;
constexpr int kCentred = 1;
constexpr int kRetracting = 2;
constexpr double kDefaultSetting = 700.0;

// Counts the paints that the widgets of a window (or every widget, without a window) receive, and
// keeps what a probe read at the latest one: what that paint showed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window, std::function<double()> probe = {});
    ~PaintWatch() override;

    int Count() const { return m_count; }
    std::optional<double> Shown() const { return m_shown; }
    // Forgets what was painted so far.
    void Reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<double()> m_probe;
    int m_count = 0;
    std::optional<double> m_shown;
};

// Keeps where the latest mouse move the program received put the pointer, on the screen.
class PointerWatch : public QObject {
public:
    PointerWatch();
    ~PointerWatch() override;

    std::optional<QPoint> Latest() const { return m_latest; }
    // The window of the program that received it.
    const QWindow* Window() const { return m_window; }
    void Forget() {
        m_latest.reset();
        m_window = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<QPoint> m_latest;
    const QWindow* m_window = nullptr;
};

// The running program and what acts on it, a plain class: a test's fixture (BenchProgram) starts and
// ends it around each test, a benchmark around its runs. Its checks report as a test's do; outside a
// test, gtest reports them on its own.
class BenchSession : public apptest::PrivateFolderSet {
protected:
    // The module files registered besides the calculator, the undo manager and the knob control.
    explicit BenchSession(std::vector<std::string> modules);
    virtual ~BenchSession();
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    // Registers the modules and starts the program on the X server (skipped without one), and ends
    // it with its private folders.
    void Start();
    void Stop();
    // Runs once the modules are registered, before the program starts: for settings it reads then.
    virtual void BeforeStart() {}
    // A bench file given on the command line, as the user starts the program with one (set before the
    // start, in BeforeStart): the start's bench is then the file's, its window left as the program
    // made it.
    std::string m_startFile;
    // Ends the program as its user does, the main frame first; Stop does it when the test did not.
    void QuitProgram();
    // Runs the program's event loop as main() does, the action coming first, until the program ends
    // it or the bound passes once the action is done: its exit code, none when it still ran.
    std::optional<int> RunProgram(const std::function<void()>& action, int boundMs);
    // Quits and starts the program again, as its user does, with the settings it stored.
    void RestartProgram();

    QuorApp& App() const { return *m_app; }
    KxMainFrame& Frame() const;
    QuorDoc& Document() const;
    QuorView& View() const;
    QWidget& ViewWidget() const;

    // The standard toolbar's button of the command, and a click on it through the X server, as the
    // user's mouse makes it; false when the toolbar has no enabled button for it.
    QAction* ToolBarAction(UINT id) const;
    bool ClickToolBar(UINT id);
    // The command chosen from the menu bar as a user clicks it: the menu's title, each pop-up on the
    // way, the item. False when no enabled item holds the command or a pop-up did not open.
    bool ChooseFromMenuBar(UINT id);
    // The same up to the item, which the mouse then points at without a click: the pop-up that shows
    // it, or null when no enabled item holds the command or a pop-up did not open.
    QMenu* PointAtInMenuBar(UINT id);
    // The one process of the outside program this test started, once it shows a window whose title
    // matches the pattern (waits at most 60 s); 0 when none came.
    static pid_t ShownBy(const std::string& program, const std::string& title);
    // The command chosen from the menu bar, and the path given to the file dialog that comes up; false
    // when no dialog took it or one stayed up.
    bool ChooseFile(UINT id, const std::string& path);
    // Whatever the program still had to report of the files it was given so far is in m_user.errors:
    // a damaged file handed to it after them (as a link's click hands one over) is reported in its
    // turn, behind them. That report is taken off m_user.errors again; false when it did not come.
    bool PastEarlierReports();
    // Chooses a catalogue entry from the Equipment menu, lets it follow the mouse to the point and
    // clicks there; the component placed (the document's newest entry).
    KxCOMObject PlaceOnFloor(UINT command, QPoint at);
    // The same, dropped where the mouse shows the target's part.
    KxCOMObject PlaceOn(UINT command, const KxCOMObject& target, const KxUIntArray& part, QPoint at);

    // The work bench placed on the floor at the spot, and the height of its top.
    KxCOMObject PlaceTable(const KxPoint3D& spot);
    double TableTop(const KxCOMObject& table) const;
    // A catalogue entry dropped on the table's top at the world point (x, y).
    KxCOMObject PlaceOnTable(UINT command, const KxCOMObject& table, double x, double y);
    // A catalogue entry led onto the point and dropped there is refused, and the user told why; the
    // piece stands on nothing and still follows the mouse, until Esc takes it away. What it told.
    std::string RefusedDrop(UINT command, QPoint at);

    // The camera looks at the component as its close-up view of the kind does (1: close-up).
    void AimAt(const KxCOMObject& component, int kind = 1);
    // The camera from eye to target with that zoom, repainted.
    void Look(const KxPoint3D& eye, const KxPoint3D& target, double zoom);
    // The camera in front of a spot on the floor, a little to its right and high, as a user turns it
    // to work on what stands there.
    void LookAtFront(const KxPoint3D& spot, double distance);
    // The bench from high above its front, steep enough to see a valve's ports behind its solenoids.
    void LookFromAbove();
    // The view's picture as it is painted now.
    QImage Grab() const;
    // The meter window of a component, opened from its context menu at the point; null when the
    // menu held no Meter View or no window came.
    QuorViewDlg* OpenMeterView(QPoint at, const KxCOMObject& component);
    void Shoot(const std::string& name) const;

    // Seeing parts. A part is the pick's names after the document index ({} for the component's
    // own body, {2} for terminal 2, {3, 1} for part 1 of child 3).
    QPoint Project(const KxPoint3D& world) const;
    bool Shows(QPoint at, const KxCOMObject& component, const KxUIntArray& part) const;
    // The world point the view's pick finds at a window point.
    std::optional<KxPoint3D> WorldAt(QPoint at) const;
    // The point nearest to around, within radius pixels, where the view shows the part.
    std::optional<QPoint> FindNear(const KxCOMObject& component, const KxUIntArray& part, QPoint around,
                                   int radius = 8) const;
    // The same, but only where a click reaches the view: on the screen and under no other window of
    // the program (a small window of the bench raised over the work).
    std::optional<QPoint> FindInSight(const KxCOMObject& component, const KxUIntArray& part, QPoint around,
                                      int radius) const;
    // The first point from one point towards another, every step pixels, where the view shows the part.
    std::optional<QPoint> FindAlong(const KxCOMObject& component, const KxUIntArray& part, QPoint from,
                                    QPoint to, int step = 2) const;
    // Every part of the component that shows in the region, scanned every step pixels: for each, the
    // point nearest the middle of where it shows. Each pick draws the whole bench in selection mode,
    // which costs Mesa 22 memory per vertex: scans are kept to small regions.
    std::map<KxUIntArray, QPoint> PartsShown(const KxCOMObject& component, QRect region, int step) const;
    // While one lives, the scans (PartsShown) pick each window point once and take it again from
    // there: for scans of overlapping regions, between which nothing on the bench or the camera moves.
    class ScanPicksKept {
    public:
        explicit ScanPicksKept(const BenchSession& session) : m_session(session) { m_session.m_scanPicks.emplace(); }
        ~ScanPicksKept() { m_session.m_scanPicks.reset(); }
        ScanPicksKept(const ScanPicksKept&) = delete;
        ScanPicksKept& operator=(const ScanPicksKept&) = delete;

    private:
        const BenchSession& m_session;
    };
    // A quarter turn begun as a user turns a piece on the bench: a click on it where it shows near its
    // position, Rotate chosen from the menu bar, and the mouse pressed beside it and led a quarter
    // round its position, anticlockwise on the screen for way 1, clockwise for -1, and held there.
    // Where it is held, for the release that ends the turn; nullopt, with a failure, when the piece
    // does not show.
    std::optional<QPoint> HoldQuarterTurn(const KxCOMObject& component, double way = 1.0);
    // A point of a component's frame in the world, for a component turned about the vertical only.
    static KxPoint3D World(const KxCOMObject& component, const KxPoint3D& local);
    // Where a terminal's link point lies in the window.
    QPoint TerminalPoint(const KxCOMObject& component, int terminal) const;
    // A terminal's link point as the view shows it.
    std::optional<QPoint> FindTerminal(const KxCOMObject& component, int terminal) const;
    // The window rectangle of an upright box around a component's position: halfWidth to each side,
    // from its base up to height.
    QRect ScreenBox(const KxCOMObject& component, double halfWidth, double height) const;

    // The main window active and the view holding the keyboard, as a click on it makes them for a
    // window manager.
    void FocusView();
    // The window made the active one as the user makes it, by a click through the X server on a spot of
    // it that answers nothing else; false when it did not become active.
    bool Activate(QWidget& window);
    // Keys typed through the X server into a window (the program's or another's) once it holds the
    // keyboard, the program answering the server meanwhile; false when it never held it.
    static bool TypeInto(const std::string& window, const std::vector<std::string>& keys);
    // The left button on the view through the X server, as the user's mouse presses and lets it go,
    // the pointer moved to the point first and the keys of the modifiers held with it (let go after
    // the release): whatever a click gives the window and the view, the program and the window
    // manager give. Each has reached the program when it returns.
    void Press(QPoint at, Qt::KeyboardModifiers modifiers = {});
    void Release(QPoint at, Qt::KeyboardModifiers modifiers = {});
    // The pointer moved as PointerTo moves it, a button held or not.
    void Move(QPoint at);
    // The X server's pointer moved onto the widget's point, as the user's mouse moves it; returns once
    // the move the server reports back has reached the program, so that what follows sees the window
    // after the move. Fails the test when the move did not come back.
    void PointerTo(QWidget& widget, QPoint at);
    // A move in steps from one point to another.
    void Glide(QPoint from, QPoint to, int steps = 8);
    // A glide onto a point of the view from a little towards the view's middle, as a piece being
    // placed is brought to its spot. The whole glide keeps off the band along the edges where what
    // follows the mouse scrolls the view: a pause there on a busy machine would scroll it.
    void GlideInto(QPoint at);
    void Click(QPoint at);
    void Key(int key, Qt::KeyboardModifiers modifiers = {});
    // The modifiers' keys pressed or let go through the X server until just those are held.
    void HoldKeys(Qt::KeyboardModifiers held);
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers releaseModifiers = {});
    // The left button pressed at one point and let go at another through the X server, as the
    // user's mouse does, the pointer led there in steps with the button held; a click when the two
    // are the same. Keys of the modifiers held are pressed before the button and let go after it.
    // Each press and release has reached the program when it returns.
    void ServerDrag(QPoint from, QPoint to, int steps = 8, Qt::KeyboardModifiers held = {});
    // The left button pressed and let go through the X server with the pointer on the widget's
    // point, as the user clicks whatever is shown there; each has reached the program when it returns.
    void ServerClickOn(QWidget& widget, QPoint at);
    // Right press and release at the point, the pop-up's item of the command chosen as the user
    // clicks it; false, with a failure that says what the pop-up held, when it did not hold it.
    bool ChooseFromContextMenu(QPoint at, UINT command);
    // How a typed setting is entered: the keyboard moved on (Tab), Return, or the dialog closed with
    // Escape. Return and Escape are typed through the X server, as the user types them.
    enum class KnobEntry { tab, returnKey, escape };
    // A click on an adjust knob opens its setting dialog; the percent is typed into its edit box and
    // entered, and the dialog is closed. False when no dialog with an edit box came up or the edit
    // box did not take the setting.
    bool SetKnob(QPoint knob, int percent, KnobEntry entry = KnobEntry::tab);
    // What a knob's setting dialog shows in its edit box, the dialog opened with a click and closed
    // again; nullopt when no dialog came up.
    std::optional<std::string> KnobText(QPoint knob);
    // Runs work once a modal window is up, from the event loop that the modal window runs. A modal
    // window that no such work answers fails the test and is closed once it has stood unanswered for
    // kUnansweredModalMs, so that no modal loop outlasts the test.
    void WhenModal(std::function<void(QWidget&)> work);
    // Runs work on the first window probe finds, polled from the event loop a bounded number of
    // times; the polls end with the test, so no work outlives the locals it holds.
    void WhenSeen(std::function<QWidget*()> probe, std::function<void(QWidget&)> work);
    // Runs work on the pop-up menu that comes up, once the server shows it, as WhenSeen does.
    void WhenPopup(std::function<void(QWidget&)> work);

    // An entry of a drop-down list chosen as a user does: the list opened with a click, the entry
    // clicked.
    static void ChooseInList(QComboBox& list, int entry);
    // The push button of a window that shows the text; null when none.
    static QPushButton* Button(QWidget& window, const QString& text);

    // A hose from a free port to another port, made with the mouse: a click on the first port, the
    // end led over the bench, a click on the second. whileFollowing runs once the free end follows
    // the mouse, with the two ports' window points. The hose made (the first component's newest
    // child). A wire is led from jack to jack the same way.
    using Following = std::function<void(QPoint start, QPoint end)>;
    KxCOMObject ConnectHose(const KxCOMObject& from, int fromPort, const KxCOMObject& to, int toPort,
                            const Following& whileFollowing = {});

    // A wire from a free jack to another jack, made with the mouse: a click on the first jack, the
    // plug led over the bench, a click on the second jack, or on the plug that sits in it already,
    // on whose back the new plug then goes.
    void Wire(const KxCOMObject& from, int fromJack, const KxCOMObject& to, int toJack);
    // Where a wire's plug goes into a jack: the jack, or the top plug of the stack in it.
    std::optional<QPoint> WhereToPlug(const KxCOMObject& device, int jack) const;
    // Where a part of a component shows: near the point of the component's frame.
    std::optional<QPoint> PartNear(const KxCOMObject& component, UINT part, const KxPoint3D& local) const;

    // The text of the tip that comes once the pointer rests at the point; empty when none comes.
    QString TipAt(QPoint at);
    // What the tip at the point would say: the view's pick there and the picked component's answer,
    // as the view asks for the tip's text.
    std::string TipTextAt(QPoint at) const;
    // The camera close to a component's front terminal, on the side away from the one behind it and
    // above them, so that the terminal behind shows just beyond the front one and what sits in it.
    void LookPast(const KxCOMObject& component, int front, int behind, double zoom);
    // The points round where a terminal shows, within radius pixels, where the nearest thing under
    // the pointer (as a pick that prefers no part sees it) is part of a line, while the tip names
    // the terminal: the line stands in front of it there.
    std::vector<QPoint> NamedBehind(const KxCOMObject& line, const KxCOMObject& component, int terminal,
                                    const QString& tip, int radius);
    // The same points one by one, nearest to the terminal first, each handed to take as it is found,
    // until take answers false.
    void ForEachNamedBehind(const KxCOMObject& line, const KxCOMObject& component, int terminal,
                            const QString& tip, int radius, const std::function<bool(QPoint)>& take);
    // Whether the nearest thing under the point, as a pick that prefers no part sees it, is part of
    // the line.
    bool LineInFront(const KxCOMObject& line, QPoint at);
    // Among the points, one where the tip that comes names what tip says, and beside it, within a
    // click's shake, a point where the tip would name something else: the hand shaking as it
    // presses there would miss what the tip named. The pointer rests on the first point.
    std::optional<std::pair<QPoint, QPoint>> ShakenOff(const std::vector<QPoint>& points, const QString& tip);
    // The pointer rests where a line stands in front of a component's terminal and the tip names the
    // terminal, and the button clicks beside it where the tip would name something else, as a hand
    // shakes in a click (NamedBehind, ShakenOff); the view is shot as the tip shows. False, with a
    // failure, when no such point shows.
    bool ClickShakenBehind(const KxCOMObject& line, const KxCOMObject& component, int terminal,
                           const QString& tip, const std::string& shot);

    // A line's free end led from start by way of over and further to end, checking on the way from
    // over to further that more than changed pixels came within radius of further and left over.
    void LeadFreeEnd(QPoint start, QPoint over, QPoint further, QPoint end, int radius, int changed);

    // Where the tube of a hose between two points of the view shows: the point nearest their middle
    // on the line across them.
    std::optional<QPoint> HoseMiddle(const KxCOMObject& hose, QPoint from, QPoint to) const;
    // The line linked at a component's terminal, and the line's terminal there; empty when none.
    static KxCOMObject LinkAt(const KxCOMObject& component, int terminal, int* partnerTerminal = nullptr);

    // The lever position a lever valve's state record holds (version, window flag with the window's
    // record, position); -1 when the record cannot be had.
    static int LeverPosition(const KxCOMObject& valve);
    // A point of a lever valve's lever in the world, where it shows on the valve: a tilt moves it
    // little, so later presses look for the lever near it. Nullopt when it does not show.
    std::optional<KxPoint3D> LocateLever(const KxCOMObject& valve) const;
    // Where the pointer leads the lever to reach a position: towards the T port's side for position
    // 2, the P port's for position 0.
    QPoint LeverSide(const KxCOMObject& valve, const KxPoint3D& lever, int position) const;
    // The lever led to a side and let go with the control key held, so that it stays there.
    void TiltLever(const KxCOMObject& valve, const KxPoint3D& lever, int position);

    // "Cutaway View" chosen from the context menu on the component's body, looked for in the region
    // (by default up the component's upright axis first, then in a box around its position); the
    // window that came with the title, or null.
    QWidget* OpenCutAway(const KxCOMObject& component, const QString& title, QRect region = {});
    // The shown cut-away window whose caption is the title followed by ":" and a name; null when none.
    static QWidget* CutAwayWindow(const QString& title);
    // Fails the test unless the window lies in the main window's work area, below its menus and tool
    // bars, covers no title bar of the windows in the work area (ExpectNoTitleBarCovered) and none of
    // the view's points, where pieces the user works on show.
    void ExpectBesideTheWork(const QWidget& window, const std::vector<QPoint>& pieces) const;
    // Fails the test where the window covers the title bar, with its buttons, of a window in the main
    // window's work area (the bench's window, a close-up).
    void ExpectNoTitleBarCovered(const QWidget& window) const;
    // Where a component's position shows in the view: the foot of a piece.
    QPoint Foot(const KxCOMObject& component) const;
    // Keeps a picture of the window as "cutaway-<name>" among the test's pictures, to be looked at.
    static void KeepShot(QWidget& window, const std::string& name);
    // Whether any pixel of the picture is wanted.
    static bool HasPixel(const QImage& image, const std::function<bool(QRgb)>& wanted);
    // A chamber of a cut-away window under pressure: the pressure shades run from light blue, (200,
    // 200, 255) at no pressure, to deep blue.
    static bool Pressurised(QRgb pixel) {
        return qBlue(pixel) == 255 && qRed(pixel) == qGreen(pixel) && qRed(pixel) < 200;
    }
    // The colour of the cut-away windows' flow arrows.
    static constexpr QRgb cutAwayArrow = 0xFFF0A000;

    // Finds the unit's switch and knob on its front once (UnitControl), and keeps where they stand in
    // the world.
    void LocateSwitch(const KxCOMObject& unit);
    // One click on the located switch, with the camera turned to the unit's front for it and back.
    void ToggleSwitch(const KxCOMObject& unit);
    // The unit's relief knob set to the percent through its setting dialog, the camera turned the
    // same way: the knob is looked for where it was found before (LocateSwitch finds it too), else
    // in a scan of the unit's front, which is best done while the bench is still nearly bare (every
    // pick draws the whole bench).
    void SetUnitKnob(const KxCOMObject& unit, int percent, KnobEntry entry = KnobEntry::tab);
    // The power unit's parts as they show: the ports at their link points, the attachment below its
    // link point, the switch and the knob on the front below the ports.
    std::map<KxUIntArray, QPoint> UnitParts(const KxCOMObject& unit) const;
    // Where a control of the unit (kUnitKnob, kUnitSwitch) shows: near where the unit's layout puts
    // it, through the view's pick, else where a scan of the unit's front (UnitParts) finds it, which
    // is best done while the bench is still nearly bare (every pick draws the whole bench); nullopt
    // when it does not show.
    std::optional<QPoint> UnitControl(const KxCOMObject& unit, UINT control) const;
    std::optional<QPoint> UnitKnob(const KxCOMObject& unit) const { return UnitControl(unit, kUnitKnob); }
    // The pixels of the region that differ clearly between two pictures.
    static int ChangedPixels(const QImage& before, const QImage& after, QRect region);
    static QRect Around(QPoint at, int radius);
    // The pixels of the region, as the view shows it now, in the colour of a piece led over a place
    // where its drop would be refused.
    int TakenPixels(QRect region) const;

    // Waits on the real clock, events running, for the condition; generous by default.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = quortest::kWaitMs);
    // Runs the calculator on for a while, some fifteen cycles of its fluid and discrete-control
    // workers and at least 1.5 s of simulated time, and answers whether the state held at every step
    // of the fluid worker: holds is looked at on the worker's thread once every component has taken
    // the step, so it may read components only (they guard their own data), and any watch on the
    // steps goes on meanwhile. Fails the test, and answers false, when the calculator did not take
    // the steps within a bound on the real clock.
    bool Keeps(const std::function<bool()>& holds);
    // The same for what only the user-interface thread may read (windows, the document, pictures of
    // the view): holds is looked at before every paint any window of the program receives, so that
    // no frame drawn meanwhile goes unseen, and once more at the end.
    bool KeepsShowing(const std::function<bool()>& holds);
    // Runs read with the calculator's workers held, so that the values it reads are of one solution.
    void Paused(const std::function<void()>& read);
    // Looks at what shows while a state passes (a rod on its way), however late this thread comes:
    // act runs (a lever tilted), and at every step of the fluid worker from its start on whose state
    // satisfies at (asked on the worker's thread once every component has taken the step, so it may
    // read components only), the worker waits there while this thread runs look, until a look
    // answers true. False when none did within the bound on the real clock. Nothing that holds the
    // calculator (Paused, a save) may run in act or look.
    bool ActAndLookWhileHeld(const std::function<void()>& act, const std::function<bool()>& at,
                             const std::function<bool()>& look);
    static double Value(const KxCOMObject& component, int quantity, int terminal);
    static double Pressure(const KxCOMObject& component, int terminal) {
        return Value(component, kxPressureValue, terminal);
    }
    // What a hose's state record holds: its size and colour, the pressures the calculator solved at
    // its two ends and the bend of its tube. Version 0 when the record could not be read.
    struct HoseState {
        int32_t version = 0;
        int32_t size = -1;
        int32_t color = -1;
        double pressures[2] = {0.0, 0.0};
        KxPoint3D bend;
    };
    static HoseState ReadHose(const KxCOMObject& hose);
    // A wire's colour index, from its state block (the line's block: version, bend, colour); -1 when
    // the block cannot be read.
    static int WireColor(const KxCOMObject& wire);
    // A colour picked from a colour button's pop-up with the mouse.
    static void PickColor(KxColorCtrl& button, int cell);
    // The last child of a component: the newest hose made at one of its ports.
    static KxCOMObject LastChild(const KxCOMObject& component);
    static KxUIntArray Names(std::initializer_list<UINT> names);

    // File Save chosen from the menu, the file dialog answered with the name in the private folder;
    // then File Close and the file opened again. Reopen answers the document shown afterwards. Save
    // answers whether the file was written.
    bool Save(const std::string& name);
    QuorDoc& Reopen();

    // Last in every list of components handed to the calculator; it outlives the program.
    CalculatorSteps m_steps;
    // No question is asked; the file dialog answers the save path.
    apptest::UserAnswers m_user;
    // Where the located switches and knobs stand, by unit.
    std::map<IUnknown*, KxPoint3D> m_switches;
    std::map<IUnknown*, KxPoint3D> m_knobs;

private:
    // The view's pick at a point of a scan, taken from m_scanPicks while a ScanPicksKept lives.
    bool ScanPick(QPoint at, KxSelection& hit) const;
    // A click on an adjust knob and its setting dialog's edit box once the dialog is up; null when
    // none came.
    QLineEdit* OpenKnobDialog(QPoint knob);
    // Runs events until the calculator has run on as Keeps says or broken() answers true; false when
    // broken or when the calculator did not run on within the bound (which fails the test).
    bool RunOn(const std::function<bool()>& broken);
    // Runs work with the camera in front of the unit, and turns it back.
    void LookingAtUnit(const KxCOMObject& unit, const std::function<void()>& work);

    // Starts the program's parts on the running application, its window where the tests want it.
    void StartQuor();

    std::vector<std::string> m_modules;
    std::string m_programName = "Quor";
    std::vector<char*> m_argv{m_programName.data()};
    int m_argc = 1;
    // Watches for modal windows nothing answers.
    void GuardModalWindows();

    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<QuorApp> m_app;
    std::unique_ptr<PointerWatch> m_pointer;
    // The modifiers' keys held down through the X server.
    Qt::KeyboardModifiers m_heldKeys;
    // When and where the left button was last let go on the view.
    QElapsedTimer m_lastRelease;
    QPoint m_lastReleaseAt;
    // Owns the work waiting for a window to come (WhenModal, a context menu's item).
    std::unique_ptr<QObject> m_pending;
    std::unique_ptr<QTimer> m_modalGuard;
    // A window the hold on a bench's windows does not know of, shown while held, fails the test.
    std::unique_ptr<HeldWindowWatch> m_heldWindows;
    QPointer<QWidget> m_modalShown;
    int m_modalTicks = 0;
    // The WhenModal works waiting for their window or running.
    int m_modalWorks = 0;
    // The picks kept by window point while a ScanPicksKept lives: whether the pick hit, and its hit.
    mutable std::optional<std::map<std::pair<int, int>, std::pair<bool, KxSelection>>> m_scanPicks;
};

// A session as a test's fixture: started before each test and ended after it.
template <class Session> class SessionFixture : public ::testing::Test, public Session {
protected:
    using Session::Session;
    void SetUp() override { Session::Start(); }
    void TearDown() override { Session::Stop(); }
};

using BenchProgram = SessionFixture<BenchSession>;

} // namespace benchtest
