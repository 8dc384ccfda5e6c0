// The help window as its reader uses it: links to other pages and to anchors are followed with the
// mouse, the section lands at the top of the view, Back and Forward retrace the way, a link to a
// missing page is reported by its name and not followed, other links and "Open in Browser" go to the
// desktop, and every help request lands in the one window.
#include "framework/app/KxHelpWindow.h"
#include "AppTestSupport.h"
#include "framework/app/KxApp.h"

#include <QAction>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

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
