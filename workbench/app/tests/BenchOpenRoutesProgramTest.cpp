// A bench's file opened every way the program opens one (at the start, File > Open, a second start, a
// help page's link, a drop) over every bench that may be open then (none, the start's new bench, a
// changed bench, a bench opened from a file): each example, a bench the program saved with its
// cut-away window and a second view open, and one saved with a meter view and a knob's window open
// besides. Each shows exactly what its file holds, with no window of the bench before it and none
// before the question is answered. Over a changed bench the answers Yes, No and Cancel, Yes saving
// onto the very file being opened: the bench shown is then the one just saved, and saving it again
// keeps it. While a small window of the bench holds the keyboard, the main window's shortcuts work.
#include "workbench/app/tests/ExampleBenchProgram.h"

#include "examples/tests/ExampleBenches.h"
#include "testsupport/AppTestSupport.h"
#include "testsupport/Waits.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/QuorIds.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/views/QuorUserWndActionRules.h"
#include "workbench/views/QuorViewDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sys/stat.h>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace benchtest::bench_open_routes {
namespace {

const QString kValveTitle = "Directional Valve, 4-Way, 3-Pos., Solen.-Oper. - H429";
// The bench the program saved with the valve's cut-away window and the gauge's meter view open, and
// the states of two instruments this installation lacks.
constexpr char kSavedBench[] = QUOR_SAVED_BENCH;
constexpr char kUnkeptStates[] =
    "no instrument of this installation is \"KxScopeEmsSim.1\": its state was not "
    "kept; no instrument of this installation is \"KxCounterComSim.1\": its state "
    "was not kept";

// What the program shows of its bench: the file, whether it is changed, the equipment on it (by
// ProgID, in its order), its windows in the main window and the program's other windows that show,
// by title.
struct Shown {
    std::string path;
    bool modified = false;
    std::vector<std::string> equipment;
    int views = 0;
    std::vector<std::string> windows;
    // What the program said as the file opened.
    std::vector<std::string> said;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
    *out << shown.path << (shown.modified ? " (changed)" : "") << ", " << shown.views << " views, equipment "
         << ::testing::PrintToString(shown.equipment) << ", windows "
         << ::testing::PrintToString(shown.windows) << ", said " << ::testing::PrintToString(shown.said);
}

// The ways a file opens.
enum class Route { start, fileOpen, secondStart, helpLink, drop };
constexpr const char* kRouteNames[] = {"at the start", "File > Open", "a second start", "a help link",
                                       "a drop"};
// What is open when the file opens: nothing (as at the start), the start's new bench, a changed
// bench, a bench opened from a file.
enum class Open { nothing, newBench, changed, fromFile };
constexpr const char* kOpenNames[] = {"nothing", "the new bench", "a changed bench", "a bench from a file"};

// The files of the table: the examples, the attached bench and the bench with more windows.
size_t FileCount() {
    return examples::Examples().size() + 2;
}
std::string FileName(size_t file) {
    const size_t shipped = examples::Examples().size();
    if (file < shipped) return examples::Examples()[file].file;
    return file == shipped ? "attached" : "with-more-windows";
}

class BenchOpenRoutes : public ExampleBenchProgram {
protected:
    BenchOpenRoutes() : ExampleBenchProgram(Modules()) {}

    static std::vector<std::string> Modules() {
        std::vector<std::string> modules = ExampleModules(examples::Examples());
        modules.push_back("KxH453.so");
        return modules;
    }

    static std::string Shipped(const std::string& file) {
        return std::filesystem::canonical(ExamplesFolder() / file).string();
    }

    // The program's other windows that show: its dialogs, meter views and cut-aways.
    static std::vector<QWidget*> OtherWindows(const QWidget* main) {
        std::vector<QWidget*> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != main && window->isVisible() && window->isWindow()) windows.push_back(window);
        return windows;
    }

    Shown Showing() const {
        // What the bench left to go with the event loop has gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        Shown shown;
        const KxFrameDocument* document = Frame().GetActiveDoc();
        if (!document) return shown;
        shown.path = Document().GetPathName();
        shown.modified = Document().IsModified();
        std::vector<KxCOMObject> all;
        for (KxCOMObject component : Document().GetComponents())
            component.CollectObjects(nullptr, all);
        for (KxCOMObject& object : all)
            shown.equipment.push_back(object.GetName());
        for (KxChildFrame* frame : Frame().GetChildFrames())
            if (frame->GetActiveView() && frame->GetActiveView()->GetFrameDocument() == document &&
                !frame->isHidden())
                ++shown.views;
        for (const QWidget* window : OtherWindows(App().GetMainWnd()))
            shown.windows.push_back(window->windowTitle().toStdString());
        std::sort(shown.windows.begin(), shown.windows.end());
        return shown;
    }

    // What shows of a file opened with no bench open, as at the start.
    Shown Reference(const std::string& path) {
        const auto known = m_references.find(path);
        if (known != m_references.end()) return known->second;
        Close();
        m_user.errors.clear();
        EXPECT_NE(App().OpenDocumentFile(path.c_str()), nullptr) << path;
        Shown shown = Showing();
        shown.said = m_user.errors;
        return m_references[path] = shown;
    }

    // No bench open, as before the start opens its file.
    void Close() {
        if (!Frame().GetActiveDoc()) return;
        Document().SetModifiedFlag(FALSE);
        Frame().OnCommand(ID_FILE_CLOSE);
        ASSERT_EQ(Frame().GetActiveDoc(), nullptr);
    }

    // Every close-up window shows a piece of the bench open. Every small window of the bench (its
    // close-ups, cut-aways and setting windows) is a tool window of the main window, transient for it,
    // and shows in front of it.
    void ExpectSmallWindowsOfTheBench() {
        QApplication::processEvents();
        std::vector<KxCOMObject> all;
        for (KxCOMObject component : Document().GetComponents())
            component.CollectObjects(nullptr, all);
        for (const auto& window : Frame().GetCloseUpWindows()) {
            QWidget* widget = window->GetWindow();
            if (!widget || !widget->isVisible()) continue;
            EXPECT_NE(std::find(all.begin(), all.end(), window->GetComponent()), all.end())
                << widget->windowTitle().toStdString() << " shows no piece of the bench";
        }
        QWidget* main = App().GetMainWnd();
        for (QWidget* widget : OtherWindows(main)) {
            const std::string title = widget->windowTitle().toStdString();
            EXPECT_EQ(widget->windowType(), Qt::Tool) << title;
            EXPECT_TRUE(widget->windowHandle() &&
                        widget->windowHandle()->transientParent() == main->windowHandle())
                << title << " is not transient for the main window";
            EXPECT_TRUE(InFront(*widget, *main)) << title << " is behind the main window";
        }
    }

    // The attached bench opened, a second view and the power unit's knob window opened on it, saved
    // under a name of its own.
    std::string SaveBenchWithWindows() {
        const std::string path = (m_folder / "windows.qrf").string();
        EXPECT_NE(App().OpenDocumentFile(kSavedBench), nullptr);
        Frame().OnCommand(ID_WINDOW_NEW);
        Frame().GetActiveChild()->showMaximized();
        FocusView();
        const KxCOMObject unit = Find("KxH414");
        EXPECT_TRUE(unit.GetUnknown());
        AimAt(unit);
        const std::optional<QPoint> knob = UnitKnob(unit);
        EXPECT_TRUE(knob) << "the unit's knob does not show";
        const size_t before = OtherWindows(App().GetMainWnd()).size();
        if (knob) Click(*knob);
        EXPECT_TRUE(WaitFor([&] { return OtherWindows(App().GetMainWnd()).size() > before; }))
            << "the knob's window did not open";
        m_user.savePath = path;
        Frame().OnCommand(ID_FILE_SAVE_AS);
        return path;
    }

    // The file of that row, made when it is the bench with more windows.
    std::string File(size_t file) {
        const size_t shipped = examples::Examples().size();
        if (file < shipped) return Shipped(examples::Examples()[file].file);
        if (file == shipped) return kSavedBench;
        return SaveBenchWithWindows();
    }

    void Prepare(Open open) {
        m_user.answer = QuorDocSite::answerNo;
        switch (open) {
        case Open::nothing:
            return Close();
        case Open::newBench:
        case Open::changed:
            Close();
            App().OnFileNew();
            ASSERT_NE(Frame().GetActiveDoc(), nullptr);
            if (open == Open::changed) Document().SetModifiedFlag();
            return;
        case Open::fromFile:
            // The bench the row before opened, when it was one from a file.
            if (Frame().GetActiveDoc() && Document().HasOwnFile()) {
                Document().SetModifiedFlag(FALSE);
                return;
            }
            Close();
            ASSERT_NE(App().OpenDocumentFile(Shipped("motor-tachometer.qrf").c_str()), nullptr);
            return;
        }
    }

    // The file opened that way over that kind of bench, checked against what it shows opened at the
    // start. While the question about a changed bench is asked, nothing of the file shows.
    void OpenThatWay(Route route, Open state, size_t row) {
        const std::string file = File(row);
        const Shown reference = Reference(file);
        const size_t shipped = examples::Examples().size();
        if (row == shipped) {
            // The attached bench shows the valve's cut-away window and the gauge's meter view, and
            // holds the states of two instruments this installation lacks, which are applied as it
            // is adopted and so named.
            EXPECT_EQ(reference.views, 1) << ::testing::PrintToString(reference);
            ASSERT_EQ(reference.windows.size(), 2u) << ::testing::PrintToString(reference);
            EXPECT_EQ(reference.windows.front().rfind(kValveTitle.toStdString() + ":", 0), 0u)
                << reference.windows.front();
            EXPECT_EQ(reference.windows.back().rfind("Pressure Gauge - H453:", 0), 0u)
                << reference.windows.back();
            EXPECT_EQ(reference.said,
                      std::vector<std::string>{std::string(kSavedBench) + ": " + kUnkeptStates});
        } else if (row > shipped) {
            // The one saved from it: a second view and the power unit's knob window besides, and no
            // instrument's state (saved again without them).
            EXPECT_EQ(reference.views, 2) << ::testing::PrintToString(reference);
            EXPECT_EQ(reference.windows.size(), 3u) << ::testing::PrintToString(reference);
            EXPECT_TRUE(reference.said.empty()) << ::testing::PrintToString(reference);
        } else {
            // The examples hold no instrument's state.
            EXPECT_TRUE(reference.said.empty()) << ::testing::PrintToString(reference);
        }
        ASSERT_NO_FATAL_FAILURE(Prepare(state));
        m_user.errors.clear();
        m_user.questions.clear();
        std::vector<std::string> shownWhileAsked;
        m_user.whileAsked = [&] {
            for (QWidget* window : OtherWindows(App().GetMainWnd()))
                shownWhileAsked.push_back(window->windowTitle().toStdString());
        };
        EXPECT_TRUE(OpenBy(route, file));
        m_user.whileAsked = {};
        EXPECT_EQ(m_user.questions.size(), state == Open::changed ? 1u : 0u);
        EXPECT_TRUE(shownWhileAsked.empty()) << ::testing::PrintToString(shownWhileAsked);
        Shown shown = Showing();
        shown.said = m_user.errors;
        EXPECT_EQ(shown, reference);
        ExpectSmallWindowsOfTheBench();
    }

    // Opens the file that way; returns once the program has taken it.
    bool OpenBy(Route route, const std::string& path) {
        switch (route) {
        case Route::start:
            return App().OpenDocumentFile(path.c_str()) != nullptr;
        case Route::fileOpen:
            if (!ChooseFile(ID_FILE_OPEN, path)) return false;
            break;
        case Route::secondStart:
            // What the running program does with the file a second start hands it.
            if (!App().TakeHandedDocument(path)) return false;
            break;
        case Route::helpLink:
            // What a help page's link to a bench asks of the program.
            App().OpenDocumentFileWhenFree(path);
            break;
        case Route::drop:
            Frame().OnDropFiles({path});
            break;
        }
        return WaitFor([&] { return Frame().GetActiveDoc() && Document().GetPathName() == path; });
    }

    // The first piece of the ProgID on the bench deleted as the user deletes it: a click on it, then
    // the Delete key.
    void Delete(const std::string& progId) {
        const KxCOMObject piece = Find(progId);
        ASSERT_TRUE(piece.GetUnknown()) << progId << " is not on the bench";
        const std::optional<QPoint> body = FindNear(piece, Names({}), Foot(piece));
        ASSERT_TRUE(body) << progId << " does not show";
        Click(*body);
        Key(Qt::Key_Delete);
        ASSERT_FALSE(Find(progId).GetUnknown()) << progId << " was not deleted";
    }

    std::map<std::string, Shown> m_references;
};

// One test a way, a kind of bench open and a file, each in a program of its own.
struct RouteCase {
    Route route;
    Open open;
};
constexpr RouteCase kRouteCases[] = {
    {Route::start, Open::nothing},        {Route::fileOpen, Open::newBench},
    {Route::fileOpen, Open::changed},     {Route::fileOpen, Open::fromFile},
    {Route::secondStart, Open::newBench}, {Route::secondStart, Open::changed},
    {Route::secondStart, Open::fromFile}, {Route::helpLink, Open::newBench},
    {Route::helpLink, Open::changed},     {Route::drop, Open::newBench},
    {Route::drop, Open::fromFile},
};

class BenchOpenRoute : public BenchOpenRoutes,
                       public ::testing::WithParamInterface<std::tuple<RouteCase, size_t>> {};

TEST_P(BenchOpenRoute, ShowsExactlyWhatTheFileHolds) {
    const auto& [how, file] = GetParam();
    OpenThatWay(how.route, how.open, file);
}

std::string RouteCaseName(const ::testing::TestParamInfo<std::tuple<RouteCase, size_t>>& info) {
    constexpr const char* kRoutes[] = {"Start", "FileOpen", "SecondStart", "HelpLink", "Drop"};
    constexpr const char* kOpen[] = {"", "OverNew", "OverChanged", "OverFromFile"};
    const auto& [how, file] = info.param;
    std::string name =
        std::string(kRoutes[static_cast<int>(how.route)]) + kOpen[static_cast<int>(how.open)] + "_";
    for (const char c : FileName(file))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Every, BenchOpenRoute,
                         ::testing::Combine(::testing::ValuesIn(kRouteCases),
                                            ::testing::Range(size_t{0}, FileCount())),
                         RouteCaseName);

// The program started with an example on its command line, which holds no window placement, as a
// trainee starts it: the bench's window opens with the same size and state as when the same file is
// then opened with File > Open, its share of the work area the user sees, though the work area had
// not its size yet as the file was read at the start.
class BenchOpenedAtTheStart : public BenchOpenRoutes {
protected:
    void BeforeStart() override { m_startFile = Shipped(kStartExample); }

    static constexpr char kStartExample[] = "lever-valve-cylinder.qrf";

    struct Opened {
        QRect frame;
        QSize view;
        bool maximised = false;
        bool minimised = false;
        bool operator==(const Opened&) const = default;
    };
    friend void PrintTo(const Opened& opened, std::ostream* out) {
        *out << opened.frame.width() << " x " << opened.frame.height() << " at (" << opened.frame.x() << ", "
             << opened.frame.y() << "), view " << opened.view.width() << " x " << opened.view.height()
             << (opened.maximised ? ", maximised" : "") << (opened.minimised ? ", minimised" : "");
    }

    std::optional<Opened> BenchWindow() const {
        QApplication::processEvents();
        KxChildFrame* frame = Frame().GetActiveChild();
        if (!frame || !frame->GetActiveView() || !frame->isVisible()) return std::nullopt;
        return Opened{frame->geometry(), frame->widget() ? frame->widget()->size() : QSize(),
                      frame->isMaximized(), frame->isMinimized()};
    }
};

TEST_F(BenchOpenedAtTheStart, TheBenchsWindowOpensAsFileOpenOpensIt) {
    const std::string file = Shipped(kStartExample);
    ASSERT_EQ(Document().GetPathName(), file) << "the command line's bench did not open";
    const std::optional<Opened> atTheStart = BenchWindow();
    ASSERT_TRUE(atTheStart) << "no window shows the bench";
    const QSize area = Frame().GetMdiArea()->viewport()->size();
    EXPECT_LE(atTheStart->frame.width(), area.width()) << "wider than the work area";
    ASSERT_NO_FATAL_FAILURE(Close());
    ASSERT_TRUE(OpenBy(Route::fileOpen, file));
    const std::optional<Opened> byFileOpen = BenchWindow();
    ASSERT_TRUE(byFileOpen) << "no window shows the bench";
    EXPECT_EQ(*atTheStart, *byFileOpen);
}

// The titles of the windows that show while it watches, a moment's show included; tooltips and
// popups aside.
class WindowsShown final : public QObject {
public:
    WindowsShown() { QCoreApplication::instance()->installEventFilter(this); }
    ~WindowsShown() override { QCoreApplication::instance()->removeEventFilter(this); }
    WindowsShown(const WindowsShown&) = delete;
    WindowsShown& operator=(const WindowsShown&) = delete;

    std::vector<std::string> titles;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Show || !object->isWidgetType()) return false;
        const auto* widget = static_cast<const QWidget*>(object);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && type != Qt::ToolTip && type != Qt::Popup)
            titles.push_back(widget->windowTitle().toStdString());
        return false;
    }
};

// A file opened over a changed bench is read whole before the question, its cut-away, meter view and
// knob window with it: none of them shows even for a moment, and with Cancel nothing of the file has
// shown at all.
TEST_F(BenchOpenRoutes, NoWindowOfAFileShowsWhileItIsChecked) {
    const std::string file = SaveBenchWithWindows();
    ASSERT_EQ(Reference(file).windows.size(), 3u) << "the file holds three windows that show";
    ASSERT_NO_FATAL_FAILURE(Prepare(Open::changed));
    m_user.answer = QuorDocSite::answerCancel;
    m_user.questions.clear();
    m_user.errors.clear();
    const WindowsShown shown;
    App().OpenDocumentFile(file.c_str());
    QApplication::processEvents();
    EXPECT_EQ(m_user.questions.size(), 1u);
    EXPECT_TRUE(Document().IsModified() && Document().GetPathName().empty()) << "the changed bench went";
    EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
    EXPECT_TRUE(shown.titles.empty()) << ::testing::PrintToString(shown.titles);
}

// A changed bench open from one file, another file opened with File > Open, each answer to whether
// to save the changes. Cancel keeps the changed bench as it was; No shows the other file as its file
// holds it; Yes saves the bench, over its own file or onto the very file being opened, and what shows
// is that file as the disk holds it after the save. Saved onto the file being opened, the bench shown
// is the one just saved, unchanged, and a change to it saved with File > Save is what the file then
// holds.
TEST_F(BenchOpenRoutes, TheAnswerDecidesWhatShowsAndASaveOntoTheFileOpenedShowsWhatWasSaved) {
    const std::string a = (m_folder / "a.qrf").string();
    const std::string b = (m_folder / "b.qrf").string();
    const auto restore = [&] {
        for (const auto& [copy, shipped] :
             {std::pair{a, "self-holding-relay.qrf"}, std::pair{b, "sequence-valve.qrf"}}) {
            std::filesystem::remove(copy);
            std::filesystem::copy_file(Shipped(shipped), copy,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    };
    restore();
    const Shown other = Reference(b);
    // Yes saves the bench into its own file; one that may not be written there is offered Save As,
    // which may choose the file being opened.
    struct Case {
        const char* what;
        QuorDocSite::SaveAnswer answer;
        std::string saveTo;
        bool readOnly;
    };
    const Case cases[] = {
        {"Cancel", QuorDocSite::answerCancel, "", false},
        {"No", QuorDocSite::answerNo, "", false},
        {"Yes, saved over its own file", QuorDocSite::answerYes, a, false},
        {"Yes, its own file read-only, saved onto the file being opened", QuorDocSite::answerYes, b, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        ASSERT_NO_FATAL_FAILURE(Close());
        ASSERT_TRUE(OpenBy(Route::fileOpen, a));
        Frame().GetActiveChild()->showMaximized();
        FocusView();
        ASSERT_NO_FATAL_FAILURE(Delete("KxH474"));
        const Shown changed = Showing();
        ASSERT_TRUE(changed.modified);
        m_user.questions.clear();
        m_user.errors.clear();
        m_user.answer = c.answer;
        m_user.savePath = c.saveTo;
        m_user.elsewhere.clear();
        m_user.elsewhereAnswer = QuorDocSite::answerYes;
        if (c.readOnly) ASSERT_EQ(::chmod(a.c_str(), 0444), 0);
        ASSERT_TRUE(ChooseFile(ID_FILE_OPEN, b));
        QApplication::processEvents();
        EXPECT_EQ(m_user.questions, std::vector<std::string>{"a.qrf"});
        EXPECT_EQ(m_user.elsewhere.size(), c.readOnly ? 1u : 0u);
        EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
        Shown expected = other;
        if (c.answer == QuorDocSite::answerCancel) expected = changed;
        if (c.saveTo == b) {
            expected = changed;
            expected.path = b;
            expected.modified = false;
        }
        EXPECT_EQ(Showing(), expected);
        ExpectSmallWindowsOfTheBench();
        if (c.saveTo == a) {
            Shown saved = changed;
            saved.modified = false;
            m_references.erase(a);
            EXPECT_EQ(Reference(a), saved) << "the bench was not saved over its own file";
        }
        if (c.saveTo != b) continue;

        // The bench shown is what b holds now: changed again and saved, b holds that.
        ASSERT_NO_FATAL_FAILURE(Delete("KxH468"));
        Shown saved = Showing();
        Frame().OnCommand(ID_FILE_SAVE);
        EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
        saved.modified = false;
        m_references.erase(b);
        EXPECT_EQ(Reference(b), saved) << "the save did not keep the bench shown";
    }
}

// A changed bench with its small windows open, and a file handed to the program by a second start or
// a help page's link: the program comes forward and asks about the changes, and the answer Cancel keeps
// the bench, its small windows still in front of the main window.
TEST_F(BenchOpenRoutes, ABenchsSmallWindowsStayInFrontOfTheMainWindowBroughtForwardForAFileCancelled) {
    ASSERT_NE(App().OpenDocumentFile(kSavedBench), nullptr);
    ASSERT_EQ(OtherWindows(App().GetMainWnd()).size(), 2u) << "the cut-away and the meter view";
    m_user.answer = QuorDocSite::answerCancel;
    for (const Route route : {Route::secondStart, Route::helpLink}) {
        SCOPED_TRACE(kRouteNames[static_cast<int>(route)]);
        Document().SetModifiedFlag();
        const size_t asked = m_user.questions.size();
        const std::string other = Shipped("motor-tachometer.qrf");
        if (route == Route::secondStart)
            ASSERT_TRUE(App().TakeHandedDocument(other));
        else
            App().OpenDocumentFileWhenFree(other);
        ASSERT_TRUE(WaitFor([&] { return m_user.questions.size() > asked; })) << "no question came";
        EXPECT_EQ(Document().GetPathName(), kSavedBench);
        EXPECT_EQ(OtherWindows(App().GetMainWnd()).size(), 2u);
        ExpectSmallWindowsOfTheBench();
    }
}

// The bench opened from a file with its cut-away and meter view, and the power unit's knob window
// opened: while any of them holds the keyboard, the main window's shortcuts do what they do there.
// Ctrl+S saves the changed bench, Ctrl+O asks for a file, a bench view's Delete deletes its selected
// piece and Ctrl+Z brings it back. Backspace and Ctrl+Z in the knob window's number box are the box's
// own: its text comes back, the bench stays as it was. Every key goes through the X server.
TEST_F(BenchOpenRoutes, TheMainWindowsShortcutsWorkWhileASmallWindowOfTheBenchHoldsTheKeyboard) {
    const std::string path = (m_folder / "keys.qrf").string();
    std::filesystem::copy_file(kSavedBench, path);
    ASSERT_NE(App().OpenDocumentFile(path.c_str()), nullptr);
    const std::vector<QWidget*> benchWindows = OtherWindows(App().GetMainWnd());
    ASSERT_EQ(benchWindows.size(), 2u) << "the cut-away and the meter view";
    const KxCOMObject unit = Find("KxH414");
    ASSERT_TRUE(unit.GetUnknown());
    AimAt(unit);
    const std::optional<QPoint> knob = UnitKnob(unit);
    ASSERT_TRUE(knob) << "the unit's knob does not show";
    Click(*knob);
    QWidget* knobWindow = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* window : OtherWindows(App().GetMainWnd()))
            if (window->findChild<QLineEdit*>()) knobWindow = window;
        return knobWindow != nullptr;
    })) << "the knob's window did not open";
    const auto press = [](const std::string& key) { apptest::Output("xdotool key " + key); };
    // The window given the keyboard with the user's click at its corner, clear of a 3-D view's own
    // window; the knob window's on its box.
    const auto takeKeyboard = [&](QWidget& window, QWidget& at) {
        // On top of the others, which may cover the point.
        window.raise();
        QGuiApplication::sync();
        ServerClickOn(at, QPoint(std::min(at.width() / 2, 2), std::min(at.height() / 2, 2)));
        return WaitFor([&] { return QApplication::activeWindow() == &window; });
    };
    // The unit, once its window has had its turn.
    constexpr char kPiece[] = "KxH414";
    for (QWidget* window : {knobWindow, benchWindows[0], benchWindows[1]}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        QLineEdit* box = window->findChild<QLineEdit*>();
        ASSERT_TRUE(takeKeyboard(*window, box ? static_cast<QWidget&>(*box) : *window))
            << "the window did not take the keyboard";
        Document().SetModifiedFlag();
        press("ctrl+s");
        EXPECT_TRUE(WaitFor([&] { return !Document().IsModified(); })) << "Ctrl+S did not save the bench";
        bool asked = false;
        WhenModal([&](QWidget& dialog) {
            asked = qobject_cast<QFileDialog*>(&dialog) != nullptr;
            dialog.close();
        });
        press("ctrl+o");
        EXPECT_TRUE(WaitFor([&] { return asked && !QApplication::activeModalWidget(); }))
            << "Ctrl+O asked for no file";
        if (box) {
            const QString before = box->text();
            const size_t pieces = Document().GetComponents().size();
            press("End");
            press("BackSpace");
            ASSERT_TRUE(WaitFor([&] { return box->text() != before; })) << "Backspace was not the box's";
            press("ctrl+z");
            EXPECT_TRUE(WaitFor([&] { return box->text() == before; })) << "Ctrl+Z was not the box's";
            EXPECT_EQ(Document().GetComponents().size(), pieces) << "Ctrl+Z in the box undid on the bench";
            continue;
        }
        // The unit selected in the bench view, deleted with Delete and brought back with Ctrl+Z.
        const KxCOMObject piece = Find(kPiece);
        ASSERT_TRUE(piece.GetUnknown());
        // The window just raised may lie over the unit's foot.
        const std::optional<QPoint> body = FindInSight(piece, Names({}), Foot(piece), 60);
        ASSERT_TRUE(body) << "the unit does not show clear of the bench's windows";
        Click(*body);
        ASSERT_TRUE(takeKeyboard(*window, *window));
        press("Delete");
        EXPECT_TRUE(WaitFor([&] { return !Find(kPiece).GetUnknown(); })) << "Delete deleted nothing";
        press("ctrl+z");
        EXPECT_TRUE(WaitFor([&] { return Find(kPiece).GetUnknown() != nullptr; }))
            << "Ctrl+Z did not bring the unit back";
    }
}

} // namespace
} // namespace benchtest::bench_open_routes
