// The help window as its reader uses it: links to other pages and to anchors are followed with the
// mouse, the section lands at the top of the view, Back and Forward retrace the way, a link to a
// missing page is reported by its name and not followed, other links and "Open in Browser" go to the
// desktop, and every help request lands in the one window.
#include "framework/app/KxHelpWindow.h"
#include "AppTestSupport.h"
#include "framework/app/KxApp.h"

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

#include <sys/stat.h>

#include "UrlCatcher.h"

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
    m_app->WinHelp(0, HELP_FINDER);
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Quor Help");
    KxHelpBrowser& browser = *window->Browser();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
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

TEST_F(KxHelpWindowTest, AMissingPageIsNamedAndOtherLinksAndOpenInBrowserGoToTheDesktop) {
    apptest::UrlCatcher files;
    apptest::UrlCatcher web("https");
    m_app->WinHelp(0, HELP_FINDER);
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    KxHelpBrowser& browser = *window->Browser();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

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
    m_app->WinHelp(4711, HELP_CONTEXT);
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
    const std::string helpsUrl =
        QUrl::fromLocalFile(QString::fromStdString(m_helps.string())).toString().toStdString();
    const std::string outsideUrl =
        QUrl::fromLocalFile(QString::fromStdString(outside.string())).toString().toStdString();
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
    m_app->WinHelp(0, HELP_FINDER);
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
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
    std::vector<std::string> opened;
    bool openedUnderDialog = false;
};

// In a program with documents an example bench opens there, a missing one too so that the program
// names it; a dialog waiting for an answer holds the opens back, which then come in the order given.
TEST_F(KxHelpWindowTest, AnExampleBenchOpensInAProgramWithDocumentsOnceNoDialogWaits) {
    const fs::path example = m_folder / "examples" / "demo.qrf";
    WriteFile(example, "a bench");
    WriteFile(m_helps / "Examples0.html", "<html><body><p><a href=\"../examples/demo.qrf\">Demo</a></p>\n"
                                          "<p><a href=\"../examples/gone.qrf\">Gone</a></p></body></html>");
    m_app.reset();
    auto program = std::make_unique<DocumentsApp>();
    DocumentsApp& app = *program;
    m_app = std::move(program);
    app.GetCmdLineInfo().m_nRegisterMode = 1;
    ASSERT_TRUE(app.InitInstance());
    const auto waitForOpens = [&app](size_t count) {
        for (int i = 0; i < 200 && app.opened.size() < count; ++i)
            QTest::qWait(10);
    };
    apptest::UrlCatcher desktop;
    KxShowHelpPage(Page("Examples0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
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
    QTest::qWait(600);
    EXPECT_TRUE(app.opened.empty()) << "opened under a dialog";
    dialog.close();
    waitForOpens(2);
    EXPECT_EQ(app.opened, (std::vector<std::string>{"/first.qrf", "/second.qrf"}));
    EXPECT_FALSE(app.openedUnderDialog);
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
    m_app->WinHelp(0, HELP_FINDER);
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(m_helps / c.name, c.html);
        window->ShowPage(Page("First0.html"));
        QString message;
        const bool reported = apptest::WithModal([&] { KxShowHelpPage(Page(c.name, "s999")); },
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
    m_app->WinHelp(0, HELP_FINDER);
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
// shows without them.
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
    ASSERT_EQ(mkfifo((images / "pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((outside / "pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((m_helps / "pipe.css").c_str(), 0600), 0);
    fs::create_symlink(outside / "real.png", images / "link.png");
    fs::create_symlink(images / "good.png", images / "inside-link.png");
    const auto fileUrl = [](const fs::path& path) {
        return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString().toStdString();
    };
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
        {"a named pipe outside, by a file link", fileUrl(outside / "pipe.png"), false},
        {"the zero device", "file:///dev/zero", false},
        {"a picture outside, by a file link", fileUrl(outside / "real.png"), false},
        {"a picture outside, by dots", "../outside/real.png", false},
        {"a symbolic link out of the folder", "images/link.png", false},
    };
    std::string html = "<html><head><link rel=\"stylesheet\" href=\"pipe.css\"></head><body>"
                       "<h1>Pictures</h1>\n";
    for (const Case& c : cases)
        html += "<p>" + std::string(c.what) + "</p><p><img src=\"" + c.src + "\"></p>\n";
    WriteFile(m_helps / "Pictures0.html", html + "</body></html>");

    KxShowHelpPage(Page("Pictures0.html"));
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    KxHelpBrowser& browser = *window->Browser();
    EXPECT_EQ(browser.source(), Page("Pictures0.html"));
    EXPECT_EQ(browser.document()->firstBlock().text(), "Pictures");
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

TEST_F(KxHelpWindowTest, EveryRequestLandsInTheOneWindow) {
    m_app->WinHelp(0, HELP_FINDER);
    KxHelpWindow* window = KxFindHelpWindow();
    ASSERT_NE(window, nullptr);
    KxApp other("KxOther", "Second");
    other.GetCmdLineInfo().m_nRegisterMode = 1;
    ASSERT_TRUE(other.InitInstance());
    other.WinHelp(0, HELP_FINDER);
    EXPECT_EQ(KxFindHelpWindow(), window);
    int windows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == "Quor Help") ++windows;
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(window->Browser()->source(), Page("Second0.html"));
    // A window the reader closed comes back with the next request.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(KxFindHelpWindow(), nullptr);
    m_app->WinHelp(0, HELP_FINDER);
    ASSERT_NE(KxFindHelpWindow(), nullptr);
    EXPECT_TRUE(KxFindHelpWindow()->isVisible());
}

} // namespace
