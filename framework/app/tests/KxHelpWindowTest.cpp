// The help window as its reader uses it: links to other pages and to anchors are followed with the
// mouse, the section lands at the top of the view, Back and Forward retrace the way, a link to a
// missing page is reported by its name and not followed, other links and "Open in Browser" go to the
// desktop, and every help request lands in the one window.
#include "framework/app/KxHelpWindow.h"
#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxHelpProcess.h"
#include "AppTestSupport.h"
#include "framework/app/KxApp.h"
#include "testsupport/TimersRun.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextFragment>
#include <QToolBar>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "UrlCatcher.h"
#include "testsupport/Waits.h"

namespace {

using apptest::AppTest;
namespace fs = std::filesystem;

// Enough text around the sections that a jump to one must scroll.
std::string Filler() {
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "<p>Line " + std::to_string(i) + " of the text.</p>\n";
    return text;
}

// A link to the file.
std::string FileUrl(const fs::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString().toStdString();
}

// A named pipe with a writer at its other end, which hands the text to whoever opens it for reading
// and then closes: a program that opens it does not freeze, and shows what it was handed.
class FeedingPipe {
public:
    FeedingPipe(fs::path path, std::string text) : m_path(std::move(path)) {
        m_made = mkfifo(m_path.c_str(), 0600) == 0;
        if (m_made) m_writer = std::thread([this, text = std::move(text)] { Feed(text); });
    }
    ~FeedingPipe() {
        m_stop = true;
        if (m_writer.joinable()) m_writer.join();
    }
    bool Made() const { return m_made; }

private:
    void Feed(const std::string& text) {
        // A reader that closes the pipe before the text is written would end the process with a
        // broken-pipe signal; blocked here, the write fails instead.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        // A writer's open that does not wait succeeds only while a reader has the pipe open.
        for (int i = 0; i < quortest::kWaitMs / 5 && !m_stop; ++i) {
            const int handle = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (handle >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(handle, text.data(), text.size());
                ::close(handle);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    fs::path m_path;
    bool m_made = false;
    std::atomic<bool> m_stop = false;
    std::thread m_writer;
};

// Bounds the process's address space while it lives, so that reading an endless device fails the
// test with an allocation failure rather than filling the machine's memory.
class AddressSpaceBound {
public:
    explicit AddressSpaceBound(rlim_t room) {
        getrlimit(RLIMIT_AS, &m_old);
        std::ifstream status("/proc/self/status");
        rlim_t used = 0;
        for (std::string word; status >> word;)
            if (word == "VmSize:" && status >> used) break;
        rlimit bound = m_old;
        bound.rlim_cur = std::min<rlim_t>(m_old.rlim_cur, used * 1024 + room);
        setrlimit(RLIMIT_AS, &bound);
    }
    ~AddressSpaceBound() { setrlimit(RLIMIT_AS, &m_old); }

private:
    rlimit m_old{};
};

class KxHelpWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_helps = m_folder / "help";
        WriteFile(m_helps / "First0.html", "<html><body><h1 id=\"top\">First page</h1>\n"
                                           "<p><a href=\"Second0.html#deep\">To the second page</a></p>\n"
                                           "<p><a href=\"#far\">Further down</a></p>\n"
                                           "<p><a href=\"Gone0.html\">A page that is missing</a></p>\n"
                                           "<p><a href=\"https://quor.invalid/page\">On the web</a></p>\n" +
                                               Filler() + "<h2 id=\"far\">Far section</h2>\n" + Filler() +
                                               "</body></html>");
        WriteFile(m_helps / "Second0.html", "<html><body><h1>Second page</h1>\n" + Filler() +
                                                "<dl><dt id=\"deep\">Deep section</dt><dd>Text.</dd></dl>\n" +
                                                Filler() + "</body></html>");
        setenv("QUOR_HELP_DIR", m_helps.c_str(), 1);
        m_app = std::make_unique<KxApp>("KxTest", "First");
        m_app->GetCmdLineInfo().m_nRegisterMode = 1;
        ASSERT_TRUE(m_app->InitInstance());
    }
    void TearDown() override {
        if (KxHelpWindow* window = KxFindHelpWindow()) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
        unsetenv("QUOR_HELP_DIR");
        AppTest::TearDown();
    }

    QUrl Page(const char* name, const char* anchor = nullptr) const {
        QUrl url = QUrl::fromLocalFile(QString::fromStdString((m_helps / name).string()));
        if (anchor) url.setFragment(anchor);
        return url;
    }
    // The text of the line at the top of the view.
    static QString TopLine(KxHelpBrowser& browser) {
        return browser.cursorForPosition(QPoint(4, 4)).block().text();
    }
    // A click on the link that reads the text, as the reader clicks it.
    static bool ClickLink(KxHelpBrowser& browser, const QString& text) {
        const QTextCursor found = browser.document()->find(text);
        if (found.isNull()) return false;
        QTextCursor inside(browser.document());
        inside.setPosition(found.selectionStart() + 1);
        browser.ensureCursorVisible();
        browser.setTextCursor(inside);
        browser.ensureCursorVisible();
        const QPoint at = browser.cursorRect(inside).center();
        if (browser.anchorAt(at).isEmpty()) return false;
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, at);
        return true;
    }

    fs::path m_helps;
    std::unique_ptr<KxApp> m_app;
};

TEST_F(KxHelpWindowTest, LinksAndAnchorsAreFollowedAndBackAndForwardRetraceThem) {
    apptest::UrlCatcher desktop;
    KxShowHelpWindow(Page("First0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Quor Help");
    KxHelpBrowser& browser = *window->Browser();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, quortest::kWaitMs));
    EXPECT_EQ(browser.source(), Page("First0.html"));
    EXPECT_EQ(TopLine(browser), "First page");
    EXPECT_FALSE(window->BackAction()->isEnabled());

    // Another page, at its anchor.
    ASSERT_TRUE(ClickLink(browser, "To the second page"));
    EXPECT_EQ(browser.source(), Page("Second0.html", "deep"));
    EXPECT_EQ(TopLine(browser), "Deep section");
    EXPECT_TRUE(window->BackAction()->isEnabled());

    window->BackAction()->trigger();
    EXPECT_EQ(browser.source(), Page("First0.html"));
    EXPECT_EQ(TopLine(browser), "First page");
    ASSERT_TRUE(window->ForwardAction()->isEnabled());
    window->ForwardAction()->trigger();
    EXPECT_EQ(browser.source(), Page("Second0.html", "deep"));
    EXPECT_EQ(TopLine(browser), "Deep section");

    // An anchor of the page shown, then back to its top.
    window->BackAction()->trigger();
    ASSERT_TRUE(ClickLink(browser, "Further down"));
    EXPECT_EQ(browser.source(), Page("First0.html", "far"));
    EXPECT_EQ(TopLine(browser), "Far section");
    window->BackAction()->trigger();
    EXPECT_EQ(TopLine(browser), "First page");
    EXPECT_TRUE(desktop.urls.empty())
        << "the desktop was asked for " << desktop.urls.front().toString().toStdString();
}

// Back and Forward, with the keys and with the tool bar's buttons, return to where the reader was:
// to a section reached by a link, on the page or on another, and to a place scrolled to.
TEST_F(KxHelpWindowTest, BackAndForwardWithKeysAndButtonsReturnToTheSectionAndThePlaceScrolledTo) {
    KxShowHelpWindow(Page("First0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, quortest::kWaitMs));
    KxHelpBrowser& browser = *window->Browser();
    browser.setFocus();
    const auto key = [&](Qt::Key which) { QTest::keyClick(&browser, which, Qt::AltModifier); };
    const auto button = [&](QAction* action) {
        QWidget* widget = window->findChild<QToolBar*>()->widgetForAction(action);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    };
    struct Way {
        const char* name;
        std::function<void()> back;
        std::function<void()> forward;
    };
    const Way ways[] = {
        {"keys", [&] { key(Qt::Key_Left); }, [&] { key(Qt::Key_Right); }},
        {"buttons", [&] { button(window->BackAction()); }, [&] { button(window->ForwardAction()); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        window->ShowPage(Page("First0.html"));
        ASSERT_EQ(TopLine(browser).toStdString(), "First page");
        // A section of the page.
        ASSERT_TRUE(ClickLink(browser, "Further down"));
        ASSERT_EQ(TopLine(browser).toStdString(), "Far section");
        way.back();
        EXPECT_EQ(TopLine(browser).toStdString(), "First page");
        way.forward();
        EXPECT_EQ(browser.source(), Page("First0.html", "far"));
        EXPECT_EQ(TopLine(browser).toStdString(), "Far section");
        // A section of another page.
        way.back();
        ASSERT_TRUE(ClickLink(browser, "To the second page"));
        ASSERT_EQ(TopLine(browser).toStdString(), "Deep section");
        way.back();
        EXPECT_EQ(TopLine(browser).toStdString(), "First page");
        way.forward();
        EXPECT_EQ(browser.source(), Page("Second0.html", "deep"));
        EXPECT_EQ(TopLine(browser).toStdString(), "Deep section");
        // A place the reader scrolled to, left for another page.
        browser.verticalScrollBar()->setValue(browser.verticalScrollBar()->value() / 2);
        const std::string scrolled = TopLine(browser).toStdString();
        ASSERT_TRUE(scrolled.starts_with("Line ")) << scrolled;
        window->ShowPage(Page("First0.html", "far"));
        ASSERT_EQ(TopLine(browser).toStdString(), "Far section");
        way.back();
        EXPECT_EQ(TopLine(browser).toStdString(), scrolled);
        way.forward();
        EXPECT_EQ(TopLine(browser).toStdString(), "Far section");
    }
}

TEST_F(KxHelpWindowTest, AMissingPageIsNamedAndOtherLinksAndOpenInBrowserGoToTheDesktop) {
    apptest::UrlCatcher files;
    apptest::UrlCatcher web("https");
    KxShowHelpWindow(Page("First0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    KxHelpBrowser& browser = *window->Browser();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, quortest::kWaitMs));

    QString message;
    const bool reported =
        apptest::WithModal([&] { ASSERT_TRUE(ClickLink(browser, "A page that is missing")); },
                           [&](QWidget* modal) {
                               if (auto* box = qobject_cast<QMessageBox*>(modal)) message = box->text();
                           });
    EXPECT_TRUE(reported);
    EXPECT_TRUE(message.endsWith(QString::fromStdString((m_helps / "Gone0.html").string())))
        << message.toStdString();
    EXPECT_EQ(browser.source(), Page("First0.html")) << "the page stays";

    ASSERT_TRUE(ClickLink(browser, "On the web"));
    ASSERT_EQ(web.urls.size(), 1u);
    EXPECT_EQ(web.urls[0], QUrl("https://quor.invalid/page"));
    EXPECT_EQ(browser.source(), Page("First0.html"));

    // Only on the reader's request does the page go to the desktop's browser, with its anchor.
    EXPECT_TRUE(files.urls.empty());
    KxShowHelpWindow(Page("First0.html", "4711"));
    EXPECT_EQ(browser.source(), Page("First0.html", "4711"));
    window->BrowserAction()->trigger();
    ASSERT_EQ(files.urls.size(), 1u);
    EXPECT_EQ(files.urls[0], Page("First0.html", "4711"));
}

// Each kind of link on a page, clicked: a page of the help folder is shown; a page reached out of it
// (by "..", through a symbolic link, or by a file link) and any link that is neither a help page nor
// a web address is refused with a message naming it; web addresses go to the desktop's browser.
TEST_F(KxHelpWindowTest, OnlyPagesOfTheHelpFolderAreShownAndOnlyWebAddressesAndExampleBenchesLeaveIt) {
    const fs::path outside = m_folder / "outside" / "Outside0.html";
    WriteFile(outside, "<html><body><p>Outside page</p></body></html>");
    WriteFile(m_helps / "bench.qrf", "not a page");
    const fs::path example = m_folder / "examples" / "demo.qrf";
    WriteFile(example, "a bench");
    WriteFile(m_folder / "examples" / "Notes0.html", "<html><body><p>Not help</p></body></html>");
    fs::create_symlink(outside, m_helps / "Linked0.html");
    const std::string helpsUrl = FileUrl(m_helps);
    const std::string outsideUrl = FileUrl(outside);
    enum Outcome { Shown, Refused, Desktop };
    struct Case {
        const char* text;
        std::string href;
        Outcome outcome;
        QUrl target; // the page shown, the link refused or the address handed on
    };
    const std::vector<Case> cases = {
        {"Inside", "Second0.html", Shown, Page("Second0.html")},
        {"Inside by file link", helpsUrl + "/Second0.html", Shown, Page("Second0.html")},
        {"Out by dots", "../outside/Outside0.html", Refused, QUrl(outsideUrl.c_str())},
        {"Out by symbolic link", "Linked0.html", Refused, Page("Linked0.html")},
        {"Out by file link", outsideUrl, Refused, QUrl(outsideUrl.c_str())},
        {"A bench file", "bench.qrf", Refused, Page("bench.qrf")},
        {"An example bench", "../examples/demo.qrf", Desktop,
         QUrl::fromLocalFile(QString::fromStdString(fs::canonical(example).string()))},
        {"A page beside the examples", "../examples/Notes0.html", Refused,
         QUrl::fromLocalFile(QString::fromStdString((m_folder / "examples" / "Notes0.html").string()))},
        {"A data link", "data:text/html;base64,PHA+SGVsbG88L3A+", Refused,
         QUrl("data:text/html;base64,PHA+SGVsbG88L3A+")},
        {"A script link", "javascript:alert(1)", Refused, QUrl("javascript:alert(1)")},
        {"On the secure web", "https://quor.invalid/page", Desktop, QUrl("https://quor.invalid/page")},
        {"On the plain web", "http://quor.invalid/page", Desktop, QUrl("http://quor.invalid/page")},
    };
    std::string links;
    for (const Case& c : cases)
        links += "<p><a href=\"" + c.href + "\">" + c.text + "</a></p>\n";
    WriteFile(m_helps / "Links0.html", "<html><body>" + links + "</body></html>");

    std::vector<std::unique_ptr<apptest::UrlCatcher>> desktop;
    for (const char* scheme : {"file", "data", "javascript", "http", "https"})
        desktop.push_back(std::make_unique<apptest::UrlCatcher>(scheme));
    KxShowHelpWindow(Page("First0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, quortest::kWaitMs));
    KxHelpBrowser& browser = *window->Browser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        window->ShowPage(Page("Links0.html"));
        ASSERT_EQ(browser.source(), Page("Links0.html"));
        QString message;
        const bool reported = apptest::WithModal([&] { ASSERT_TRUE(ClickLink(browser, c.text)); },
                                                 [&](QWidget* modal) {
                                                     if (auto* box = qobject_cast<QMessageBox*>(modal))
                                                         message = box->text();
                                                 });
        std::vector<QUrl> handed;
        for (auto& catcher : desktop) {
            handed.insert(handed.end(), catcher->urls.begin(), catcher->urls.end());
            catcher->urls.clear();
        }
        EXPECT_EQ(reported, c.outcome == Refused) << message.toStdString();
        EXPECT_EQ(browser.source(), c.outcome == Shown ? c.target : Page("Links0.html"));
        if (c.outcome == Shown) {
            EXPECT_EQ(browser.document()->firstBlock().text(), "Second page");
        }
        if (c.outcome == Refused) {
            EXPECT_TRUE(message.startsWith("The help window shows only its own help pages"))
                << message.toStdString();
            EXPECT_TRUE(message.endsWith("\n" + c.target.toString())) << message.toStdString();
        }
        EXPECT_EQ(handed, c.outcome == Desktop ? std::vector<QUrl>{c.target} : std::vector<QUrl>{});
    }
}

// A program that opens documents, as the main program does; it records what it is asked to open.
class DocumentsApp : public KxApp {
public:
    DocumentsApp() : KxApp("KxTest", "First") { AddDocTemplate(std::make_unique<KxDocTemplate>(1, true)); }
    KxDocument* OpenDocumentFile(const char* path) override {
        opened.push_back(path);
        if (QApplication::activeModalWidget()) openedUnderDialog = true;
        return nullptr;
    }
    // What the file held for the open holds ("none" for no file).
    KxDocument* OpenHeldDocumentFile(const char* path, int held) override {
        char bytes[64];
        const ssize_t read = held >= 0 ? ::pread(held, bytes, sizeof bytes, 0) : -1;
        heldBytes.push_back(read >= 0 ? std::string(bytes, static_cast<size_t>(read)) : "none");
        return OpenDocumentFile(path);
    }
    std::vector<std::string> opened;
    std::vector<std::string> heldBytes;
    bool openedUnderDialog = false;
};

// Puts a DocumentsApp in the place of the test's application, and starts it; null when it did not start.
DocumentsApp* StartDocumentsApp(std::unique_ptr<KxApp>& holder) {
    holder.reset();
    auto program = std::make_unique<DocumentsApp>();
    DocumentsApp* app = program.get();
    holder = std::move(program);
    app->GetCmdLineInfo().m_nRegisterMode = 1;
    return app->InitInstance() ? app : nullptr;
}

// In a program with documents an example bench opens there, a missing one too so that the program
// names it; a dialog waiting for an answer holds the opens back, which then come in the order given.
TEST_F(KxHelpWindowTest, AnExampleBenchOpensInAProgramWithDocumentsOnceNoDialogWaits) {
    const fs::path example = m_folder / "examples" / "demo.qrf";
    WriteFile(example, "a bench");
    WriteFile(m_helps / "Examples0.html", "<html><body><p><a href=\"../examples/demo.qrf\">Demo</a></p>\n"
                                          "<p><a href=\"../examples/gone.qrf\">Gone</a></p></body></html>");
    DocumentsApp* started = StartDocumentsApp(m_app);
    ASSERT_NE(started, nullptr);
    DocumentsApp& app = *started;
    const auto waitForOpens = [&app](size_t count) {
        for (int i = 0; i < 200 && app.opened.size() < count; ++i)
            QTest::qWait(10);
    };
    apptest::UrlCatcher desktop;
    KxShowHelpWindow(Page("Examples0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, quortest::kWaitMs));
    const std::string examples = fs::canonical(m_folder / "examples").string();
    for (const char* link : {"Demo", "Gone"})
        ASSERT_TRUE(ClickLink(*window->Browser(), link));
    waitForOpens(2);
    EXPECT_EQ(app.opened, (std::vector<std::string>{examples + "/demo.qrf", examples + "/gone.qrf"}));
    EXPECT_EQ(window->Browser()->source(), Page("Examples0.html"));
    EXPECT_TRUE(desktop.urls.empty());

    app.opened.clear();
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    app.OpenDocumentFileWhenFree("/first.qrf");
    app.OpenDocumentFileWhenFree("/second.qrf");
    quortest::RunTimersFor(600);
    EXPECT_TRUE(app.opened.empty()) << "opened under a dialog";
    dialog.close();
    waitForOpens(2);
    EXPECT_EQ(app.opened, (std::vector<std::string>{"/first.qrf", "/second.qrf"}));
    EXPECT_FALSE(app.openedUnderDialog);
}

// An example's link is checked when it is clicked and opened when the program is free: a link to a
// bench elsewhere swapped in at its name meanwhile is not what opens, nor is a file put where a missing
// one was; the program reads the file its link found.
TEST_F(KxHelpWindowTest, AnExampleOpensAsTheFileItsLinkFoundWhateverItsNameHoldsByThen) {
    const fs::path examples = m_folder / "examples";
    WriteFile(examples / "demo.qrf", "a bench");
    WriteFile(m_folder / "outside" / "other.qrf", "another bench");
    WriteFile(m_helps / "Examples0.html", "<html><body><p><a href=\"../examples/demo.qrf\">Demo</a></p>\n"
                                          "<p><a href=\"../examples/gone.qrf\">Gone</a></p></body></html>");
    DocumentsApp* started = StartDocumentsApp(m_app);
    ASSERT_NE(started, nullptr);
    DocumentsApp& app = *started;
    KxShowHelpWindow(Page("Examples0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, quortest::kWaitMs));
    // A dialog that waits for an answer holds the opens back.
    for (const char* link : {"Demo", "Gone"})
        ASSERT_TRUE(ClickLink(*window->Browser(), link));
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_TRUE(app.opened.empty());
    quortest::RunTimersFor(100);
    ASSERT_TRUE(app.opened.empty());
    fs::rename(examples / "demo.qrf", examples / "demo.bak");
    fs::create_symlink(m_folder / "outside" / "other.qrf", examples / "demo.qrf");
    WriteFile(examples / "gone.qrf", "a bench put there since");
    dialog.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.opened.size() >= 2; }, quortest::kWaitMs));
    EXPECT_EQ(app.heldBytes, (std::vector<std::string>{"a bench", "none"}));
}

// The help program's word that its reader followed a bench is judged again by the program that asked it
// for pages, as the help window judges its links: only a regular ".qrf" file of the examples folder
// beside those pages opens, a link to one resolved, and a missing one, which the program names. Any
// other it names (a bench elsewhere, reached through "..", a link or a name with markup, a named pipe or
// a folder of that name, another kind of file, no file address) opens nothing: a box says why, in a
// program without a main window, naming it as plain text.
TEST_F(KxHelpWindowTest, AnOpenAskedByTheHelpProgramTakesOnlyAnExampleBench) {
    const fs::path examples = m_folder / "examples";
    const fs::path outside = m_folder / "outside";
    WriteFile(examples / "demo.qrf", "a bench");
    WriteFile(examples / "notes.txt", "notes");
    WriteFile(outside / "other.qrf", "another bench");
    WriteFile(outside / "<b>Bold</b>.qrf", "a bench with markup in its name");
    fs::create_symlink(examples / "demo.qrf", outside / "to-demo.qrf");
    fs::create_symlink(outside / "other.qrf", examples / "escape.qrf");
    fs::create_directories(examples / "folder.qrf");
    ASSERT_EQ(::mkfifo((examples / "pipe.qrf").c_str(), 0600), 0);
    DocumentsApp* started = StartDocumentsApp(m_app);
    ASSERT_NE(started, nullptr);
    DocumentsApp& app = *started;
    apptest::UrlCatcher desktop;
    KxHelpProcess help;
    help.Show(Page("First0.html"), {});
    const std::string demo = fs::canonical(examples / "demo.qrf").string();
    const auto file = [](const fs::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); };
    const auto opens = [&](const QUrl& bench, size_t count) {
        help.Take("open " + bench.toEncoded());
        return QTest::qWaitFor([&] { return app.opened.size() >= count; }, quortest::kWaitMs);
    };
    // The example itself, through a link to it, and a missing one.
    ASSERT_TRUE(opens(file(examples / "demo.qrf"), 1));
    ASSERT_TRUE(opens(file(outside / "to-demo.qrf"), 2));
    ASSERT_TRUE(opens(file(examples / "gone.qrf"), 3));

    const QString notAnExample = QString::fromStdString(KxLoadText(IDS_KX_HELP_NOT_AN_EXAMPLE));
    const QString notAFile = QString::fromStdString(KxLoadText(IDS_KX_HELP_EXAMPLE_NOT_A_FILE));
    const struct {
        QUrl bench;
        const QString& why;
    } refused[] = {
        {file(outside / "other.qrf"), notAnExample},
        {file(examples / ".." / "outside" / "other.qrf"), notAnExample},
        {file(examples / "escape.qrf"), notAnExample},
        {file(outside / "<b>Bold</b>.qrf"), notAnExample},
        {file(examples / "notes.txt"), notAnExample},
        {QUrl("https://quor.invalid/demo.qrf"), notAnExample},
        {file(examples / "pipe.qrf"), notAFile},
        {file(examples / "folder.qrf"), notAFile},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.bench.toString().toStdString());
        help.Take("open " + c.bench.toEncoded());
        QMessageBox* box = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible()) box = shown;
        ASSERT_NE(box, nullptr) << "nothing said why";
        EXPECT_EQ(box->text(), c.why + c.bench.toString());
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens come in order: only the example opened since.
    ASSERT_TRUE(opens(file(examples / "demo.qrf"), 4));
    const std::string gone = fs::canonical(examples).string() + "/gone.qrf";
    EXPECT_EQ(app.opened, (std::vector<std::string>{demo, demo, gone, demo}));
    EXPECT_TRUE(desktop.urls.empty());
    help.End();
}

// A page over the bounds the help window keeps to (256 KB, 1,000 sections), which would freeze the
// program while it loads, is refused with a message naming it; a page at the bounds is shown.
TEST_F(KxHelpWindowTest, APageTooLargeToShowIsNamedAndNotShown) {
    const auto sections = [](int count) {
        std::string text = "<html><body><h1>Sections</h1>\n";
        for (int i = 0; i < count; ++i)
            text += "<p id=\"s" + std::to_string(i) + "\">Section " + std::to_string(i) + "</p>\n";
        return text + "</body></html>";
    };
    const auto bytes = [](size_t count) {
        const std::string end = "</p></body></html>";
        std::string text = "<html><body><h1>Sections</h1>\n<p>";
        while (text.size() < count)
            text += "Words of a long page.</p>\n<p>";
        text.resize(count - end.size());
        return text + end;
    };
    struct Case {
        const char* name;
        std::string html;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"Sections1000.html", sections(1000), true},
        {"Sections1001.html", sections(1001), false},
        {"Bytes262144.html", bytes(256 << 10), true},
        {"Bytes262145.html", bytes((256 << 10) + 1), false},
    };
    KxShowHelpWindow(Page("First0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(m_helps / c.name, c.html);
        window->ShowPage(Page("First0.html"));
        QString message;
        const bool reported = apptest::WithModal([&] { KxShowHelpWindow(Page(c.name, "s999")); },
                                                 [&](QWidget* modal) {
                                                     if (auto* box = qobject_cast<QMessageBox*>(modal))
                                                         message = box->text();
                                                 });
        EXPECT_EQ(reported, !c.shown) << message.toStdString();
        if (c.shown) {
            EXPECT_EQ(window->Browser()->source(), Page(c.name, "s999"));
            EXPECT_EQ(window->Browser()->document()->firstBlock().text(), "Sections");
        } else {
            EXPECT_EQ(window->Browser()->source(), Page("First0.html"));
            EXPECT_TRUE(message.startsWith("This help page is too large to show")) << message.toStdString();
            EXPECT_TRUE(message.endsWith(QString::fromStdString((m_helps / c.name).string())))
                << message.toStdString();
        }
    }
}

// However a page spells its anchors, as the text browser takes them: after a no-break space, right
// after a quoted value, with character references, without a value. A page of one such anchor shows
// with it; one of 1,001 is refused, as is a page of 256 KB of them, which would freeze the program.
TEST_F(KxHelpWindowTest, APageOfAnchorsSpeltAnyWayTheBrowserTakesThemIsBounded) {
    struct Spelling {
        const char* name;
        std::string anchor; // $ stands for the anchor's number
    };
    const std::vector<Spelling> spellings = {
        {"NoBreak", "<a\u00A0name=\"s$\">$</a>"},
        {"AfterAQuotedValue", "<a title=\"t\"name=\"s$\">$</a>"},
        {"CharacterReferences", "<a &#110;ame=\"s$\">$</a>"},
        {"UpperCaseIdAfterALineSeparator", "<span\u2028ID=\"s$\">$</span>"},
    };
    const auto page = [](const std::string& anchor, size_t count, size_t bytes) {
        std::string text = "<html><body><h1>Anchors</h1>\n";
        for (size_t i = 0; i < count || text.size() < bytes; ++i) {
            std::string one = "<p>" + anchor + "</p>\n";
            for (size_t at; (at = one.find('$')) != std::string::npos;)
                one.replace(at, 1, std::to_string(i));
            if (bytes && text.size() + one.size() + 14 > bytes) break;
            text += one;
        }
        return text + "</body></html>";
    };
    KxShowHelpWindow(Page("First0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    KxHelpBrowser& browser = *window->Browser();
    const auto hasAnchor = [&](const QString& name) {
        for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorNames().contains(name)) return true;
        return false;
    };
    for (const Spelling& spelling : spellings) {
        struct Case {
            std::string name;
            std::string html;
            bool shown;
        };
        const std::string base = std::string(spelling.name);
        const std::vector<Case> cases = {
            {base + "1.html", page(spelling.anchor, 1, 0), true},
            {base + "1001.html", page(spelling.anchor, 1001, 0), false},
            {base + "256K.html", page(spelling.anchor, 0, 256 << 10), false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_LE(c.html.size(), size_t{256 << 10});
            WriteFile(m_helps / c.name, c.html);
            window->ShowPage(Page("First0.html"));
            QString message;
            const bool reported = apptest::WithModal([&] { window->ShowPage(Page(c.name.c_str())); },
                                                     [&](QWidget* modal) {
                                                         if (auto* box = qobject_cast<QMessageBox*>(modal))
                                                             message = box->text();
                                                     });
            EXPECT_EQ(reported, !c.shown) << message.toStdString();
            if (c.shown) {
                EXPECT_EQ(browser.source(), Page(c.name.c_str()));
                EXPECT_TRUE(hasAnchor("s0")) << "the browser does not take this spelling for an anchor";
            } else {
                EXPECT_EQ(browser.source(), Page("First0.html"));
                EXPECT_TRUE(message.startsWith("This help page is too large to show"))
                    << message.toStdString();
            }
        }
    }
}

// A page's pictures and style sheet are read only from regular files of the help folder, up to a
// bound: a named pipe (which would hold the program until written), the endless zero device, a file
// outside the folder however it is reached, and a file over the bound load nothing, and the page
// shows without them. The pipes are fed, so that one read shows as a failed case, not as a test
// that waits for good.
TEST_F(KxHelpWindowTest, APageLoadsPicturesOnlyFromRegularFilesOfTheHelpFolderUpToABound) {
    constexpr size_t kBound = 2 << 20;
    QImage picture(47, 31, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    const std::string bytes = png.toStdString();
    // A picture followed by zeros up to a size, which a PNG reader passes over.
    const auto padded = [&](size_t size) { return bytes + std::string(size - bytes.size(), '\0'); };
    const fs::path images = m_helps / "images";
    const fs::path outside = m_folder / "outside";
    WriteFile(images / "good.png", bytes);
    WriteFile(images / "bound.png", padded(kBound));
    WriteFile(images / "over.png", padded(kBound + 1));
    WriteFile(outside / "real.png", bytes);
    const QColor ruled(0x10, 0x20, 0x30);
    const FeedingPipe pipes[] = {
        {images / "pipe.png", bytes},
        {outside / "pipe.png", bytes},
        {m_helps / "pipe.css", "h1 { color: #102030; }"},
    };
    for (const FeedingPipe& pipe : pipes)
        ASSERT_TRUE(pipe.Made());
    fs::create_symlink(outside / "real.png", images / "link.png");
    fs::create_symlink(images / "good.png", images / "inside-link.png");
    struct Case {
        const char* what;
        std::string src;
        bool loaded;
    };
    const std::vector<Case> cases = {
        {"a picture of the folder", "images/good.png", true},
        {"a picture at the bound", "images/bound.png", true},
        {"a symbolic link inside the folder", "images/inside-link.png", true},
        {"a picture over the bound", "images/over.png", false},
        {"a named pipe in the folder", "images/pipe.png", false},
        {"a named pipe outside, by a file link", FileUrl(outside / "pipe.png"), false},
        {"the zero device", "file:///dev/zero", false},
        {"a picture outside, by a file link", FileUrl(outside / "real.png"), false},
        {"a picture outside, by dots", "../outside/real.png", false},
        {"a symbolic link out of the folder", "images/link.png", false},
    };
    std::string html =
        "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"pipe.css\"></head><body>"
        "<h1>Pictures</h1>\n";
    for (const Case& c : cases)
        html += "<p>" + std::string(c.what) + "</p><p><img src=\"" + c.src + "\"></p>\n";
    WriteFile(m_helps / "Pictures0.html", html + "</body></html>");

    KxShowHelpWindow(Page("Pictures0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, quortest::kWaitMs));
    KxHelpBrowser& browser = *window->Browser();
    EXPECT_EQ(browser.source(), Page("Pictures0.html"));
    EXPECT_EQ(browser.document()->firstBlock().text(), "Pictures");
    const QTextCharFormat heading = browser.document()->find("Pictures").charFormat();
    EXPECT_FALSE(heading.hasProperty(QTextFormat::ForegroundBrush) && heading.foreground().color() == ruled)
        << "the piped style sheet applies";
    // The page laid out, as the reader sees it: its pictures were asked for.
    browser.document()->documentLayout()->documentSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(browser.document()->find(c.what).isNull()) << "the page lost its text";
        const QVariant resource =
            browser.document()->resource(QTextDocument::ImageResource, QUrl(c.src.c_str()));
        // As the text browser takes it; a picture it is given none of it reads from the file itself.
        QImage image;
        if (resource.typeId() == QMetaType::QByteArray) image.loadFromData(resource.toByteArray());
        if (resource.typeId() == QMetaType::QImage) image = resource.value<QImage>();
        if (resource.typeId() == QMetaType::QPixmap) image = resource.value<QPixmap>().toImage();
        EXPECT_EQ(image.size() == picture.size() && image.pixelColor(0, 0) == QColor(Qt::darkCyan), c.loaded)
            << resource.typeName();
    }
}

// A page's style sheets, linked or imported, are read only from regular files of the help folder,
// up to a bound (256 KB, as a page), as its pictures are: a named pipe in the folder or out of it,
// the endless zero device and a sheet over the bound load nothing, and the page shows without them;
// a sheet of the folder, up to the bound, applies. Each rule colours the paragraph of its case.
TEST_F(KxHelpWindowTest, APageAppliesStyleSheetsOnlyFromRegularFilesOfTheHelpFolderUpToABound) {
    constexpr size_t kBound = 256 << 10;
    const QColor ruled(0x10, 0x20, 0x30);
    const auto rule = [](const char* name) { return "p." + std::string(name) + " { color: #102030; }\n"; };
    const auto padded = [](std::string text, size_t size) {
        return text + std::string(size - text.size(), ' ');
    };
    const fs::path outside = m_folder / "outside";
    WriteFile(m_helps / "good.css", "@import url(\"imported-pipe.css\");\n" + rule("good"));
    WriteFile(m_helps / "bound.css", padded(rule("bound"), kBound));
    WriteFile(m_helps / "over.css", padded(rule("over"), kBound + 1));
    WriteFile(outside / "real.css", rule("outside"));
    const FeedingPipe pipes[] = {
        {m_helps / "pipe.css", rule("pipe")},
        {outside / "pipe.css", rule("outsidePipe")},
        {m_helps / "imported-pipe.css", rule("importedPipe")},
    };
    for (const FeedingPipe& pipe : pipes)
        ASSERT_TRUE(pipe.Made());
    struct Case {
        const char* name; // the class its rule colours
        std::string link; // the sheet the page links; none for one imported
        bool applied;
    };
    const std::vector<Case> cases = {
        {"good", "good.css", true},
        {"bound", "bound.css", true},
        {"over", "over.css", false},
        {"pipe", "pipe.css", false},
        {"outsidePipe", FileUrl(outside / "pipe.css"), false},
        {"outside", "../outside/real.css", false},
        {"importedPipe", "", false},
    };
    std::string head = "<style>@import url(\"file:///dev/zero\");</style>\n";
    std::string body = "<h1>Style sheets</h1>\n";
    for (const Case& c : cases) {
        if (!c.link.empty()) head += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + c.link + "\">\n";
        body += "<p class=\"" + std::string(c.name) + "\">" + c.name + "</p>\n";
    }
    WriteFile(m_helps / "Sheets0.html", "<html><head>" + head + "</head><body>" + body + "</body></html>");

    {
        const AddressSpaceBound bound(1u << 30);
        KxShowHelpWindow(Page("Sheets0.html"));
    }
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    KxHelpBrowser& browser = *window->Browser();
    ASSERT_EQ(browser.source(), Page("Sheets0.html"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTextCursor found = browser.document()->find(c.name, 0, QTextDocument::FindWholeWords);
        ASSERT_FALSE(found.isNull()) << "the page lost its text";
        const QTextCharFormat format = found.charFormat();
        EXPECT_EQ(format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().color() == ruled,
                  c.applied);
    }
}

// A page's style elements and sheets hold at most 200 style rules together, each selector of a rule
// counted: the text browser matches every one against every element. Past the bound the page shows
// without what passed it, and its status says so.
TEST_F(KxHelpWindowTest, APagesStyleRulesAreBoundedAndStyleOverTheBoundIsLeftOut) {
    const auto rules = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += ".filler" + std::to_string(i) + " { color: red; }\n";
        return text;
    };
    const std::string marked = "p.marked { color: #102030; }\n";
    std::string selectors = "p.marked";
    for (int i = 0; i < 200; ++i)
        selectors += ", .filler" + std::to_string(i);
    WriteFile(m_helps / "rules100.css", rules(100));
    const std::string leftOut = "Left out of this page: its style, which holds over 200 style rules";
    struct Case {
        const char* name;
        std::string head;
        bool applied;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"200 rules in style elements",
         "<style>" + rules(100) + "</style><STYLE>" + rules(99) + marked + "</STYLE>", true, ""},
        {"201 rules in style elements",
         "<style>" + rules(100) + "</style><style>" + rules(100) + marked + "</style>", false, leftOut},
        {"one rule of 201 selectors", "<style>" + selectors + " { color: #102030; }</style>", false, leftOut},
        {"a sheet that passes the bound",
         "<style>" + marked + rules(100) + "</style>" +
             "<link rel=\"stylesheet\" type=\"text/css\" href=\"rules100.css\">",
         true, leftOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "Rules" + std::to_string(&c - cases.data()) + "0.html";
        WriteFile(m_helps / name,
                  "<html><head>" + c.head + "</head><body><p class=\"marked\">marked</p></body></html>");
        KxHelpWindow* window = KxShowHelpWindow(Page(name.c_str()));
        ASSERT_EQ(window->Browser()->source(), Page(name.c_str()));
        const QTextCursor found = window->Browser()->document()->find("marked");
        ASSERT_FALSE(found.isNull());
        const QTextCharFormat format = found.charFormat();
        EXPECT_EQ(format.hasProperty(QTextFormat::ForegroundBrush) &&
                      format.foreground().color() == QColor(0x10, 0x20, 0x30),
                  c.applied);
        EXPECT_EQ(window->Status().toStdString(), c.status);
    }
}

// All that one page pulls in is bounded together, each copy counted (the text browser keeps a file
// once under each query string it is named by): 16 million pixels of pictures, 8 MB read, 512 KB
// of style sheets and 16 of them, linked or imported, which also ends a chain of imports and a
// sheet that imports itself under a thousand names. What is left out is named once on the status,
// the first with how many more; the next page starts with its bounds whole and nothing left out.
TEST_F(KxHelpWindowTest, AllThatAPagePullsInIsBoundedTogetherAndWhatIsLeftOutIsNamedOnTheStatus) {
    const auto png = [](int width, int height) {
        QImage picture(width, height, QImage::Format_Mono);
        picture.fill(1);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes.toStdString();
    };
    WriteFile(m_helps / "four.png", png(2000, 2000)); // 4 million pixels
    WriteFile(m_helps / "huge.png", png(5000, 5000)); // 25 million, in a few kilobytes
    const auto rule = [](const std::string& name) { return "p." + name + " { color: #102030; }\n"; };
    // At the bounds of a picture (2 MB) and of a style sheet (256 KB), padded as their readers allow.
    const auto padded = [](std::string text, size_t size, char filler) {
        return text + std::string(size - text.size(), filler);
    };
    WriteFile(m_helps / "two.png", padded(png(47, 31), 2 << 20, '\0'));
    WriteFile(m_helps / "quarter.css", padded(rule("quarter"), 256 << 10, ' '));
    std::string self;
    for (int i = 1; i <= 1000; ++i)
        self += "@import url(\"self.css?" + std::to_string(i) + "\");\n";
    WriteFile(m_helps / "self.css", self + rule("self"));
    constexpr int kChain = 20;
    for (int i = 0; i < kChain; ++i) {
        const std::string next = "chain" + std::to_string(i + 1) + ".css";
        WriteFile(m_helps / ("chain" + std::to_string(i) + ".css"),
                  (i + 1 < kChain ? "@import url(\"" + next + "\");\n" : "") + rule("c" + std::to_string(i)));
    }
    const auto copies = [](const std::string& format, int count) {
        std::string text;
        for (int i = 1; i <= count; ++i) {
            std::string one = format;
            one.replace(one.find('$'), 1, std::to_string(i));
            text += one;
        }
        return text;
    };
    const auto paragraph = [](const std::string& name) {
        return "<p class=\"" + name + "\">" + name + "</p>\n";
    };
    const auto link = [](const std::string& sheet) {
        return "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + sheet + "\">\n";
    };
    const std::string pictures =
        "<p><img src=\"huge.png\"></p>\n" + copies("<p><img src=\"four.png?$\"></p>\n", 6);
    const std::string bytes = copies("<p><img src=\"two.png?$\"></p>\n", 6);
    const std::string sheets = copies(link("quarter.css?$"), 4);
    const std::string markup = "<p><img src=\"%252<i>.png\"></p>\n<p><img src=\"gone.png\"></p>\n";
    std::string chain;
    for (int i = 0; i < kChain; ++i)
        chain += paragraph("c" + std::to_string(i));
    struct Case {
        const char* page;
        std::string head;
        std::string body;
        std::vector<std::string> ruled;   // classes coloured
        std::vector<std::string> unruled; // classes left plain
        const char* leftOut;              // the first named on the status
        const char* query;                // and its query
        int more;                         // how many more
    };
    const std::vector<Case> cases = {
        {"Pictures0.html", "", pictures, {}, {}, "huge.png", nullptr, 2},
        {"Bytes0.html", "", bytes, {}, {}, "two.png", "5", 1},
        {"Sheets0.html", sheets, paragraph("quarter"), {"quarter"}, {}, "quarter.css", "3", 1},
        {"Chain0.html", link("chain0.css"), chain, {"c0", "c15"}, {"c16", "c19"}, "chain16.css", nullptr, 0},
        {"Self0.html", link("self.css"), paragraph("self"), {"self"}, {}, "self.css", "16", 984},
        // Missing pictures, the first named as it stands.
        {"Markup0.html", "", markup, {}, {}, "%2<i>.png", nullptr, 1},
    };
    KxShowHelpWindow(Page("First0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    KxHelpBrowser& browser = *window->Browser();
    const auto coloured = [&](const std::string& name) {
        const QTextCursor found =
            browser.document()->find(QString::fromStdString(name), 0, QTextDocument::FindWholeWords);
        const QTextCharFormat format = found.charFormat();
        return !found.isNull() && format.hasProperty(QTextFormat::ForegroundBrush) &&
               format.foreground().color() == QColor(0x10, 0x20, 0x30);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        WriteFile(m_helps / c.page,
                  "<html><head>" + c.head + "</head><body><h1>Bounded</h1>\n" + c.body + "</body></html>");
        window->ShowPage(Page(c.page));
        ASSERT_EQ(browser.source(), Page(c.page));
        browser.document()->documentLayout()->documentSize();
        for (const std::string& name : c.ruled)
            EXPECT_TRUE(coloured(name)) << name;
        for (const std::string& name : c.unruled)
            EXPECT_FALSE(coloured(name)) << name;
        QUrl first = Page(c.leftOut);
        if (c.query) first.setQuery(c.query);
        QString expected = "Left out of this page: " + first.toString(QUrl::PreferLocalFile);
        if (c.more) expected += QString(", and %1 more").arg(c.more);
        EXPECT_EQ(window->Status().toStdString(), expected.toStdString());
    }
    // The pictures: four copies fill the page's pixels, and the huge one is left out whole.
    window->ShowPage(Page("Pictures0.html"));
    browser.document()->documentLayout()->documentSize();
    const std::pair<const char*, int> widths[] = {
        {"huge.png", 1}, {"four.png?1", 2000}, {"four.png?4", 2000}, {"four.png?5", 1}};
    for (const auto& [name, width] : widths) {
        SCOPED_TRACE(name);
        const QVariant shown = browser.document()->resource(QTextDocument::ImageResource, QUrl(name));
        EXPECT_EQ(shown.value<QPixmap>().width(), width);
    }
    window->ShowPage(Page("First0.html"));
    EXPECT_EQ(window->Status().toStdString(), "");
}

// What a page costs to lay out is bounded before the text browser sees it: 32 levels of nesting and
// 4,000 elements, counted as the browser's parser reads the tags (a quoted attribute may hold an end
// tag, a comment and a tag spelt with white space hide nothing). A page past a bound is shown up to
// the element that passes it, and the status names what was left out; a page within both is shown
// whole. Before, 5,000 nested spans with one descendant rule held the program for minutes.
TEST_F(KxHelpWindowTest, APageTooCostlyToLayOutIsShownUpToItsBoundAndTheRestIsNamedOnTheStatus) {
    const auto repeated = [](const std::string& text, int count) {
        std::string all;
        for (int i = 0; i < count; ++i)
            all += text;
        return all;
    };
    const std::string deep = "Left out of this page: all from where its elements nest over 32 deep";
    const std::string many = "Left out of this page: all after its first 4000 elements";
    // The page's html and body take two levels and four elements with its heading.
    const struct {
        const char* page;
        std::string body;
        std::string status; // empty: shown whole
    } cases[] = {
        {"Spans0.html", repeated("<span>", 40) + "deep" + repeated("</span>", 40), deep},
        {"Tables0.html", repeated("<table><tr><td>", 12), deep},
        {"Quoted0.html", repeated("<span title=\"</span>\">", 40), deep},
        {"Hidden0.html", repeated("<!-- </span> --><span><! </span> >< span   class='a'>", 20), deep},
        {"Elements0.html", repeated("<b>x</b>", 4100), many},
        {"Bounded0.html", repeated("<span>", 30) + repeated("</span>", 30) + repeated("<b>x</b>", 3900), ""},
        {"Closed0.html", repeated("<span>s</span>", 40) + repeated("<br>", 40), ""},
    };
    KxShowHelpWindow(Page("First0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    KxHelpBrowser& browser = *window->Browser();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        WriteFile(m_helps / c.page, "<html><head><style>body span { color: #102030; }</style></head><body>"
                                    "<h1>Before</h1>\n" +
                                        c.body + "<p>After</p></body></html>");
        window->ShowPage(Page(c.page));
        ASSERT_EQ(browser.source(), Page(c.page));
        const QString shown = browser.toPlainText();
        EXPECT_TRUE(shown.contains("Before"));
        EXPECT_EQ(shown.contains("After"), c.status.empty())
            << "the page was not cut where it passes a bound";
        EXPECT_EQ(window->Status().toStdString(), c.status);
    }
}

// The process's resident memory, in KB.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    long kb = 0;
    for (std::string word; status >> word;)
        if (word == "VmRSS:" && status >> kb) break;
    return kb;
}

// What a page pulled in goes when the help window closes, its many small blocks too (style sheets
// parsed into rules and their declarations, within the bound on rules), which the heap would
// otherwise keep. The sanitizer's allocator holds freed
// memory back on purpose, so the check means something only in the plain build.
TEST_F(KxHelpWindowTest, ClosingTheWindowGivesBackWhatItsPagePulledIn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer keeps freed memory";
#endif
#endif
    std::string declarations;
    for (int i = 0; i < 260; ++i)
        declarations += "color:red;";
    std::string rules;
    for (int i = 0; i < 95 && rules.size() < (256u << 10) - 4096; ++i)
        rules += "p.r" + std::to_string(i) + " {" + declarations + " }\n";
    WriteFile(m_helps / "dense.css", rules);
    std::string page = "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"dense.css?1\">"
                       "<link rel=\"stylesheet\" type=\"text/css\" href=\"dense.css?2\"></head><body>\n";
    for (int i = 0; i < 1000; ++i)
        page += "<p class=\"r" + std::to_string(i % 95) + "\">Paragraph " + std::to_string(i) + "</p>\n";
    WriteFile(m_helps / "Dense0.html", page + "</body></html>");
    KxShowHelpWindow(Page("First0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, quortest::kWaitMs));
    const long before = ResidentKb();
    window->ShowPage(Page("Dense0.html"));
    window->Browser()->document()->documentLayout()->documentSize();
    const long shown = ResidentKb();
    ASSERT_GT(shown - before, 12 << 10) << "the page pulled in too little for the check to mean anything";
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(KxFindHelpWindow(), nullptr);
    EXPECT_LT(ResidentKb() - before, 4 << 10) << "shown: " << shown - before << " KB more";
}

// A help page that is there but no regular file (a named pipe, a folder) is named as one that cannot
// be read, not as missing, and is not opened: a link to it, and the program's own help file, asked
// for by the program; a missing page is still named as missing.
TEST_F(KxHelpWindowTest, APageThatIsNoRegularFileIsNamedAsOneThatCannotBeRead) {
    ASSERT_EQ(mkfifo((m_helps / "Pipe0.html").c_str(), 0600), 0);
    fs::create_directories(m_helps / "Folder0.html");
    WriteFile(m_helps / "Odd0.html", "<html><body><p><a href=\"Pipe0.html\">Pipe</a></p>\n"
                                     "<p><a href=\"Folder0.html\">Folder</a></p>\n"
                                     "<p><a href=\"Gone0.html\">Gone</a></p></body></html>");
    const std::string unreadable = "The help file cannot be read: it is not a regular file";
    const std::string missing = "The help file cannot be found";
    struct Case {
        const char* link;
        const char* page;
        const std::string& message;
    };
    const Case cases[] = {
        {"Pipe", "Pipe0.html", unreadable},
        {"Folder", "Folder0.html", unreadable},
        {"Gone", "Gone0.html", missing},
    };
    KxShowHelpWindow(Page("Odd0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, quortest::kWaitMs));
    KxHelpBrowser& browser = *window->Browser();
    const auto reportOf = [](const std::function<void()>& action) {
        QString message;
        apptest::WithModal(action, [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) message = box->text();
        });
        return message.toStdString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string message = reportOf([&] { ASSERT_TRUE(ClickLink(browser, c.link)); });
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_TRUE(message.ends_with("\n" + (m_helps / c.page).string())) << message;
        EXPECT_EQ(browser.source(), Page("Odd0.html")) << "the page stays";
    }

    // The program's help file, a named pipe.
    fs::remove(m_helps / "First0.html");
    ASSERT_EQ(mkfifo((m_helps / "First0.html").c_str(), 0600), 0);
    const std::string message = reportOf([&] { m_app->WinHelp(0, HELP_FINDER); });
    EXPECT_EQ(message.rfind(unreadable, 0), 0u) << message;
    EXPECT_TRUE(message.ends_with("\n" + (m_helps / "First0.html").string())) << message;
    EXPECT_EQ(browser.source(), Page("Odd0.html"));
}

TEST_F(KxHelpWindowTest, EveryRequestLandsInTheOneWindow) {
    KxHelpWindow* window = KxShowHelpWindow(Page("First0.html"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(KxFindHelpWindow(), window);
    EXPECT_EQ(KxShowHelpWindow(Page("Second0.html")), window);
    int windows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == "Quor Help") ++windows;
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(window->Browser()->source(), Page("Second0.html"));
    // A window the reader closed comes back with the next request.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(KxFindHelpWindow(), nullptr);
    KxShowHelpWindow(Page("First0.html"));
    ASSERT_NE(KxFindHelpWindow(), nullptr);
    EXPECT_TRUE(KxFindHelpWindow()->isVisible());
}

} // namespace
