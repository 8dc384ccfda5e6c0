// The example benches that ship beside the help pages, in the running program: each opened with File >
// Open from the shipped folder shows its equipment in the default view, and the solenoid valve's
// bench runs as its help page says, with the unit's and the supply's switches and the pushbuttons
// worked with the mouse. A help page's link to an example and a second start given a bench open it
// in the running program, as File > Open does.
#include "workbench/app/tests/ExampleBenchProgram.h"

#include "examples/tests/ExampleBenches.h"
#include "examples/tests/ExampleParts.h"
#include "framework/app/KxApp.h"
#include "framework/app/KxHelpWindow.h"
#include "framework/app/tests/HelpProcessWatch.h"
#include "framework/app/tests/UrlCatcher.h"
#include "testsupport/OutOfSight.h"
#include "testsupport/Waits.h"
#include "testsupport/XWindowSupport.h"
#include "testsupport/valves/SpoolRecord.h"
#include "workbench/QuorIds.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/views/KxGLWidget.h"
#include "workbench/views/QuorUserWndActionRules.h"

#include <QApplication>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace benchtest::bench_examples {
namespace {

// The display lists and textures that the program's windows share, counted by name with a context of
// their space current: the space outlives every window, so what a closed bench left in it stays.
struct SharedGLObjects {
    int lists = -1;
    int textures = -1;
};

SharedGLObjects CountSharedGLObjects() {
    // Far above the names a few benches take.
    constexpr GLuint kNames = 1u << 16;
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared) return {};
    QOffscreenSurface surface;
    surface.setFormat(shared->format());
    surface.create();
    QOpenGLContext context;
    context.setShareContext(shared);
    context.setFormat(shared->format());
    if (!context.create() || !context.makeCurrent(&surface)) return {};
    SharedGLObjects counted{0, 0};
    for (GLuint name = 1; name < kNames; ++name) {
        counted.lists += glIsList(name) ? 1 : 0;
        counted.textures += glIsTexture(name) ? 1 : 0;
    }
    context.doneCurrent();
    return counted;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOR_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUOR_ADDRESS_SANITIZER 1
#endif

#ifdef QUOR_ADDRESS_SANITIZER
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// The memory the program keeps, in bytes; 0 when it cannot be read: the heap it has allocated and not
// freed. Resident memory is no measure of it: the allocator keeps freed pages and opens arenas for
// the threads as they come, and the GL library maps its caches, each a step of megabytes that has
// nothing to do with what the benches left. The sanitizer build holds every freed block back (up to
// its quarantine's 256 MB), so there its own count of the allocated heap is read.
long KeptBytes() {
#ifdef QUOR_ADDRESS_SANITIZER
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<long>(heap.uordblks + heap.hblkhd);
#endif
}

// The widgets that are there once the deletions the event loop owes have run.
int LiveWidgets() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return static_cast<int>(QApplication::allWidgets().size());
}

class BenchExamples : public ExampleBenchProgram {
protected:
    BenchExamples() : ExampleBenchProgram(ExampleModules(examples::Examples())) {}

    static std::string Shipped(const std::string& file) {
        return std::filesystem::canonical(ExamplesFolder() / file).string();
    }
    static QUrl HelpPage(const std::filesystem::path& page) {
        return QUrl::fromLocalFile(QString::fromStdString(page.string()));
    }
    // The page shown in a help window, as the help program shows it, and the first link on it that
    // reads the text clicked through the X server, as its reader clicks it; false when the page shows
    // no such link.
    bool ClickHelpLink(const QUrl& page, const QString& text) {
        KxHelpWindow* window = KxShowHelpWindow(page);
        if (!window || !QTest::qWaitForWindowExposed(window, quortest::kWaitMs)) return false;
        QTextBrowser& browser = *window->Browser();
        for (QTextCursor found = browser.document()->find(text); !found.isNull();
             found = browser.document()->find(text, found)) {
            QTextCursor inside(browser.document());
            inside.setPosition(found.selectionStart() + 1);
            browser.setTextCursor(inside);
            browser.ensureCursorVisible();
            const QPoint at = browser.cursorRect(inside).center();
            if (browser.anchorAt(at).isEmpty()) continue;
            PointerTo(*browser.viewport(), at);
            apptest::Output("xdotool click 1");
            return true;
        }
        return false;
    }
    // The page shown by the help program, as the program asks for it, and its links followed with the
    // keyboard in its window: the count of Tabs from the page's top reaches the link, Return follows it.
    bool FollowHelpLinkWithKeys(const QUrl& page, int tabs) {
        // A new window, whose keyboard starts at the page's top.
        apptest::EndHelp();
        KxShowHelpPage(page);
        if (!apptest::HelpShows(page, m_helpRequestsSeen)) return false;
        const std::vector<std::string> shown =
            apptest::WaitForWindows(static_cast<pid_t>(KxHelpProcess::Find()->ProcessId()), "^Quor Help$", 1);
        std::vector<std::string> keys(static_cast<size_t>(tabs), "Tab");
        keys.push_back("Return");
        return shown.size() == 1 && TypeInto(shown.front(), keys);
    }

    // Whatever the links followed so far were to bring has come: the help program says it shows a
    // page asked for after them (it tells what it shows in the order things happened), and the
    // program reports a file handed to it after them (PastEarlierReports).
    bool PastTheLinksFollowed(const std::filesystem::path& page) {
        KxShowHelpPage(HelpPage(page));
        return apptest::HelpShows(HelpPage(page), m_helpRequestsSeen) && PastEarlierReports();
    }

    // The program started a second time with a shipped bench by its full path: its exit code once it
    // ended, the running program answering meanwhile (-1 when it did not end in 30 s), and what it
    // said on its error output.
    struct Ended {
        int code = -1;
        std::string said;
    };
    Ended SecondStart(const std::string& file) {
        const std::filesystem::path said = m_folder / ("second" + std::to_string(++m_secondStarts) + ".err");
        const pid_t second = apptest::StartProgram(apptest::BinFolder() / "Quor", {Shipped(file)}, said);
        EXPECT_GT(second, 0);
        Ended ended;
        WaitFor([&] { return (ended.code = apptest::WaitForExit(second, 0)) != -1; });
        if (ended.code == -1) apptest::EndProgram(second);
        ended.said = apptest::FileText(said);
        return ended;
    }
    // The shipped bench is the one open, within 30 s.
    bool Opens(const std::string& file) {
        return WaitFor([&] { return Frame().GetActiveChild() && Document().GetPathName() == Shipped(file); });
    }
    // The bench stays the one open, in its window, for a while.
    bool Stays(const QuorDoc* bench) {
        return KeepsShowing([&] { return Frame().GetActiveChild() && &Document() == bench; });
    }
    // Where the view shows the body of the bench's component of that ProgID.
    std::optional<QPoint> BodyOf(const std::string& progId) {
        const KxCOMObject component = Find(progId);
        return FindNear(component, Names({}), Foot(component));
    }

    // The desktop, which must not be asked to open a bench.
    apptest::UrlCatcher m_desktop;
    int m_secondStarts = 0;
    // The help requests looked at so far.
    int m_helpRequestsSeen = 0;
};

// Opened from File > Open one after the other, each bench comes up in a window of its own and stands
// whole in the default view: every equipment's place is inside the window, clear of its edges.
TEST_F(BenchExamples, EachExampleOpensWithItsEquipmentInTheDefaultView) {
    for (const examples::Example& example : examples::Examples()) {
        SCOPED_TRACE(example.file);
        ASSERT_TRUE(OpenExample(example.file));
        EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
        const QRect inside = ViewWidget().rect().adjusted(20, 20, -20, -20);
        const std::vector<KxCOMObject> equipment = Equipment();
        EXPECT_GE(equipment.size(), 4u);
        for (KxCOMObject component : equipment) {
            KxCOMObject parent;
            component.GetParent(parent);
            // On the floor the unit shows its ports, where the hoses start; what stands on the bench
            // or on another equipment shows where it stands.
            std::vector<KxPoint3D> shown;
            if (component.GetName() == "KxH414") {
                for (int port : {examples::kUnitReturnPort, examples::kUnitPressurePort}) {
                    KxPoint3D at;
                    component.GetTerminalWorldPosition(port, at);
                    shown.push_back(at);
                }
            } else if (parent.GetUnknown()) {
                KxPoint3D at;
                component.GetWorldPosition(at);
                shown.push_back(at);
            }
            for (const KxPoint3D& at : shown)
                EXPECT_TRUE(inside.contains(Project(at))) << component.GetName() << " stands off the view";
        }
        Shoot(std::string("example-") + example.file);
    }
}

// Every example's power unit stands clear of the work bench: in the starting view nothing of the bench
// stands in front of the unit's front, from its ports down to its base, and its relief knob and its
// switch show there, where a click reaches them.
// One example a program, so that the scans of the fronts run side by side: each example with a power
// unit.
class BenchExamplesEach : public BenchExamples, public ::testing::WithParamInterface<size_t> {};

std::vector<size_t> ExamplesWithAPowerUnit() {
    std::vector<size_t> chosen;
    for (size_t i = 0; i < examples::Examples().size(); ++i)
        for (const char* module : examples::Examples()[i].modules)
            if (std::string(module) == "KxH414.so") chosen.push_back(i);
    return chosen;
}

TEST_P(BenchExamplesEach, ItsPowerUnitShowsItsFrontWholeInTheStartingView) {
    constexpr int kScanStep = 5;
    const examples::Example& example = examples::Examples()[GetParam()];
    SCOPED_TRACE(example.file);
    ASSERT_TRUE(OpenExample(example.file));
    KxCOMObject unit = Find("KxH414");
    ASSERT_TRUE(unit.GetUnknown()) << "no power unit";
    KxPoint3D base;
    unit.GetWorldPosition(base);
    const QRect front =
        QRect(TerminalPoint(unit, kUnitReturnPort), TerminalPoint(unit, kUnitPressurePort))
            .normalized()
            .united(QRect(Project(base), QSize(1, 1)));
    // The unit's scan (UnitParts) covers this one's points: each is picked once.
    const ScanPicksKept picksKept(*this);
    // The bench's own body, not the hoses its equipment leads to the unit's ports.
    EXPECT_FALSE(PartsShown(Find("KxH411"), front, kScanStep).contains(Names({})))
        << "the bench hides the unit's front";
    const std::map<KxUIntArray, QPoint> parts = UnitParts(unit);
    for (const UINT control : {static_cast<UINT>(kUnitKnob), static_cast<UINT>(kUnitSwitch)})
        EXPECT_TRUE(parts.contains(Names({control}))) << "the unit's part " << control << " does not show";
}

INSTANTIATE_TEST_SUITE_P(Examples, BenchExamplesEach, ::testing::ValuesIn(ExamplesWithAPowerUnit()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name;
                             for (const char c : std::string(examples::Examples()[info.param].file))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Every example's hoses show as the arches they are in the starting view. A hose between two ports that
// face up arches in the upright plane through its ends; where the ends stand one behind the other as
// the view looks, it looks along that plane and the arch shows edge on, a thin upright needle rising
// from the near port.
TEST_F(BenchExamples, EachExamplesHosesShowTheirArchesInTheStartingView) {
    // Some three times what the hose is thick there: a loop narrower than that reads as a line.
    constexpr int kArchShows = 20;
    size_t checked = 0;
    for (const examples::Example& example : examples::Examples()) {
        SCOPED_TRACE(example.file);
        ASSERT_TRUE(OpenExample(example.file));
        // Each hose's two ends, found from the ports it is in, by the ports' names.
        std::map<IUnknown*, std::vector<std::pair<QPoint, std::string>>> hoses;
        for (KxCOMObject component : Equipment()) {
            const int parts = component.GetPartCount();
            for (int part = 1; part <= parts; ++part) {
                component.SetActivePart(part);
                KxCOMObject line;
                int end = 0, kind = 0;
                component.GetTerminalLink(line, end, kind);
                if (!line.GetUnknown() || line.GetName() != "KxH495Hose") continue;
                KxPoint3D at;
                component.GetTerminalWorldPosition(part, at);
                std::string name;
                component.GetTerminalName(part, name);
                hoses[line.GetUnknown()].emplace_back(Project(at), component.GetName() + " " + name);
            }
            component.SetActivePart(0);
        }
        checked += hoses.size();
        for (const auto& [hose, ends] : hoses) {
            ASSERT_EQ(ends.size(), 2u) << ends.front().second;
            EXPECT_GE(std::abs(ends[0].first.x() - ends[1].first.x()), kArchShows)
                << "the hose from " << ends[0].second << " to " << ends[1].second << " stands edge on";
        }
    }
    EXPECT_GT(checked, 0u) << "no hose found on any bench";
}

// The document commands keep working from the menu bar while benches are closed and opened in turn,
// each with the bench in front of it: Close with no bench left, Open of a shipped bench or of a copy
// saved a round before, Save As to a new copy through the save dialog, Save to the copy's file, Open
// over an open bench, and at the end Exit.
TEST_F(BenchExamples, TheFileCommandsKeepWorkingAsBenchesCloseAndOpenInTurn) {
    const std::string shipped = "lever-valve-cylinder.qrf";
    const std::size_t components = [&] {
        EXPECT_TRUE(OpenExample(shipped));
        return Equipment().size();
    }();
    ASSERT_GT(components, 0u);
    m_user.fileDialog = true;
    std::string copy;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_CLOSE)) << "File Close could not be chosen";
        ASSERT_TRUE(Frame().GetChildFrames().empty()) << "the bench's window stayed";
        // Every other round opens the copy the round before saved.
        if (copy.empty()) {
            ASSERT_TRUE(OpenExample(shipped));
        } else {
            ASSERT_TRUE(ChooseFile(ID_FILE_OPEN, copy));
            ASSERT_EQ(Document().GetPathName(), copy);
            Frame().GetActiveChild()->showMaximized();
            FocusView();
        }
        EXPECT_EQ(Equipment().size(), components);
        const std::string next = (m_folder / "work" / ("copy" + std::to_string(round) + ".qrf")).string();
        ASSERT_TRUE(ChooseFile(ID_FILE_SAVE_AS, next)) << "File Save As could not be chosen";
        EXPECT_EQ(Document().GetPathName(), next);
        ASSERT_TRUE(std::filesystem::exists(next)) << "Save As wrote no file";
        // Save writes the file the bench now has again.
        std::filesystem::remove(next);
        ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_SAVE)) << "File Save could not be chosen";
        EXPECT_TRUE(std::filesystem::exists(next)) << "Save wrote no file";
        copy = round % 2 == 0 ? next : std::string();
    }
    // Open over the open bench: it takes the bench's place.
    ASSERT_TRUE(OpenExample(shipped));
    EXPECT_EQ(Frame().GetChildFrames().size(), 1u);
    EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
    EXPECT_EQ(RunProgram([&] { ChooseFromMenuBar(ID_APP_EXIT); }, quortest::kWaitMs), 0)
        << "Exit did not end the program";
    EXPECT_TRUE(m_user.questions.empty()) << "an unchanged bench was asked about";
}

// A bench opened again and again with File > Open over the one before (a help page's link and a second
// start given the file open it the same way) takes no more of the program each time: once the first
// opens have made what stays for the program's life, every further open leaves as many shared display
// lists, textures and widgets as there were, the bench before having taken its own with it, and the
// memory the program keeps stays within a small bound (each open used to keep some 2 MB).
TEST_F(BenchExamples, ABenchOpenedAgainAndAgainLeavesNothingOfTheBenchesBeforeIt) {
    constexpr int kSettlingOpens = 2;
    constexpr int kFurtherOpens = 12;
    // Memory is measured from this further open on, once the allocator has what it keeps: each bench
    // is read whole beside the one before, and the heap grows to hold two of them once, some opens in.
    // Seven opens that kept what each used to keep would still go nearly three times past the bound.
    constexpr int kMeasuredFrom = 6;
    constexpr long kMostGrowth = 5L << 20;
    const std::string bench = "motor-tachometer.qrf";
    for (int open = 0; open < kSettlingOpens; ++open)
        ASSERT_TRUE(OpenExample(bench));
    // Drawn first, the bench has built its equipment's lists.
    const auto counted = [this] {
        Grab();
        return CountSharedGLObjects();
    };
    const SharedGLObjects settled = counted();
    ASSERT_GT(settled.lists, 0) << "no display list counted with the bench open";
    const int widgets = LiveWidgets();
    long measured = 0;
    std::string kept;
    for (int open = 0; open < kFurtherOpens; ++open) {
        SCOPED_TRACE("further open " + std::to_string(open + 1));
        ASSERT_TRUE(OpenExample(bench));
        EXPECT_EQ(Frame().GetChildFrames().size(), 1u);
        const SharedGLObjects now = counted();
        EXPECT_EQ(now.lists, settled.lists) << "display lists";
        EXPECT_EQ(now.textures, settled.textures) << "textures";
        EXPECT_EQ(LiveWidgets(), widgets);
        kept += " " + std::to_string(KeptBytes() >> 10);
        if (open + 1 == kMeasuredFrom) measured = KeptBytes();
    }
    ASSERT_GT(measured, 0) << "the memory the program keeps cannot be read";
    EXPECT_LE(KeptBytes() - measured, kMostGrowth) << "KB kept after each further open:" << kept;
    EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
}

// As the valve's help page says: in the starting view the lever dragged away from the viewer, up the
// screen, joins P to A, and dragged towards the viewer P to B; Ctrl held at the release keeps it there.
TEST_F(BenchExamples, TheLeverDraggedAwayFromTheViewerJoinsPToAAndTowardsItPToB) {
    constexpr int kReach = 60;
    ASSERT_TRUE(OpenExample("lever-valve-cylinder.qrf"));
    const KxCOMObject valve = Find("KxH417");
    const std::optional<KxPoint3D> lever = LocateLever(valve);
    ASSERT_TRUE(lever) << "the lever does not show";
    for (const auto& [rise, position] : {std::pair{-kReach, kExtending}, std::pair{kReach, kRetracting}}) {
        SCOPED_TRACE(rise < 0 ? "away" : "towards");
        const auto at = FindNear(valve, Names({kLever}), Project(*lever));
        ASSERT_TRUE(at) << "the lever does not show";
        Drag(*at, *at + QPoint(0, rise), Qt::ControlModifier);
        EXPECT_EQ(LeverPosition(valve), position);
    }
}

// The lever valve's bench, the valve centred: the gauge on the pump's line reads the unit's relief
// setting, which follows a percentage typed into the knob's dialog and entered with Return, the
// dialog staying up, or left by closing the dialog with Escape.
TEST_F(BenchExamples, TheReliefKnobTakesATypedSettingOnReturnAndWhenItsDialogCloses) {
    // The unit's setting as it starts and at the knob's two ends, psi.
    constexpr double kStarting = 700.0;
    constexpr double kLowest = 200.0;
    constexpr double kHighest = 900.0;
    ASSERT_TRUE(OpenExample("lever-valve-cylinder.qrf"));
    const KxCOMObject unit = Find("KxH414");
    const KxCOMObject gauge = Find("KxH453");
    ASSERT_TRUE(unit.GetUnknown() && gauge.GetUnknown());
    const auto reads = [&](double psi) {
        return WaitFor([&] { return std::fabs(Pressure(gauge, examples::kGaugePort1) - psi) < 5.0; });
    };
    LocateSwitch(unit);
    ToggleSwitch(unit);
    ASSERT_TRUE(reads(kStarting)) << Pressure(gauge, examples::kGaugePort1);
    SetUnitKnob(unit, 0, KnobEntry::returnKey);
    EXPECT_TRUE(reads(kLowest)) << "after Return: " << Pressure(gauge, examples::kGaugePort1);
    SetUnitKnob(unit, 100, KnobEntry::escape);
    EXPECT_TRUE(reads(kHighest)) << "after Escape: " << Pressure(gauge, examples::kGaugePort1);
}

// The solenoid valve's bench: the unit and the supply switched on with the mouse, the first station's
// button held extends the rod to its stop, the second's retracts it.
TEST_F(BenchExamples, TheSolenoidValveExampleRunsWithItsPushbuttons) {
    ASSERT_TRUE(OpenExample("solenoid-valve-pushbuttons.qrf"));
    const KxCOMObject unit = Find("KxH414");
    const KxCOMObject supply = Find("KxH459");
    const KxCOMObject valve = Find("KxH429");
    const KxCOMObject cylinder = Find("KxH444");
    const KxCOMObject stations[] = {Find("KxH462", 0), Find("KxH462", 1)};
    ASSERT_TRUE(unit.GetUnknown() && supply.GetUnknown() && valve.GetUnknown() && cylinder.GetUnknown() &&
                stations[0].GetUnknown() && stations[1].GetUnknown());
    const auto rod = [&] { return Value(cylinder, kxRodPositionValue, examples::kRod); };

    ASSERT_NO_FATAL_FAILURE(SwitchOn(unit, supply));

    for (const auto& [station, position, reached] :
         {std::tuple{0, 0, examples::kStroke}, std::tuple{1, 2, 0.0}}) {
        AimAt(stations[station]);
        const auto button = PartNear(stations[station], examples::kNoButton, kButtonTop);
        ASSERT_TRUE(button) << "the NO button of station " << station + 1 << " does not show";
        Move(*button);
        Press(*button);
        EXPECT_TRUE(WaitFor([&] { return valvetest::SpoolPosition(valve) == position && rod() == reached; }))
            << "station " << station + 1 << ": spool " << valvetest::SpoolPosition(valve) << ", rod "
            << rod();
        Release(*button);
        EXPECT_TRUE(WaitFor([&] { return valvetest::SpoolPosition(valve) == 1; }))
            << "let go, the spool centres";
    }
}

// A copy of the self-holding relay example opened, its lamp station deleted, and the same file opened
// again from File > Open, the question answered Yes: the bench shown is the one just saved, without
// the station and unchanged, and File > Save writes it again as it is, without bringing the station
// back.
TEST_F(BenchExamples, TheOpenBenchOpenedAgainAndSavedShowsWhatWasSaved) {
    const std::filesystem::path copy = m_folder / "relay.qrf";
    std::filesystem::copy_file(Shipped("self-holding-relay.qrf"), copy);
    const std::string path = std::filesystem::canonical(copy).string();
    ASSERT_TRUE(ChooseFile(ID_FILE_OPEN, path));
    ASSERT_EQ(Document().GetPathName(), path);
    Frame().GetActiveChild()->showMaximized();
    FocusView();
    const std::optional<QPoint> station = BodyOf("KxH474");
    ASSERT_TRUE(station) << "the lamp station does not show";
    Click(*station);
    Key(Qt::Key_Delete);
    ASSERT_FALSE(Find("KxH474").GetUnknown()) << "the lamp station was not deleted";
    ASSERT_TRUE(Document().IsModified());
    const auto before = std::filesystem::file_size(copy);

    m_user.questions.clear();
    m_user.answer = QuorDocSite::answerYes;
    m_user.savePath = path;
    ASSERT_TRUE(ChooseFile(ID_FILE_OPEN, path));
    EXPECT_EQ(m_user.questions, std::vector<std::string>{"relay.qrf"});
    const auto saved = std::filesystem::file_size(copy);
    EXPECT_LT(saved, before);
    EXPECT_EQ(Document().GetPathName(), path);
    EXPECT_FALSE(Find("KxH474").GetUnknown()) << "the bench shown is the file as it was before the save";
    EXPECT_FALSE(Document().IsModified());
    Frame().OnCommand(ID_FILE_SAVE);
    EXPECT_EQ(std::filesystem::file_size(copy), saved);
    EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
}

// Looking is no change: on a bench just opened, a click where nothing stands, a click on a piece and a
// wire started from a free jack and taken back with Esc leave the bench unchanged, with nothing to
// undo, and File > New closes it without a question.
TEST_F(BenchExamples, AClickOrAWireTakenBackLeavesTheBenchUnchanged) {
    ASSERT_TRUE(OpenExample("self-holding-relay.qrf"));
    const KxCOMObject lamps = Find("KxH474");
    const std::optional<QPoint> body = BodyOf("KxH474");
    const std::optional<QPoint> jack = FindTerminal(lamps, electrical::kLowerA);
    ASSERT_TRUE(body && jack) << "the lamp station or its free jack does not show";
    const QPoint nothing(4, 4);
    Click(nothing);
    Click(*body);
    ASSERT_TRUE(Document().GetSelection().GetUnknown()) << "the click took no piece";
    Click(nothing);
    Click(*jack);
    ASSERT_EQ(Document().GetOperationFlags(), quorui::kOpLinkEndFollowing) << "no wire came out of the jack";
    Key(Qt::Key_Escape);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    EXPECT_FALSE(Document().IsModified());
    EXPECT_TRUE(Document().IsUndoEmpty());
    m_user.questions.clear();
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_NEW));
    EXPECT_TRUE(m_user.questions.empty()) << "File > New asked to save an unchanged bench";
    EXPECT_EQ(Document().GetPathName(), "");
}

// The limit switches' bench switched on runs by itself, one frame per move of the rod. While none of
// its view can be seen (the main window minimised, unmapped by the X server, or covered whole by
// another window) it draws no frame, though the rod runs on. Once the view can be seen again a frame
// of the rod where it stands comes at once: the calculator is held, so that no move asks for it.
TEST_F(BenchExamples, ARunningBenchDrawsNothingWhileItsViewCannotBeSeen) {
    const std::optional<RunningExamplePieces> pieces = StartRunningExample();
    ASSERT_TRUE(pieces);
    const KxCOMObject cylinder = pieces->cylinder;
    const auto rod = [&] { return Value(cylinder, kxRodPositionValue, examples::kRod); };
    const long long running = KxFramesShown();
    ASSERT_TRUE(WaitFor([&] { return KxFramesShown() > running + 3; }))
        << "the running bench draws no frames";

    QWidget& main = *App().GetMainWnd();
    QWidget cover;
    for (const quortest::OutOfSightWay& way : quortest::WaysOutOfSight(main, cover)) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(way.hide()) << "the view did not go out of sight";
        const long long hidden = KxFramesShown();
        const double from = rod();
        EXPECT_TRUE(WaitFor([&] { return std::fabs(rod() - from) > 20.0; }))
            << "the rod stopped at " << rod();
        EXPECT_EQ(KxFramesShown(), hidden) << "frames drawn out of sight";
        Paused([&] {
            way.show();
            EXPECT_TRUE(WaitFor([&] { return KxFramesShown() > hidden; })) << "no frame once in sight";
        });
        ASSERT_TRUE(quortest::BackInSight(main));
    }
}

// A help page's link to an example, clicked in the running program, opens the example there as File >
// Open does: the changed bench is offered for saving first, and the example takes its place.
TEST_F(BenchExamples, AHelpPagesLinkToAnExampleOpensItInTheRunningProgram) {
    ASSERT_TRUE(PlaceOnFloor(kPowerUnitCommand, ViewWidget().rect().center()).GetUnknown());
    ASSERT_TRUE(Document().IsModified());
    const std::string example = Shipped("lever-valve-cylinder.qrf");
    ASSERT_TRUE(
        ClickHelpLink(HelpPage(apptest::BinFolder() / ".." / "share" / "quor" / "help" / "Hydraulics0.html"),
                      "lever-valve-cylinder.qrf"));
    EXPECT_TRUE(WaitFor([&] { return Frame().GetActiveChild() && Document().GetPathName() == example; }))
        << "the example did not open";
    EXPECT_EQ(m_user.questions.size(), 1u) << "the changed bench was not offered for saving once";
    EXPECT_EQ(Frame().GetChildFrames().size(), 1u) << "the example did not take the bench's place";
    EXPECT_GE(Equipment().size(), 4u);
    EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
    EXPECT_TRUE(m_desktop.urls.empty())
        << "handed to the desktop: " << m_desktop.urls.front().toString().toStdString();
}

// A second start given a bench, by its name in the current folder, hands it to the running program,
// which opens it and comes to the front, restored; the second start ends without a window of its own.
TEST_F(BenchExamples, ASecondStartGivenABenchHandsItToTheRunningProgram) {
    QWidget& main = *App().GetMainWnd();
    // Another window of the program in front, and the main window minimised.
    KxShowHelpWindow(HelpPage(apptest::BinFolder() / ".." / "share" / "quor" / "help" / "Quor0.html"));
    ASSERT_TRUE(KxFindHelpWindow() && Activate(*KxFindHelpWindow()));
    main.showMinimized();
    ASSERT_FALSE(main.isActiveWindow());
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(ExamplesFolder());
    const pid_t second = apptest::StartProgram(apptest::BinFolder() / "Quor", {"sequence-valve.qrf"});
    std::filesystem::current_path(here);
    ASSERT_GT(second, 0);
    const std::string example = Shipped("sequence-valve.qrf");
    int ended = -1;
    bool windowShown = false;
    const bool handedOver =
        WaitFor([&] {
            if (ended == -1) ended = apptest::WaitForExit(second, 0);
            if (ended == -1 && !apptest::VisibleWindows(second, "").empty()) windowShown = true;
            return ended != -1 && Frame().GetActiveChild() && Document().GetPathName() == example &&
                   !main.isMinimized() && main.isActiveWindow();
        });
    if (ended == -1) apptest::EndProgram(second);
    EXPECT_TRUE(handedOver) << "ended " << ended << ", minimised " << main.isMinimized() << ", active "
                            << main.isActiveWindow() << ", bench "
                            << (Frame().GetActiveChild() ? Document().GetPathName() : "none");
    EXPECT_EQ(ended, 0) << "the second start did not end as one whose bench was taken";
    EXPECT_FALSE(windowShown) << "the second start showed a window";
    EXPECT_GE(Equipment().size(), 4u);
    EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
}

// A bench handed over while the user is in the middle of something on the bench waits until that is
// over: a context menu up, a piece being placed, a piece dragged. The bench under the mouse stays open
// meanwhile, and then the handed one takes its place.
TEST_F(BenchExamples, AHandedBenchWaitsForTheMenuOrThePieceUnderTheMouse) {
    ASSERT_TRUE(OpenExample("lever-valve-cylinder.qrf"));
    {
        SCOPED_TRACE("a context menu");
        const QuorDoc* bench = &Document();
        const std::optional<QPoint> unit = BodyOf("KxH414");
        ASSERT_TRUE(unit) << "the unit does not show";
        Ended ended;
        bool stayed = false;
        WhenPopup([&](QWidget& menu) {
            ended = SecondStart("sequence-valve.qrf");
            stayed = Stays(bench);
            menu.close();
        });
        Move(*unit);
        FocusView();
        QTest::mousePress(&ViewWidget(), Qt::RightButton, {}, *unit);
        QTest::mouseRelease(&ViewWidget(), Qt::RightButton, {}, *unit);
        EXPECT_EQ(ended.code, 0) << ended.said;
        EXPECT_TRUE(stayed) << "the bench under the menu was closed";
        EXPECT_TRUE(Opens("sequence-valve.qrf"));
    }
    {
        SCOPED_TRACE("a piece being placed");
        const QuorDoc* bench = &Document();
        ASSERT_TRUE(ChooseFromMenuBar(kPowerUnitCommand));
        ASSERT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing);
        const QPoint at = ViewWidget().rect().center();
        Glide(at + QPoint(40, 30), at);
        const Ended ended = SecondStart("lever-valve-cylinder.qrf");
        EXPECT_EQ(ended.code, 0) << ended.said;
        EXPECT_TRUE(Stays(bench)) << "the bench was closed under the piece being placed";
        // Taken away rather than dropped: where a drop lands depends on the handed bench's layout.
        FocusView();
        Key(Qt::Key_Escape);
        EXPECT_TRUE(Opens("lever-valve-cylinder.qrf"));
    }
    {
        SCOPED_TRACE("a piece dragged");
        const QuorDoc* bench = &Document();
        const std::optional<QPoint> unit = BodyOf("KxH414");
        ASSERT_TRUE(unit) << "the unit does not show";
        Move(*unit);
        Press(*unit);
        Glide(*unit, *unit + QPoint(30, 0));
        EXPECT_NE(Document().GetOperationFlags(), 0) << "no drag began";
        const Ended ended = SecondStart("sequence-valve.qrf");
        EXPECT_EQ(ended.code, 0) << ended.said;
        EXPECT_TRUE(Stays(bench)) << "the bench was closed under the piece being dragged";
        Release(*unit + QPoint(30, 0));
        EXPECT_TRUE(Opens("sequence-valve.qrf"));
    }
    EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
}

// Two second starts at once on a changed bench: the question whether to save it is the active window,
// in front of the main window, where keys typed through the X server answer it; the benches then open
// in turn, none dropped, and each second start ends with 0, saying nothing.
TEST_F(BenchExamples, TwoSecondStartsOnAChangedBenchOpenInTurnBehindOnePromptInFront) {
    ASSERT_TRUE(PlaceOnFloor(kPowerUnitCommand, ViewWidget().rect().center()).GetUnknown());
    ASSERT_TRUE(Document().IsModified());
    m_user.askUser = true;
    QWidget& main = *App().GetMainWnd();
    Ended second;
    bool active = false;
    bool inFront = false;
    WhenModal([&](QWidget& prompt) {
        second = SecondStart("lever-valve-cylinder.qrf");
        // The window system's own answer to the raise and the activation comes in its time.
        WaitFor([&] { return prompt.isActiveWindow() && InFront(prompt, main); });
        active = prompt.isActiveWindow();
        inFront = InFront(prompt, main);
        apptest::Output("xdotool key alt+n");
    });
    const Ended first = SecondStart("sequence-valve.qrf");
    EXPECT_TRUE(Opens("lever-valve-cylinder.qrf"));
    EXPECT_EQ(first.code, 0) << first.said;
    EXPECT_EQ(first.said, "");
    EXPECT_EQ(second.code, 0) << second.said;
    EXPECT_EQ(second.said, "");
    EXPECT_TRUE(active) << "the question was not the active window";
    EXPECT_TRUE(inFront) << "the question was behind the main window";
    EXPECT_EQ(m_user.questions.size(), 1u);
    EXPECT_EQ(m_user.closed, (std::vector<std::string>{"", Shipped("sequence-valve.qrf")}));
}

// A link to an example that cannot be opened names it in one message: a damaged one in the error the
// bench's file gives, a missing one in the program's "File not found." box.
TEST_F(BenchExamples, AHelpLinkToAnExampleThatCannotBeOpenedNamesItInOneMessage) {
    const std::filesystem::path help = m_folder / "help" / "Broken0.html";
    std::filesystem::create_directories(help.parent_path());
    std::filesystem::create_directories(m_folder / "examples");
    std::ofstream(help) << "<html><body><p><a href=\"../examples/damaged.qrf\">damaged.qrf</a></p>\n"
                           "<p><a href=\"../examples/gone.qrf\">gone.qrf</a></p></body></html>";
    std::ofstream(m_folder / "examples" / "damaged.qrf") << "Quandrel Quor, but no bench follows";
    const std::string folder = std::filesystem::canonical(m_folder / "examples").string();

    // Followed in the help program's window, whose links reach the program through it.
    ASSERT_TRUE(FollowHelpLinkWithKeys(HelpPage(help), 1));
    EXPECT_TRUE(WaitFor([&] { return !m_user.errors.empty(); })) << "the damaged example was not reported";
    ASSERT_TRUE(PastTheLinksFollowed(help));
    ASSERT_EQ(m_user.errors.size(), 1u) << (m_user.errors.empty() ? "" : m_user.errors.back());
    EXPECT_NE(m_user.errors.front().find(folder + "/damaged.qrf"), std::string::npos)
        << m_user.errors.front();

    int boxes = 0;
    std::string told;
    WhenModal([&](QWidget& modal) {
        ++boxes;
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) told = box->text().toStdString();
        modal.close();
    });
    ASSERT_TRUE(FollowHelpLinkWithKeys(HelpPage(help), 2));
    EXPECT_TRUE(WaitFor([&] { return boxes > 0; })) << "the missing example was not reported";
    ASSERT_TRUE(PastTheLinksFollowed(help));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(told, folder + "/gone.qrf\nFile not found.");
    EXPECT_EQ(m_user.errors.size(), 1u);
    EXPECT_TRUE(m_desktop.urls.empty())
        << "handed to the desktop: " << m_desktop.urls.front().toString().toStdString();
}

} // namespace
} // namespace benchtest::bench_examples
