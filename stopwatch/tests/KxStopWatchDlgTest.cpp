// The stopwatch window on a clock the test turns: the times it shows, the runs it adds, the lap it
// holds, the buttons each step enables, its menu bar, and its Options dialog over the installed
// languages.
#include "KxStopWatchDlg.h"
#include "KxPrefLanguageDlg.h"
#include "KxStopWatchApp.h"
#include "KxStopWatchIds.h"
#include "StopWatchWindowFixture.h"
#include "framework/app/KxHelpWindow.h"
#include "framework/app/KxMenu.h"
#include "framework/app/KxWindow.h"
#include "framework/app/tests/HelpProcessWatch.h"
#include "testsupport/TimersRun.h"
#include "testsupport/Waits.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The window's clock is m_tick, in milliseconds, and moves only when a test adds to it, so the
// expected times are exact. The timer that refreshes the display still runs in real time, which is
// why a live time is waited for and a held or stopped one is read directly.
class KxStopWatchDlgTest : public StopWatchWindowTest {
protected:
    void SetUp() override {
        StopWatchWindowTest::SetUp();
        // Never 0, which stands for a watch that does not run.
        m_tick = 5000;
        // Not deleted by the fixture: the window deletes itself after it is closed.
        m_window = new KxStopWatchDlg([this] { return m_tick; });
        m_window->SetDestroyedHandler([this] { ++m_destroyed; });
        m_window->ShowWindow(0);
    }
    void TearDown() override {
        // Null when the test itself has already closed the window and its deletion has run.
        if (m_window) m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StopWatchWindowTest::TearDown();
    }

    // Gives null for an id that is not a push button; the helpers below use the result unchecked.
    QPushButton* Button(int id) const { return qobject_cast<QPushButton*>(m_window->GetDlgItem(id)); }
    // Start/Stop, Lap and Reset as enabled now.
    std::vector<bool> Enabled() const {
        return {Button(IDC_START_STOP)->isEnabled(), Button(IDC_LAP)->isEnabled(),
                Button(IDC_RESET)->isEnabled()};
    }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    // The display after the timer's next tick.
    bool Shows(const std::string& text) {
        // Returns as soon as the text matches, and false if it has not done so within the limit.
        // The time must not move meanwhile, so m_tick is set before the call.
        return QTest::qWaitFor([&] { return m_window->GetDisplayText() == text; }, quortest::kWaitMs);
    }
    // The item of the menu bar's pop-ups that carries the command.
    QAction* MenuItem(UINT id) const {
        // Looks one level deep: a title without a pop-up adds nothing, and submenus are not
        // entered.
        for (QAction* title : m_window->GetMenuBar()->actions())
            for (QAction* action : title->menu() ? title->menu()->actions() : QList<QAction*>())
                if (KxMenu::GetCommandId(action) == id) return action;
        return nullptr;
    }

    uint32_t m_tick = 0;
    // Becomes null by itself when the window is deleted, which lets a test see that deletion.
    QPointer<KxStopWatchDlg> m_window;
    int m_destroyed = 0;
};

TEST_F(KxStopWatchDlgTest, AStartedWatchCountsAndAStopShowsTheRunsAddedUp) {
    EXPECT_EQ(m_window->GetDisplayText(), "00 : 00 . 0");
    // Stopped at zero, there is neither a lap to take nor a time to reset. Running allows a lap
    // but no reset, and a stop with time on the display allows a reset but no lap.
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false}));
    Click(IDC_START_STOP);
    EXPECT_EQ(KxGetWindowText(Button(IDC_START_STOP)), "S&top");
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false}));
    // Tenths are cut off, not rounded: 750 ms shows as 7 tenths, and the 1250 ms reached below as
    // 1 second and 2 tenths.
    m_tick += 750;
    EXPECT_TRUE(Shows("00 : 00 . 7")) << "the timer shows the live time";
    m_tick += 500;
    Click(IDC_START_STOP);
    EXPECT_EQ(m_window->GetDisplayText(), "00 : 01 . 2");
    EXPECT_EQ(KxGetWindowText(Button(IDC_START_STOP)), "&Start");
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, true}));

    // These 100 seconds pass while the watch is stopped and must not count; the next run adds to
    // the 1250 ms already there.
    m_tick += 100000;
    Click(IDC_START_STOP);
    // 3,660,000 ms on top of 1250 make 61 minutes and 1.25 seconds. The display has no hours, so
    // 61 minutes show as 01.
    m_tick += 61 * 60000;
    Click(IDC_START_STOP);
    EXPECT_EQ(m_window->GetDisplayText(), "01 : 01 . 2") << "61 minutes and 1.25 s, the minutes wrapped";

    Click(IDC_RESET);
    EXPECT_EQ(m_window->GetDisplayText(), "00 : 00 . 0");
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(m_window->IsRunning());
}

TEST_F(KxStopWatchDlgTest, ALapHoldsTheDisplayWhileTheWatchRunsOn) {
    Click(IDC_LAP);
    EXPECT_EQ(m_window->GetDisplayText(), "00 : 00 . 0") << "a lap while stopped does nothing";
    EXPECT_FALSE(m_window->IsRunning());

    Click(IDC_START_STOP);
    m_tick += 2000;
    Click(IDC_LAP);
    EXPECT_EQ(m_window->GetDisplayText(), "00 : 02 . 0");
    // A held lap is the one state in which all three buttons are enabled.
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true}));
    m_tick += 3000;
    // Both ways to refresh the display are tried, a forced repaint and the timer, since either
    // could overwrite the held time.
    m_window->repaint();
    quortest::RunTimersFor(250);
    EXPECT_EQ(m_window->GetDisplayText(), "00 : 02 . 0") << "held through the timer's ticks and repaints";

    // The second press releases the lap. The watch ran on beneath it, so 2000 and 3000 ms show as
    // 5 seconds without waiting for a tick.
    Click(IDC_LAP);
    EXPECT_EQ(m_window->GetDisplayText(), "00 : 05 . 0") << "released, the display catches up at once";
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false}));
    m_tick += 1000;
    EXPECT_TRUE(Shows("00 : 06 . 0"));

    // Holds 6.0 seconds; the stop 1500 ms later has to drop the lap and show 7.5.
    Click(IDC_LAP);
    m_tick += 1500;
    Click(IDC_START_STOP);
    EXPECT_EQ(m_window->GetDisplayText(), "00 : 07 . 5") << "a stop shows the accumulated time";
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, true})) << "no lap is held after a stop";
}

TEST_F(KxStopWatchDlgTest, TheMenuBarOffersItsCommandsAndAlwaysOnTopToggles) {
    QMenuBar* bar = m_window->GetMenuBar();
    ASSERT_TRUE(bar);
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&View", "&Tools", "&Help"}));
    for (UINT id : {ID_FILE_EXIT, ID_TOOLS_OPTIONS, ID_HELP_CONTENTS, ID_HELP_INDEX, ID_APP_ABOUT})
        EXPECT_TRUE(MenuItem(id)) << id;

    // The first round switches the setting on and the second off again, so the window ends as it
    // began.
    for (bool expected : {true, false}) {
        m_window->OnCommand(ID_VIEW_ALWAYS_ON_TOP);
        EXPECT_EQ(m_window->IsTopMost(), expected);
        EXPECT_EQ(m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), expected);
        ASSERT_TRUE(MenuItem(ID_VIEW_ALWAYS_ON_TOP));
        EXPECT_EQ(MenuItem(ID_VIEW_ALWAYS_ON_TOP)->isChecked(), expected);
        // Qt hides a window when its flags change, so it has to be shown again after each switch.
        EXPECT_TRUE(m_window->isVisible());
    }
}

// Help > Contents and Help > Index open the stopwatch's page, shipped with Quor's help, in the help
// program's window; F1 on any command of its menus finds that command's section there.
TEST_F(KxStopWatchDlgTest, ItsHelpCommandsOpenItsPageInTheHelpWindow) {
    const std::filesystem::path helps = apptest::BinFolder() / ".." / "share" / "quor" / "help";
    setenv("QUOR_HELP_DIR", helps.c_str(), 1);
    KxStopWatchApp app;
    // The qualified call runs the base class's start-up alone, even where the stopwatch's
    // application overrides it; ExitInstance at the end is qualified to match.
    ASSERT_TRUE(app.KxApp::InitInstance());
    int seen = 0;
    for (UINT id : {ID_HELP_CONTENTS, ID_HELP_INDEX}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(MenuItem(id));
        m_window->OnCommand(id);
        const QUrl page = apptest::HelpShown(seen);
        EXPECT_EQ(page.fileName(), "Stopwatch0.html");
        EXPECT_TRUE(QFileInfo::exists(page.toLocalFile()));
        EXPECT_EQ(KxFindHelpWindow(), nullptr) << "a help window in the stopwatch itself";
        apptest::EndHelp();
        // The page as the help window shows it.
        KxHelpWindow* window = KxShowHelpWindow(page);
        EXPECT_EQ(window->windowTitle(), "Quor Help");
        EXPECT_TRUE(window->Browser()->toPlainText().contains("Always on top"));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QFile file(QString::fromStdString((helps / "Stopwatch0.html").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    for (QAction* title : m_window->GetMenuBar()->actions())
        for (QAction* action : title->menu() ? title->menu()->actions() : QList<QAction*>())
            if (const UINT id = KxMenu::GetCommandId(action)) {
                // A section's anchor is the command id plus 65536, written in decimal: a command
                // with id 100 would need id="65636".
                EXPECT_TRUE(html.contains(QString("id=\"%1\"").arg(0x10000 + id)))
                    << action->text().toStdString() << " has no section";
            }
    app.KxApp::ExitInstance();
    unsetenv("QUOR_HELP_DIR");
}

TEST_F(KxStopWatchDlgTest, FileExitDestroysTheWindowOnce) {
    Click(IDC_START_STOP);
    m_window->OnCommand(ID_FILE_EXIT);
    // The handler has run by the time OnCommand returns, before the window object is deleted; the
    // deletion below must not call it again.
    EXPECT_EQ(m_destroyed, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_window) << "the window object deletes itself";
}

// The Options dialog with the application started as a serving run, so that it has its language
// object and its list of installed languages.
class KxPrefLanguageDlgTest : public StopWatchWindowTest {
protected:
    // The application ends before the fixture's own clean-up; it is null if a test never got as
    // far as Start.
    void TearDown() override {
        if (m_app) m_app->ExitInstance();
        m_app.reset();
        StopWatchWindowTest::TearDown();
    }

    // The main program's language letter is written before InitInstance, which picks it up. The
    // tests also write their language packs before they call this.
    void Start(char mainLanguage) {
        WriteString(false, "Software\\Quandrel\\Quor\\Language", "Language", std::string(1, mainLanguage));
        m_app = std::make_unique<KxStopWatchApp>();
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_TRUE(m_app->GetLanguage());
    }

    // The dialog run with work done once it is up; the list's entries and the one chosen.
    void RunOptions(const std::function<void(KxPrefLanguageDlg&, QComboBox&)>& work) {
        KxPrefLanguageDlg dialog(nullptr);
        // DoModal does not return until the dialog closes, so the work is queued beforehand and
        // runs inside the dialog's own event loop. It has to end with accept: nothing else closes
        // the dialog, and the result must be IDOK.
        QTimer::singleShot(0, [&] {
            auto* list = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_LANGUAGE_LIST));
            ASSERT_TRUE(list);
            work(dialog, *list);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }

    static QStringList Entries(const QComboBox& list) {
        QStringList entries;
        for (int i = 0; i < list.count(); ++i)
            entries << list.itemText(i);
        return entries;
    }

    std::unique_ptr<KxStopWatchApp> m_app;
};

TEST_F(KxPrefLanguageDlgTest, TheListKeepsTheRegistrysOrderAndPreselectsTheCurrentLanguage) {
    // A pack's key is its letter; the rest of a longer name shows before the language's name.
    WriteString(true, "Software\\Quandrel\\Kxtxt\\0", "ID", "English");
    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // unsplit, the "a" of "ais" would become part of \xA7. The two bytes are the UTF-8 form of the
    // c with a cedilla.
    WriteString(true, "Software\\Quandrel\\Kxtxt\\F", "ID",
                "Fran\xC3\xA7"
                "ais");
    // The key Fb is letter F with the rest "b", which goes before "elge" and gives "belge".
    WriteString(true, "Software\\Quandrel\\Kxtxt\\Fb", "ID", "elge");
    WriteString(true, "Software\\Quandrel\\Kxtxt\\G", "Voltage", "220-50;");
    Start('F');
    EXPECT_EQ(m_app->GetLanguage()->GetLanguage(), 'F') << "the main program's language";
    RunOptions([&](KxPrefLanguageDlg& dialog, QComboBox& list) {
        EXPECT_EQ(dialog.windowTitle(), "Options");
        EXPECT_EQ(Entries(list), (QStringList{"English", "Fran\u00e7ais", "belge", "English"}))
            << "a pack without a name is English";
        // F and Fb both stand for the letter F, at positions 1 and 2.
        EXPECT_EQ(list.currentIndex(), 1) << "the first entry of the current letter";
        list.setCurrentIndex(0);
        dialog.accept();
    });
    EXPECT_EQ(m_app->GetLanguage()->GetLanguage(), '0');
}

TEST_F(KxPrefLanguageDlgTest, AnUnlistedLanguagePreselectsTheLastAndNoListChangesNothing) {
    WriteString(true, "Software\\Quandrel\\Kxtxt\\0", "ID", "English");
    WriteString(true, "Software\\Quandrel\\Kxtxt\\F", "ID", "Francais");
    Start('X');
    RunOptions([&](KxPrefLanguageDlg& dialog, QComboBox& list) {
        EXPECT_EQ(list.currentIndex(), 1);
        dialog.accept();
    });
    // The letter X has no pack, so the last of the two entries was selected, and accepting it
    // untouched moves the language from X to F.
    EXPECT_EQ(m_app->GetLanguage()->GetLanguage(), 'F');
}

TEST_F(KxPrefLanguageDlgTest, TheMainProgramsOwnPackIsListedOnceItIsRegistered) {
    // No pack is written by hand here: registering the main program has to supply the single
    // entry.
    ASSERT_TRUE(RegisterModule("Quor"));
    Start('0');
    RunOptions([&](KxPrefLanguageDlg& dialog, QComboBox& list) {
        EXPECT_EQ(Entries(list), QStringList{"English"});
        EXPECT_EQ(list.currentIndex(), 0);
        dialog.accept();
    });
    EXPECT_EQ(m_app->GetLanguage()->GetLanguage(), '0');
}

TEST_F(KxPrefLanguageDlgTest, WithoutInstalledLanguagesTheListIsEmptyAndOkChangesNothing) {
    Start('F');
    RunOptions([&](KxPrefLanguageDlg& dialog, QComboBox& list) {
        EXPECT_EQ(list.count(), 0);
        dialog.accept();
    });
    // With no entry selected there is no letter to take over, so F stays, although it is not
    // installed either.
    EXPECT_EQ(m_app->GetLanguage()->GetLanguage(), 'F');
}

} // namespace
