// The help on the running program, with every shipped equipment module registered: Help > Help Topics
// opens the overview page, F1 on the view with an equipment selected opens that equipment's section,
// and every equipment of the catalogue, asked for its help as F1 on its Equipment menu item asks it,
// lands on an anchor of its page. The pages are the built tree's, found where the program looks for
// them, and show in the help program's window, beside the program; a catcher stands in for the desktop's
// browser, to show that help never needs one. The window itself is looked at in this process, where
// the tests show the page in a help window of their own.
#include "framework/app/KxHelpWindow.h"
#include "framework/app/KxHelpWire.h"
#include "framework/app/KxMenu.h"
#include "framework/app/tests/HelpProcessWatch.h"
#include "framework/app/tests/UrlCatcher.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/QuorIds.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/app/QuorApp.h"
#include "workbench/app/tests/BenchProgramFixture.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/frames/KxMainFrame.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QStatusBar>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <array>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace benchtest::bench_help {
namespace {

constexpr UINT kCommandHelp = KX_HID_BASE_COMMAND;
// The catalogue's placing commands.
constexpr UINT kFirstPlacing = 40000;
constexpr UINT kLastPlacing = 41999;

// Every command of the menus and their pop-ups.
void MenuCommands(const QList<QAction*>& actions, std::vector<std::pair<QString, UINT>>& commands) {
    for (const QAction* action : actions) {
        if (action->menu()) {
            MenuCommands(action->menu()->actions(), commands);
        } else if (const UINT id = KxMenu::GetCommandId(action)) {
            commands.emplace_back(action->text(), id);
        }
    }
}

// The build's list of the shipped equipment modules, beside the test programs.
std::filesystem::path EquipmentList() {
    return apptest::BinFolder() / ".." / "tests" / "equipment-modules.txt";
}

// The shipped equipment modules, as the build lists them, and the others given.
std::vector<std::string> EquipmentModules(std::vector<std::string> modules = {}) {
    std::ifstream list(EquipmentList());
    for (std::string name; std::getline(list, name);)
        if (!name.empty()) modules.push_back(name + ".so");
    return modules;
}

std::filesystem::path HelpFolder() {
    return std::filesystem::canonical(apptest::BinFolder() / ".." / "share" / "quor" / "help");
}

// Whether the page holds an element with that id.
bool HasAnchor(const QUrl& page, const QString& id) {
    QFile file(page.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) return false;
    return QString::fromUtf8(file.readAll()).contains(QString("id=\"%1\"").arg(id));
}

class BenchHelp : public BenchProgram {
protected:
    BenchHelp() : BenchProgram(EquipmentModules()) {}
    explicit BenchHelp(std::vector<std::string> modules) : BenchProgram(std::move(modules)) {}

    void SetUp() override {
        ASSERT_FALSE(EquipmentModules().empty()) << "no module list at " << EquipmentList();
        BenchProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A missing page is reported in a message box: noted and closed, so that the test goes on.
        m_reportCloser.setInterval(50);
        QObject::connect(&m_reportCloser, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_reports.push_back(box->text().toStdString());
                box->close();
            }
        });
        m_reportCloser.start();
    }

    void TearDown() override {
        m_reportCloser.stop();
        EXPECT_TRUE(m_desktop.urls.empty())
            << "the desktop was asked for " << m_desktop.urls.front().toString().toStdString();
        BenchProgram::TearDown();
    }

    // The page the help program shows for the request made since the last look, once it shows; empty
    // when none was made or none came.
    QUrl Opened() { return apptest::HelpShown(m_requestsSeen); }
    // The help program's window titled "Quor Help", once the X server shows it; empty when none came.
    static std::string HelpWindowShown() {
        const KxHelpProcess* help = KxHelpProcess::Find();
        if (!help || help->ProcessId() == 0) return {};
        const std::vector<std::string> shown =
            apptest::WaitForWindows(static_cast<pid_t>(help->ProcessId()), "^Quor Help$", 1);
        return shown.size() == 1 ? shown.front() : std::string();
    }
    // A key pressed and let go through the X server, to the window that holds the keyboard.
    static void PressKey(const std::string& key) { apptest::Output("xdotool key " + key); }
    // Ctrl+O typed; the Open dialog that comes, once it holds the keyboard, is closed with Escape. Whether
    // one came.
    bool CtrlOOpensAndEscapeCloses() {
        bool opened = false;
        WhenModal([&](QWidget& dialog) {
            opened = true;
            if (!qobject_cast<QFileDialog*>(&dialog) ||
                !QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; },
                                 quortest::kWaitMs)) {
                ADD_FAILURE() << "no Open dialog with the keyboard came";
                return dialog.close(), void();
            }
            PressKey("Escape");
        });
        PressKey("ctrl+o");
        return WaitFor([&] { return opened && !QApplication::activeModalWidget(); });
    }
    // F1 brings the help window, which takes the keyboard.
    void HelpWindowTakesTheKeyboard() {
        PressKey("F1");
        ASSERT_FALSE(Opened().isEmpty()) << "F1 opened nothing";
        const std::string shown = HelpWindowShown();
        ASSERT_FALSE(shown.empty()) << "no window titled Quor Help";
        ASSERT_TRUE(WaitFor([&] { return apptest::Output("xdotool getwindowfocus -f") == shown + "\n"; }))
            << "the help window did not take the keyboard";
    }
    // The help program ended, with its window, so that the next request opens a new window. The
    // server takes the keyboard from the window only once it sees the program gone, and the focus
    // loss it then reports would close a menu opened meanwhile: the window is waited out, and the
    // main window given the keyboard back, as the user's click would.
    void CloseHelp() {
        const KxHelpProcess* help = KxHelpProcess::Find();
        const pid_t process = help ? static_cast<pid_t>(help->ProcessId()) : 0;
        apptest::EndHelp();
        // Every window of the help program gone from the server, not only the one it showed: the server
        // hands the keyboard its window had to the root as it takes them away, which would otherwise
        // come while the test goes on and close the program's next menu.
        if (process != 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return apptest::Windows(process).empty(); }, quortest::kWaitMs))
                << "the help program's windows stayed on the server";
        }
        FocusView();
    }

    // Expects the URL to be the page of the built tree's help folder, at the anchor (none for the
    // page's top), and the page to hold that anchor.
    static void ExpectSection(const QUrl& url, const std::string& page, const QString& anchor) {
        ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        const std::filesystem::path file = url.toLocalFile().toStdString();
        EXPECT_EQ(file.filename(), page);
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(std::filesystem::canonical(file.parent_path()), HelpFolder());
        EXPECT_EQ(url.fragment(), anchor);
        if (!anchor.isEmpty()) {
            EXPECT_TRUE(HasAnchor(url, anchor)) << page << " has no anchor " << anchor.toStdString();
        }
    }

    // Shows every shipped page in a help window of this process, as the help program shows it, and
    // hands its browser to the check.
    void ForEveryShippedPage(const std::function<void(KxHelpBrowser&)>& check) {
        KxHelpWindow* window = KxShowHelpWindow(
            QUrl::fromLocalFile(QString::fromStdString((HelpFolder() / "Quor0.html").string())));
        ASSERT_NE(window, nullptr);
        for (const auto& entry : std::filesystem::directory_iterator(HelpFolder())) {
            if (entry.path().extension() != ".html") continue;
            SCOPED_TRACE(entry.path().filename().string());
            const QUrl page = QUrl::fromLocalFile(QString::fromStdString(entry.path().string()));
            window->ShowPage(page);
            ASSERT_EQ(window->Browser()->source(), page);
            check(*window->Browser());
        }
    }

    apptest::UrlCatcher m_desktop;
    QTimer m_reportCloser;
    std::vector<std::string> m_reports;
    int m_requestsSeen = 0;
};

TEST_F(BenchHelp, HelpTopicsOpensTheOverviewAndF1OnASelectedEquipmentItsSection) {
    // The help window comes forward with the keyboard: the command is clicked, not left to settle.
    QMenu* menu = PointAtInMenuBar(ID_HELP_FINDER);
    ASSERT_TRUE(menu);
    QAction* topics = nullptr;
    for (QAction* action : menu->actions())
        if (KxMenu::GetCommandId(action) == ID_HELP_FINDER) topics = action;
    ASSERT_TRUE(topics);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(topics).center());
    const QUrl overview = Opened();
    ASSERT_FALSE(overview.isEmpty()) << "Help Topics opened nothing";
    ExpectSection(overview, "Quor0.html", QString());
    EXPECT_TRUE(HasAnchor(overview, "overview"));

    // A click on the work bench's top selects it; F1 then asks for its page, not the overview. The
    // help window, over the work area, is closed first: it would take the click.
    CloseHelp();
    LookAtFront(kOverview, kOverviewDistance);
    KxCOMObject table = PlaceTable(kTableSpot);
    ASSERT_TRUE(table.GetUnknown());
    Click(Project(KxPoint3D(kTableSpot.x + 100.0, kTableSpot.y, TableTop(table), 1.0)));
    ASSERT_EQ(Document().GetSelection(), table);
    Key(Qt::Key_F1);
    const QUrl section = Opened();
    ASSERT_FALSE(section.isEmpty()) << "F1 opened nothing";
    int base = 0;
    table.GetCommandBase(base);
    ExpectSection(section, "Hydraulics0.html", QString::number(base + kCommandHelp));
    EXPECT_TRUE(m_reports.empty()) << m_reports.front();
}

// F1 over the empty bench opens the overview in the help program's window, "Quor Help", which the X
// server shows; no browser is asked. Its links are followed with the mouse, and Back returns.
TEST_F(BenchHelp, F1OverTheEmptyBenchOpensTheOverviewInQuorsOwnHelpWindow) {
    FocusView();
    Key(Qt::Key_F1);
    const QUrl overview = Opened();
    ExpectSection(overview, "Quor0.html", QString());
    ASSERT_FALSE(HelpWindowShown().empty()) << "no window titled Quor Help";
    EXPECT_EQ(KxFindHelpWindow(), nullptr) << "a help window in the program itself";

    // The page's links, followed in a help window as the help program has it.
    CloseHelp();
    KxHelpWindow* window = KxShowHelpWindow(overview);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, quortest::kWaitMs));

    KxHelpBrowser& browser = *window->Browser();
    QTextDocument& page = *browser.document();
    QTextCursor inside;
    for (QTextCursor found = page.find("Hydraulic equipment"); !found.isNull() && inside.isNull();
         found = page.find("Hydraulic equipment", found)) {
        QTextCursor at(&page);
        at.setPosition(found.selectionStart() + 1);
        if (at.charFormat().isAnchor()) inside = at;
    }
    ASSERT_FALSE(inside.isNull()) << "the overview does not link the hydraulic equipment";
    browser.setTextCursor(inside);
    browser.ensureCursorVisible();
    const QPoint at = browser.cursorRect(inside).center();
    ASSERT_FALSE(browser.anchorAt(at).isEmpty());
    PointerTo(*browser.viewport(), at);
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, at);
    ExpectSection(browser.source(), "Hydraulics0.html", QString());
    window->BackAction()->trigger();
    ExpectSection(browser.source(), "Quor0.html", QString());
    EXPECT_TRUE(m_reports.empty()) << m_reports.front();
}

// "Quor Help" opens beside the main window when the screen has room for it, else over the main
// window's work area: either way, as the X server places it, clear of the menu bar and the tool bars.
TEST_F(BenchHelp, TheHelpWindowOpensClearOfTheMainWindowsMenuBarAndToolBars) {
    QWidget& main = *App().GetMainWnd();
    const QRect screen = main.screen()->availableGeometry();
    struct Case {
        const char* name;
        QRect main;
        bool beside;
    };
    const Case cases[] = {
        {"the whole screen, as the program starts", screen, false},
        {"wider than the screen", QRect(0, 0, screen.width() + 200, screen.height() - 80), false},
        {"room on the right", QRect(screen.topLeft(), QSize(screen.width() / 2, screen.height() - 80)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseHelp();
        main.setGeometry(c.main);
        if (c.beside) {
            ASSERT_GE(screen.right() - main.frameGeometry().right(), 480) << "the main window left no room";
        }
        FocusView();
        Key(Qt::Key_F1);
        ASSERT_FALSE(Opened().isEmpty());
        const std::string shown = HelpWindowShown();
        ASSERT_FALSE(shown.empty()) << "no window titled Quor Help";
        // The help window's frame as the X server has it.
        const std::array<int, 4> frame = apptest::WindowGeometry(shown);
        const QRect help(frame[0], frame[1], frame[2], frame[3]);
        const std::string geometry = std::to_string(frame[0]) + "," + std::to_string(frame[1]) + " " +
                                     std::to_string(frame[2]) + "x" + std::to_string(frame[3]);
        ASSERT_FALSE(help.isEmpty()) << geometry;
        EXPECT_TRUE(screen.contains(help)) << geometry;
        ASSERT_NE(Frame().menuWidget(), nullptr);
        std::vector<const QWidget*> bars = {Frame().menuWidget()};
        for (const QToolBar* bar : Frame().findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
            if (bar->isVisible()) bars.push_back(bar);
        for (const QWidget* bar : bars) {
            const QRect where(bar->mapToGlobal(QPoint(0, 0)), bar->size());
            EXPECT_FALSE(help.intersects(where))
                << bar->windowTitle().toStdString() << " is covered: " << geometry;
        }
        if (c.beside) {
            EXPECT_FALSE(help.intersects(main.frameGeometry())) << geometry;
        }
    }
}

// Every link of the shipped pages reaches a file that is there, and a page's link to an anchor an
// element of that page with the id; so does every picture.
TEST_F(BenchHelp, EveryLinkOfTheShippedPagesReachesItsPageAndAnchor) {
    static const QRegularExpression reference(R"#((?:href|src)="([^"]+)")#");
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HelpFolder())) {
        if (entry.path().extension() != ".html") continue;
        QFile file(QString::fromStdString(entry.path().string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        const QUrl page = QUrl::fromLocalFile(file.fileName());
        for (auto match = reference.globalMatch(html); match.hasNext();) {
            const QUrl target = page.resolved(QUrl(match.next().captured(1)));
            if (!target.isLocalFile()) continue;
            SCOPED_TRACE(entry.path().filename().string() + " -> " + target.toString().toStdString());
            EXPECT_TRUE(QFileInfo(target.toLocalFile()).isFile());
            if (target.hasFragment()) {
                EXPECT_TRUE(HasAnchor(target, target.fragment()));
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

// "Quor Help" closes with Escape and with Ctrl+W, typed through the X server, as the program's other
// tool windows close.
TEST_F(BenchHelp, EscapeAndCtrlWCloseTheHelpWindow) {
    for (const char* key : {"Escape", "ctrl+w"}) {
        SCOPED_TRACE(key);
        FocusView();
        Key(Qt::Key_F1);
        ASSERT_FALSE(Opened().isEmpty());
        const std::string shown = HelpWindowShown();
        ASSERT_FALSE(shown.empty()) << "no window titled Quor Help";
        const auto help = static_cast<pid_t>(KxHelpProcess::Find()->ProcessId());
        ASSERT_TRUE(TypeInto(shown, {key}));
        // Closed, the window is gone, and the help program with it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return apptest::VisibleWindows(help, "^Quor Help$").empty(); },
                                    quortest::kWaitMs))
            << "the help window stays open";
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return KxHelpProcess::Find()->ProcessId() == 0; }, quortest::kWaitMs))
            << "the help program stays";
    }
}

// Without a window manager the keyboard comes back to the main window once the Open dialog or the help
// window that held it closes with Escape: Ctrl+O typed right after opens the Open dialog again. Every
// key goes through the X server, to the window it gives the keyboard to.
TEST_F(BenchHelp, CtrlOWorksRightAfterEscapeClosesTheOpenDialogOrTheHelpWindow) {
    QWidget& main = *App().GetMainWnd();
    // The user's click on the bench gives its window the keyboard.
    ServerClickOn(ViewWidget(), ViewWidget().rect().center());
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &main; }));
    ASSERT_TRUE(CtrlOOpensAndEscapeCloses()) << "Ctrl+O opened nothing";
    EXPECT_TRUE(CtrlOOpensAndEscapeCloses()) << "Ctrl+O opened nothing after Escape closed the Open dialog";

    ASSERT_NO_FATAL_FAILURE(HelpWindowTakesTheKeyboard());
    PressKey("Escape");
    // Right after the program heard that the help program ended with its window.
    ASSERT_TRUE(WaitFor([] { return KxHelpProcess::Find()->ProcessId() == 0; })) << "the help program stays";
    EXPECT_TRUE(CtrlOOpensAndEscapeCloses()) << "Ctrl+O opened nothing after Escape closed the help window";
}

// Without a window manager a click on the bench takes the keyboard from the help window that holds it,
// which stays open: Ctrl+O typed then opens the Open dialog.
TEST_F(BenchHelp, OnABareServerAClickOnTheBenchTakesTheKeyboardFromTheHelpWindow) {
    ServerClickOn(ViewWidget(), ViewWidget().rect().center());
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == App().GetMainWnd(); }));
    ASSERT_NO_FATAL_FAILURE(HelpWindowTakesTheKeyboard());
    // On the main window's status bar, which the help window, beside the work, leaves in sight.
    QWidget& bar = *Frame().statusBar();
    ServerClickOn(bar, QPoint(8, bar.height() / 2));
    EXPECT_TRUE(CtrlOOpensAndEscapeCloses()) << "Ctrl+O opened nothing after the click";
    EXPECT_NE(KxHelpProcess::Find()->ProcessId(), 0) << "the help program ended";
}

// Every picture of the shipped pages shows in "Quor Help" where its page puts it: after the heading
// of its section, on a line below the heading's, not beside the heading's text and above it; none
// is left out.
TEST_F(BenchHelp, EveryPictureOfTheShippedPagesShowsBelowItsSectionsHeading) {
    int pictures = 0;
    ForEveryShippedPage([&](KxHelpBrowser& browser) {
        QTextDocument& document = *browser.document();
        QAbstractTextDocumentLayout& layout = *document.documentLayout();
        // Where a text position shows in the document: the line that holds it. The browser lays a long
        // page out as it is scrolled; asking for the block's place lays it out.
        const auto lineAt = [&](const QTextBlock& block, int position) {
            const QPointF origin = layout.blockBoundingRect(block).topLeft();
            const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
            return line.isValid() ? line.rect().translated(origin) : QRectF();
        };
        QRectF heading;
        QString headingText;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() > 0) {
                heading = lineAt(block, block.position());
                headingText = block.text();
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.isImageFormat()) continue;
                ++pictures;
                const QRectF picture = lineAt(block, it.fragment().position());
                ASSERT_FALSE(picture.isEmpty()) << format.toImageFormat().name().toStdString();
                EXPECT_GE(picture.top(), heading.bottom())
                    << format.toImageFormat().name().toStdString() << " shows beside or above the heading \""
                    << headingText.toStdString() << "\"";
            }
        }
        // Laid out whole, the page left nothing out: its pictures and sheet are within its bounds.
        EXPECT_EQ(KxFindHelpWindow()->Status().toStdString(), "");
    });
    EXPECT_GT(pictures, 20);
}

// Every shipped page shows in "Quor Help" with its style sheet applied: its main headings in the
// sheet's colour, and its tables' cells with the sheet's borders and padding.
TEST_F(BenchHelp, EveryShippedPageShowsWithItsStyleSheet) {
    const std::string headings = "#3a6d8c"; // help.css's h1 and h2
    int tables = 0;
    ForEveryShippedPage([&](KxHelpBrowser& browser) {
        int headingsSeen = 0;
        for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
            const int level = block.blockFormat().headingLevel();
            if (level < 1 || level > 2 || block.text().isEmpty()) continue;
            ++headingsSeen;
            EXPECT_EQ(block.begin().fragment().charFormat().foreground().color().name().toStdString(),
                      headings)
                << block.text().toStdString();
        }
        EXPECT_GT(headingsSeen, 0);
        for (const QTextFrame* frame : browser.document()->rootFrame()->childFrames()) {
            const auto* table = qobject_cast<const QTextTable*>(frame);
            if (!table) continue;
            ++tables;
            const QTextTableCellFormat cell = table->cellAt(0, 0).format().toTableCellFormat();
            EXPECT_EQ(cell.topBorder(), 1.0);
            EXPECT_EQ(cell.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
            EXPECT_GT(cell.leftPadding(), 0.0);
        }
    });
    EXPECT_GT(tables, 0);
}

// Where a page's table counts an equipment's part ("Gauge Port (three)"), the equipment has that many
// terminals of that name, as their tips name them.
TEST_F(BenchHelp, ThePartsThePagesCountAreTheEquipments) {
    static const QRegularExpression counted(
        R"(<tr><td>([^<]+) \((one|two|three|four|five|six)(?: sets)?\)</td>)");
    const QStringList numbers = {"one", "two", "three", "four", "five", "six"};
    int checked = 0;
    for (const KxGuiComponent* entry : App().GetCatalogue()) {
        SCOPED_TRACE(entry->progId);
        KxCOMObject component;
        ASSERT_TRUE(component.Create(entry->progId.c_str()));
        component.Initialize();
        component.SetLanguage(App().GetLanguageLetter());
        std::map<QString, int> terminals;
        for (int terminal = 1; terminal <= 64; ++terminal) {
            std::string name;
            component.GetTerminalName(terminal, name);
            if (!name.empty()) ++terminals[QString::fromStdString(name)];
        }
        component.ShowHelp();
        std::string result;
        component.PrepareDelete(result);
        const QUrl url = Opened();
        ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        QFile file(url.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        const qsizetype start = html.indexOf(QString("id=\"%1\"").arg(url.fragment()));
        ASSERT_GE(start, 0);
        const QString section = html.mid(start, html.indexOf("<h2", start) - start);
        for (auto match = counted.globalMatch(section); match.hasNext();) {
            const auto found = match.next();
            const int count = static_cast<int>(numbers.indexOf(found.captured(2))) + 1;
            for (const QString& name : found.captured(1).split(", ")) {
                EXPECT_EQ(terminals[name], count)
                    << "the page counts " << count << " of " << name.toStdString();
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(m_reports.empty()) << m_reports.front();
}

TEST_F(BenchHelp, F1OnAnEquipmentMenuItemOpensItsSection) {
    QMenu* menu = PointAtInMenuBar(kGaugeCommand);
    ASSERT_TRUE(menu) << "the Equipment menu did not show the gauge";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return menu->activeAction() && KxMenu::GetCommandId(menu->activeAction()) == kGaugeCommand; },
        quortest::kWaitMs));
    QTest::keyClick(menu, Qt::Key_F1);
    const QUrl section = Opened();
    ASSERT_FALSE(section.isEmpty()) << "F1 on the menu item opened nothing";
    ExpectSection(section, "Hydraulics0.html", QString::number(kGaugeCommand + kCommandHelp));
    EXPECT_TRUE(m_reports.empty()) << m_reports.front();
}

// With the stopwatch installed too, as Quor ships: its Instruments menu and toolbar.
class BenchHelpWithInstruments : public BenchHelp {
protected:
    BenchHelpWithInstruments() : BenchHelp(EquipmentModules({"KxInstrumentPS.so", "KxStopWatch"})) {}
};

// F1 on View > Instruments opens the place that tells of the Instruments toolbar, whatever id the
// order in which the bars were made gave its item, and not the equipment bars' place among which
// that id falls.
TEST_F(BenchHelpWithInstruments, F1OnViewInstrumentsOpensTheInstrumentsToolbarsPlace) {
    const UINT bar = Frame().GetInstrumentsBarId();
    ASSERT_NE(bar, 0u) << "no Instruments toolbar";
    QMenu* menu = PointAtInMenuBar(bar);
    ASSERT_TRUE(menu) << "the View menu did not show Instruments";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return menu->activeAction() && KxMenu::GetCommandId(menu->activeAction()) == bar; },
        quortest::kWaitMs));
    const QString item = menu->activeAction()->text().remove('&');
    QTest::keyClick(menu, Qt::Key_F1);
    const QUrl section = Opened();
    ASSERT_FALSE(section.isEmpty()) << "F1 on the menu item opened nothing";
    ASSERT_EQ(section.fileName(), "Quor0.html");
    QFile file(section.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QRegularExpression term(QString("<dt id=\"%1\">([^<]*)</dt>").arg(section.fragment()));
    const QRegularExpressionMatch found = term.match(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(found.hasMatch()) << "no entry of its own at #" << section.fragment().toStdString();
    EXPECT_EQ(found.captured(1), item);
    EXPECT_TRUE(m_reports.empty()) << m_reports.front();
}

TEST_F(BenchHelp, EveryEquipmentOfTheCatalogueHasItsSection) {
    const std::vector<KxGuiComponent*>& catalogue = App().GetCatalogue();
    ASSERT_FALSE(catalogue.empty());
    for (const KxGuiComponent* entry : catalogue) {
        SCOPED_TRACE(entry->progId);
        // As the Equipment menu's F1 asks it: a component of the type, made for the question.
        KxCOMObject component;
        ASSERT_TRUE(component.Create(entry->progId.c_str()));
        component.Initialize();
        component.SetLanguage(App().GetLanguageLetter());
        component.ShowHelp();
        std::string result;
        component.PrepareDelete(result);
        const QUrl url = Opened();
        ASSERT_FALSE(url.isEmpty()) << "no help page: " << (m_reports.empty() ? "" : m_reports.back());
        ExpectSection(url, url.fileName().toStdString(), QString::number(entry->commandId + kCommandHelp));
        // F1 on the entry's Equipment menu item reaches the same section through the document window.
        if (entry->commandId >= kFirstPlacing && entry->commandId <= kLastPlacing) {
            Frame().GetActiveChild()->OnCommandHelp(0, entry->commandId + kCommandHelp);
            EXPECT_EQ(Opened(), url);
        }
    }
    EXPECT_TRUE(m_reports.empty()) << m_reports.front();
}

// A definition list whose items each sit in an element the viewer does not know, closed by an end tag
// that the viewer passes over (the definition belongs to the list, not to that element): the lists
// nest 2,600 deep.
std::string StrayEndTagList() {
    std::string page = "<html><body><dl>";
    for (int i = 0; i < 1300; ++i)
        page += "<q-x><dd>d<dl></q-x>\n";
    return page + "</body></html>";
}

// Descendant style rules over 130 chains of 30 nested spans.
std::string DescendantStyleRules(int rules) {
    std::string page = "<html><head><style>\n";
    for (int i = 0; i < rules; ++i)
        page += "span span span span .s" + std::to_string(i % 30) + " { color: #00" +
                std::to_string(10 + i % 90) + "00 }\n";
    page += "</style></head><body>\n";
    for (int chain = 0; chain < 130; ++chain) {
        for (int depth = 0; depth < 30; ++depth)
            page += "<span class=\"s" + std::to_string(depth) + "\">x";
        for (int depth = 0; depth < 30; ++depth)
            page += "</span>";
        page += "\n";
    }
    return page + "</body></html>";
}

std::string NestedSpans(int count) {
    std::string page = "<html><body>";
    for (int i = 0; i < count; ++i)
        page += "<span>x";
    return page + "</body></html>";
}

// A word of 250,000 letters in a table's cell: the viewer finds no place to break it and measures it
// again and again, which takes it seconds (7 on the machine this was written on).
std::string LongWordInATable() {
    return "<html><body><table><tr><td>" + std::string(250000, 'x') + "</td></tr></table></body></html>";
}

// An overview page of 22 KB that the viewer does not lay out in minutes: 1,300 list items, each inside
// an unknown element closed by a stray end tag, under a "div dt" style rule.
std::string UnknownElementsClosedByStrayEndTags() {
    std::string page = "<html><head><style>div dt { color: #004000 }</style></head><body><div><dl>";
    for (int i = 0; i < 1300; ++i)
        page += "<x><dt>y<dl></x>\n";
    return page + "</div></body></html>";
}

// Help asked for with F1 in a folder of pages of its own: the page given is the program's overview
// there. A page of another folder is another page to the viewer, which does not read a page again for
// a request of the page it shows.
class BenchHelpPages : public BenchHelp {
protected:
    QUrl AskWithF1(const std::string& page) {
        const std::filesystem::path helps = m_folder / ("help" + std::to_string(++m_folders));
        std::filesystem::create_directories(helps);
        std::ofstream(helps / "Quor0.html") << page;
        setenv("QUOR_HELP_DIR", helps.c_str(), 1);
        FocusView();
        Key(Qt::Key_F1);
        return QUrl::fromLocalFile(QString::fromStdString((helps / "Quor0.html").string()));
    }
    void TearDown() override {
        unsetenv("QUOR_HELP_DIR");
        BenchHelp::TearDown();
    }
    int m_folders = 0;
    // The bench's Help menu opens, as the X server shows it, and closes again.
    bool MenuOpens() {
        QMenu* menu = PointAtInMenuBar(ID_HELP_FINDER);
        for (int open = 0; open < 8 && QApplication::activePopupWidget(); ++open)
            QApplication::activePopupWidget()->close();
        return menu != nullptr;
    }
    // The same while the help program is busy with the page asked for, held there (stopped) while
    // the menu opens: the help window comes to the front once its page shows, and would otherwise
    // come over the open menu whenever the machine lets the help program end its work just then.
    // When the page shows already, the menu opens after it.
    bool MenuOpensWhileTheHelpWorks() {
        KxHelpProcess* help = KxHelpProcess::Find();
        if (!help || !QTest::qWaitFor([&] { return !help->Waiting(); }, quortest::kWaitMs)) return false;
        const auto process = static_cast<pid_t>(help->ProcessId());
        const bool held = help->Busy() && process > 0 && kill(process, SIGSTOP) == 0;
        const bool opens = MenuOpens();
        if (held) kill(process, SIGCONT);
        return opens;
    }
};

// A page that holds the viewer holds the help program, not the bench: the bench's menus open while the
// help program is busy with it. A help program that does not take the next request, held for good,
// is ended, the status bar says so, and a fresh one shows that request's page.
TEST_F(BenchHelpPages, APageThatHoldsTheHelpProgramLeavesTheBenchWorkingAndAFreshOneShowsTheNext) {
    AskWithF1(LongWordInATable());
    KxHelpProcess* help = KxHelpProcess::Find();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->Busy(); }, KxHelpProcess::kStartMs))
        << "the help program did not take the page";
    const auto held = static_cast<pid_t>(help->ProcessId());
    // Stopped, it stays held however fast this machine lays the page out, as a page that costs
    // minutes holds it, and its window cannot come to the front over the open menu meanwhile.
    ASSERT_EQ(kill(held, SIGSTOP), 0);
    EXPECT_TRUE(MenuOpens()) << "the bench's menu did not open";
    EXPECT_TRUE(help->Busy()) << "the page did not hold the help program";

    const QUrl next = AskWithF1("<html><body><h1>Next</h1></body></html>");
    EXPECT_TRUE(MenuOpens()) << "the bench's menu did not open";
    EXPECT_TRUE(apptest::HelpShows(next, m_requestsSeen)) << "no fresh help program showed the next page";
    EXPECT_EQ(help->Ended(), 1);
    EXPECT_NE(help->ProcessId(), held);
    EXPECT_TRUE(apptest::WaitForProcessEnd(held, quortest::kWaitMs)) << "the held one lives on";
    EXPECT_EQ(Frame().statusBar()->currentMessage().toStdString(),
              "Help did not answer within 4 seconds and was closed; it opens again with your request.");
    EXPECT_FALSE(HelpWindowShown().empty()) << "the fresh help program shows no window";
}

// A page the help program took but cannot show costs it its bound of work, not a core for minutes:
// it ends then, the status bar names the page, and the next page shows in a fresh help program. No
// help program was ended for not answering meanwhile: it took each request at once.
TEST_F(BenchHelpPages, APageTheHelpProgramCannotShowEndsItAndTheStatusBarNamesThePage) {
    // A bound of a few seconds of a core: the page would hold the help program for minutes.
    constexpr int kBoundSeconds = 3;
    qputenv("QUOR_HELP_SHOW_SECONDS", QByteArray::number(kBoundSeconds));
    struct Unset {
        ~Unset() { qunsetenv("QUOR_HELP_SHOW_SECONDS"); }
    } unset;
    const std::string fixture = UnknownElementsClosedByStrayEndTags();
    ASSERT_GT(fixture.size(), 22000u);
    const QUrl page = AskWithF1(fixture);
    KxHelpProcess* help = KxHelpProcess::Find();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->Busy(); }, KxHelpProcess::kStartMs))
        << "the help program did not take the page";
    const auto held = static_cast<pid_t>(help->ProcessId());
    EXPECT_TRUE(MenuOpens()) << "the bench's menu did not open";
    const QString said = QString("Help could not show the page %1 within %2 seconds and was closed.")
                             .arg(page.toLocalFile())
                             .arg(kBoundSeconds);
    // Its bound is of processor time: a loaded machine gives it less of a core.
    const int boundMs = quortest::kWaitMs + kBoundSeconds * 1000 * 8;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame().statusBar()->currentMessage() == said; }, boundMs))
        << Frame().statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(apptest::WaitForProcessEnd(held, quortest::kWaitMs)) << "the help program lives on";

    const QUrl next = AskWithF1("<html><body><h1>Next</h1></body></html>");
    EXPECT_TRUE(apptest::HelpShows(next, m_requestsSeen)) << "no fresh help program showed the next page";
    EXPECT_EQ(help->Ended(), 0);
}

// Pages made to hold the viewer within its bounds show while the bench's menus open, and their status
// names what the bounds left out: a deep list that the viewer's parser nests where the bound's count
// does not, 5,000 nested spans cut where they nest too deep, 1,000 style rules dropped.
TEST_F(BenchHelpPages, PagesMadeToHoldTheViewerShowWhatTheBoundsLeaveWhileTheBenchWorks) {
    struct Case {
        const char* name;
        std::string page;
        const char* status;
    };
    const Case cases[] = {
        {"lists nested 2,600 deep by end tags the viewer passes over", StrayEndTagList(), ""},
        {"5,000 nested spans", NestedSpans(5000),
         "Left out of this page: all from where its elements nest over 32 deep"},
        {"1,000 descendant style rules over 130 chains of 30 spans", DescendantStyleRules(1000),
         "Left out of this page: its style, which holds over 200 style rules"},
        {"100 descendant style rules over 130 chains of 30 spans", DescendantStyleRules(100), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl page = AskWithF1(c.page);
        EXPECT_TRUE(MenuOpensWhileTheHelpWorks()) << "the bench's menu did not open";
        ASSERT_TRUE(apptest::HelpShows(page, m_requestsSeen));
        EXPECT_EQ(KxHelpProcess::Find()->ShownStatus().toStdString(), c.status);
    }
    EXPECT_EQ(KxHelpProcess::Find()->Ended(), 0);
}

TEST_F(BenchHelp, EveryCommandOfTheMenuBarHasItsPlaceInTheHelp) {
    // F1 on a highlighted command opens the program's page at the command's id + 65536, or for a
    // placing command the equipment's section, which the catalogue test checks.
    const QUrl page = QUrl::fromLocalFile(QString::fromStdString((HelpFolder() / "Quor0.html").string()));
    std::vector<std::pair<QString, UINT>> commands;
    MenuCommands(Frame().menuBar()->actions(), commands);
    ASSERT_FALSE(commands.empty());
    for (const auto& [text, id] : commands) {
        if (id < kFirstPlacing || id > kLastPlacing) {
            EXPECT_TRUE(HasAnchor(page, QString::number(id + kCommandHelp)))
                << text.toStdString() << " (" << id << ") has no place in Quor0.html";
        }
    }
}

} // namespace
} // namespace benchtest::bench_help
