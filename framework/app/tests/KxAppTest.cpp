// The application base: start and end, help look-up, menu help, the File Open filter and command,
// the default folder and the application menu.
#include "framework/app/KxApp.h"
#include "AppTestSupport.h"
#include "app_test_ids.h"
#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxHelpWindow.h"
#include "platform/modulestate.h"
#include "testsupport/PipeWatch.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QToolTip>
#include <QUrl>

#include <optional>

#include "HelpProcessWatch.h"
#include "UrlCatcher.h"

namespace {

using apptest::AppTest;
namespace fs = std::filesystem;

// Runs the application object through its life and checks what each stage leaves behind: the
// language, the stored options, the menu and the pages asked for. Every test builds its own KxApp,
// steers it through environment variables and command-line fields, then reads the result from the
// object, the private registry or the separate help program. Two subclasses replace virtual
// methods with recorders, so that what the base class decides can be compared with an expected
// list or log. Commands that open a modal window are run through WithModal, which answers the
// window from a timer while the command is still blocked. The variables and fields have to be set
// before the call that reads them.
std::string ProgramFolder() {
    const std::string& path = pf::MainModule().Path();
    // The + 1 keeps the final slash, so file names can be appended directly. Without a slash rfind
    // gives npos, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.rfind('/') + 1);
}

class KxAppTest : public AppTest {
protected:
    // The help program is ended first, while the pages it may be showing still exist; the base
    // class then removes the whole scratch folder.
    void TearDown() override {
        CloseHelpWindow();
        unsetenv("QUOR_HELP_DIR");
        AppTest::TearDown();
    }
    static void CloseHelpWindow() { apptest::EndHelp(); }
};

// The language exists only between InitInstance and ExitInstance: the pointer is null before the
// first and null again after the second, so code that runs outside that span has to expect null.
TEST_F(KxAppTest, InitInstanceSetsUpTheLanguageAndTheFoldersAndExitInstanceEndsThem) {
    KxApp app("KxTest", "Help");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(app.GetOptionsKey(), "Software\\Quandrel\\KxTest\\Options");
    EXPECT_EQ(app.GetLanguage(), nullptr);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.GetLanguage(), nullptr);
    // The resource name is put together from the program's folder, the module name, "RC" and the
    // language character: '1' gives KxTestRC1.rc.
    EXPECT_EQ(app.GetLanguage()->GetResourceDllName('1'), ProgramFolder() + "KxTestRC1.rc");
    std::string folder;
    app.GetModuleFolder(folder);
    EXPECT_EQ(folder, ProgramFolder());
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(app.GetLanguage(), nullptr);
}

TEST_F(KxAppTest, ARegisteringDeliverableHasNoLanguageAndAnUnnamedOneUsesItsFileTitle) {
    KxApp registering("KxTest", "Help");
    // The register mode is set before InitInstance because it decides there whether a language is
    // made. Starting still succeeds, but GetLanguage stays null.
    registering.GetCmdLineInfo().m_nRegisterMode = 1;
    ASSERT_TRUE(registering.InitInstance());
    EXPECT_EQ(registering.GetLanguage(), nullptr);
    registering.ExitInstance();

    // Without a name of its own the application takes the main module's name, and the options key
    // is built from that same name.
    KxApp unnamed;
    ASSERT_TRUE(unnamed.InitInstance());
    EXPECT_EQ(unnamed.GetModuleName(), pf::MainModule().Name());
    EXPECT_EQ(unnamed.GetOptionsKey(), "Software\\Quandrel\\" + pf::MainModule().Name() + "\\Options");
    unnamed.ExitInstance();
}

TEST_F(KxAppTest, HelpOpensTheFirstPageThatExistsElseReportsTheLastOnesPath) {
    struct Case {
        const char* list;
        std::vector<const char*> pages;
        DWORD_PTR data;
        const char* chosen;
        const char* fragment;
    };
    // Each name in the list becomes a page by adding the language digit, here 0, and ".html";
    // comma and semicolon both separate, and an empty last entry is ignored. "Alpha,Beta" with
    // only Beta0.html on disk skips Alpha0.html and opens Beta0.html. With no page at all the last
    // candidate, Beta0.html, is the one reported. Alpha1.html does not help "Alpha", since only
    // the digit 0 is tried. Data other than 0 becomes the fragment, so 4711 leads to the heading
    // with that id.
    const Case cases[] = {
        {"Alpha,Beta", {"Beta0.html"}, 0, "Beta0.html", nullptr},
        {"Alpha,Beta", {"Alpha0.html", "Beta0.html"}, 4711, "Alpha0.html", "4711"},
        {"Alpha;Beta;", {"Alpha0.html"}, 0, "Alpha0.html", nullptr},
        {"Alpha,", {"Alpha0.html"}, 0, "Alpha0.html", nullptr},
        {"Alpha,Beta", {}, 0, "Beta0.html", nullptr},
        {"Alpha", {"Alpha1.html"}, 0, "Alpha0.html", nullptr},
    };
    // The pages show in the help program's window; the desktop's browser is never asked.
    apptest::UrlCatcher desktop;
    // Carried through all cases: HelpShown waits until the request count rises above this number
    // and then stores the new count here. Resetting it inside the loop could let an earlier
    // request pass for the current one.
    int seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // The pointer difference is the case's index, so the folders are help0, help1 and so on.
        // In a shared folder the fifth case, which expects no page, would find the Alpha0.html
        // written for the second.
        const fs::path helps = m_folder / ("help" + std::to_string(&c - cases));
        fs::create_directories(helps);
        for (const char* page : c.pages)
            WriteFile(helps / page, "<html><body><h1 id=\"4711\">Page</h1></body></html>");
        setenv("QUOR_HELP_DIR", helps.c_str(), 1);
        KxApp app("KxTest", c.list);
        // Register mode 1 keeps the application without a language, which is why the expected page
        // names end in 0.
        app.GetCmdLineInfo().m_nRegisterMode = 1;
        ASSERT_TRUE(app.InitInstance());
        QString message;
        // WinHelp blocks while its message box is open, so the text is read from inside the modal
        // callback; WithModal then closes the box and lets WinHelp return. When the page exists no
        // box opens, and the answer is false.
        const bool reported = apptest::WithModal([&] { app.WinHelp(c.data, HELP_INDEX); },
                                                 [&](QWidget* w) {
                                                     if (auto* box = qobject_cast<QMessageBox*>(w))
                                                         message = box->text();
                                                 });
        const std::string expected = (helps / c.chosen).string();
        EXPECT_EQ(app.GetHelpFilePath(), expected);
        const bool exists = fs::exists(expected);
        EXPECT_EQ(reported, !exists);
        if (!exists) {
            EXPECT_TRUE(message.endsWith(QString::fromStdString(expected)));
            // Find may give null when no help program is known, which is just as good here as one
            // that has no request waiting.
            EXPECT_TRUE(KxHelpProcess::Find() == nullptr || !KxHelpProcess::Find()->Waiting())
                << "a missing page was asked for";
            EXPECT_EQ(KxFindHelpWindow(), nullptr) << "a help window in the program itself";
            continue;
        }
        const QUrl shown = apptest::HelpShown(seen);
        EXPECT_EQ(KxFindHelpWindow(), nullptr) << "a help window in the program itself";
        EXPECT_EQ(shown.toLocalFile().toStdString(), expected);
        // Presence is checked apart from the text, because QUrl tells an address without a
        // fragment from one with an empty fragment, while fragment() returns an empty string for
        // both.
        EXPECT_EQ(shown.hasFragment(), c.fragment != nullptr);
        if (c.fragment) {
            EXPECT_EQ(shown.fragment().toStdString(), c.fragment);
        }
        // The help program is ended after each page shown, so the next case has to start it afresh
        // and cannot pass on a page left over from this one.
        CloseHelpWindow();
    }
    EXPECT_TRUE(desktop.urls.empty());
}

// Every application's help goes to the one help program, started beside this program at the first
// request; the help window never opens in this process.
TEST_F(KxAppTest, EveryApplicationsHelpGoesToTheOneHelpProgram) {
    const fs::path helps = m_folder / "help";
    WriteFile(helps / "First0.html", "<html><body><h1>First</h1></body></html>");
    WriteFile(helps / "Second0.html", "<html><body><h1>Second</h1></body></html>");
    setenv("QUOR_HELP_DIR", helps.c_str(), 1);
    KxApp first("KxTest", "First");
    KxApp second("KxOther", "Second");
    for (KxApp* app : {&first, &second}) {
        // With no language both applications look for pages ending in 0, which are the two written
        // above.
        app->GetCmdLineInfo().m_nRegisterMode = 1;
        ASSERT_TRUE(app->InitInstance());
    }
    const auto page = [&](const char* name) {
        return QUrl::fromLocalFile(QString::fromStdString((helps / name).string()));
    };
    int seen = 0;
    first.WinHelp(0, HELP_FINDER);
    // An assertion rather than an expectation: the next line uses the pointer from Find, which is
    // known to be non-null only once a page has been shown.
    ASSERT_TRUE(apptest::HelpShows(page("First0.html"), seen));
    const qint64 help = KxHelpProcess::Find()->ProcessId();
    ASSERT_NE(help, 0);
    // A process id different from the test's own shows that the page is displayed by another
    // process; the same id after the second request shows that no second help program was started.
    EXPECT_NE(help, QCoreApplication::applicationPid());
    second.WinHelp(0, HELP_FINDER);
    ASSERT_TRUE(apptest::HelpShows(page("Second0.html"), seen));
    EXPECT_EQ(KxHelpProcess::Find()->ProcessId(), help);
    EXPECT_EQ(KxFindHelpWindow(), nullptr) << "a help window in this process";
    for (KxApp* app : {&second, &first})
        app->ExitInstance();
}

// The rule that no outside text is markup holds for the whole program from its application's start:
// with nothing but the application started, a tooltip and Qt's own file dialog's box show a name that
// looks like markup as it stands, and neither reads the named pipe that the name shows as a picture.
TEST_F(KxAppTest, TheApplicationsStartKeepsOutsideTextPlainInTooltipsAndQtsOwnDialogs) {
    KxApp app("KxTest", "Help");
    ASSERT_TRUE(app.InitInstance());
    // A picture named without a folder is looked for in the working folder.
    const fs::path here = fs::current_path();
    // The picture in the name below has no folder, so it would be looked up in the working folder.
    // Moving there makes "qfifo" resolve to the watched pipe; otherwise the check that the pipe
    // stays unread would prove nothing.
    fs::current_path(m_folder);
    {
        const PipeWatch pipe(m_folder / "qfifo");
        ASSERT_TRUE(pipe.Made());
        // Qt's automatic format detection would take this for rich text because of the tags. It is
        // also a legal file name, as it contains no slash.
        const QString name = "<b>ro<img src=qfifo>.qrf";

        QWidget owner;
        owner.show();
        QToolTip::showText(owner.mapToGlobal(QPoint(5, 5)), name, &owner);
        // The tooltip's label is a private Qt class without a public header, so it is found among
        // the top-level windows by its class name.
        const QLabel* tip = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->inherits("QTipLabel") && window->isVisible()) tip = qobject_cast<QLabel*>(window);
        ASSERT_TRUE(tip) << "no tooltip";
        EXPECT_EQ(tip->text(), name);
        EXPECT_EQ(tip->textFormat(), Qt::PlainText);
        QToolTip::hideText();

        QFileDialog dialog(nullptr, "Open", QString::fromStdString(m_folder.string()));
        // Only Qt's own dialog opens a QMessageBox inside this process; a native one could not be
        // inspected through activeModalWidget.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.show();
        // No file of this name exists in the folder, and the mode asks for an existing file, so
        // accepting makes the dialog complain with the name in its text.
        dialog.selectFile(name);
        QString told;
        // Starts as AutoText, so the later comparison with PlainText fails if no box was seen or
        // if the box kept the default format.
        Qt::TextFormat format = Qt::AutoText;
        // QFileDialog makes accept protected, so it is invoked by name through the meta-object.
        // The direct connection runs it within the call, which keeps WithModal's timer going until
        // the message box has been answered.
        EXPECT_TRUE(
            apptest::WithModal([&] { QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection); },
                               [&](QWidget* modal) {
                                   if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                                       told = box->text();
                                       format = box->textFormat();
                                   }
                               }))
            << "the dialog did not say that the file is missing";
        EXPECT_TRUE(told.startsWith(name + "\n")) << told.toStdString();
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_FALSE(pipe.Opened()) << "the pipe that the name shows as a picture was read";
    }
    // The working folder is put back before TearDown removes the scratch folder, in which the
    // process would otherwise still be standing.
    fs::current_path(here);
    app.ExitInstance();
}

TEST_F(KxAppTest, HelpFollowsTheLanguageAndLivesBesideTheInstalledProgramByDefault) {
    KxApp app("KxTest", "Hydraulics");
    ASSERT_TRUE(app.InitInstance());
    // The language character takes the place of the digit in the page name: '2' turns Hydraulics
    // into Hydraulics2.html.
    ASSERT_TRUE(app.GetLanguage()->SetLanguage('2'));
    // QUOR_HELP_DIR is not set in this test, so the path falls back to one relative to the
    // program. The empty callback is enough: WithModal closes a message box if one opens, and only
    // the path chosen matters.
    apptest::WithModal([&] { app.WinHelp(0, HELP_INDEX); }, [](QWidget*) {});
    EXPECT_EQ(app.GetHelpFilePath(), ProgramFolder() + "../share/quor/help/Hydraulics2.html");
    app.ExitInstance();
}

// Records the help each request asks for.
class HelpRecorder : public KxApp {
public:
    HelpRecorder() : KxApp("KxTest", "Help") {}
    // Nothing is opened here; ShowMenuHelp reaches this override through the virtual call, and the
    // arguments are kept in the order in which they were asked.
    void WinHelp(DWORD_PTR data, UINT command) override { asked.emplace_back(data, command); }
    std::vector<std::pair<DWORD_PTR, UINT>> asked;
};

TEST_F(KxAppTest, MenuHelpAsksForTheIndexOrTheItemsContext) {
    KxMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    // Gives the second top-level entry an id, so that the cases below can name a pop-up by number.
    KxMenu::SetCommandId(menu.GetMenu()->actions()[1], 5000);
    struct Case {
        const char* what;
        int kind;
        int id;
        bool withMenu;
        DWORD_PTR data;
        UINT command;
    };
    // The number 5000 comes up three times with different outcomes. As a menu item with the menu
    // at hand it is recognised as a pop-up and leads to the index; without the menu that cannot be
    // found out, so it is passed on as a context; as a window's id the menu plays no part. Id
    // 4242, which the menu lacks, is also passed on as a context.
    const Case cases[] = {
        {"id 0", HELPINFO_MENUITEM, 0, true, 0, HELP_INDEX},
        {"a pop-up", HELPINFO_MENUITEM, 5000, true, 0, HELP_INDEX},
        {"a command", HELPINFO_MENUITEM, 57601, true, 57601, HELP_CONTEXT},
        {"an item the menu lacks", HELPINFO_MENUITEM, 4242, true, 4242, HELP_CONTEXT},
        {"a menu item without its menu", HELPINFO_MENUITEM, 5000, false, 5000, HELP_CONTEXT},
        {"a window", HELPINFO_WINDOW, 5000, true, 5000, HELP_CONTEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HelpRecorder app;
        HELPINFO info;
        info.iContextType = c.kind;
        info.iCtrlId = c.id;
        app.ShowMenuHelp(c.withMenu ? menu.GetMenu() : nullptr, &info);
        ASSERT_EQ(app.asked.size(), 1u);
        EXPECT_EQ(app.asked[0], std::make_pair(c.data, c.command));
    }
}

TEST_F(KxAppTest, TheOpenFilterListsTheTemplatesThenAllFiles) {
    std::string text;
    ASSERT_TRUE(KxLoadString(AFX_IDS_ALLFILTER, text));
    EXPECT_EQ(text, "All Files (*.*)");

    KxApp app("KxTest", "Help");
    // Filled beforehand to show that the filter replaces the text it is given instead of adding to
    // it.
    std::string filter = "stale";
    app.GetOpenFileFilter(filter);
    // The filter is a row of description and pattern pairs, each part ended by a bar, with one
    // more bar closing the list. Templates come before the "All Files" pair, in the order they
    // were added.
    EXPECT_EQ(filter, "All Files (*.*)|*.*||");
    app.AddDocTemplate(std::make_unique<KxDocTemplate>(IDR_QUOR_TEMPLATE, true));
    app.AddDocTemplate(std::make_unique<KxDocTemplate>(IDR_EMS_TEMPLATE, true));
    app.GetOpenFileFilter(filter);
    EXPECT_EQ(filter, "Quor File (*.qrf)|*.qrf|Pexal-EMS 2.1 File (*.ems)|*.ems|All Files (*.*)|*.*||");
}

// A program with one document template and perhaps an active document.
class DocumentProgram : public KxApp {
public:
    // Stands in for an open document: each call leaves a word in the shared log, and allowClose
    // plays the user's answer to the question about saving.
    struct Document : KxDocument {
        BOOL SaveModified() override {
            log += "save ";
            return allowClose;
        }
        void OnCloseDocument() override { log += "close "; }
        BOOL allowClose = TRUE;
        std::string& log;
        explicit Document(std::string& l) : log(l) {}
    };

    // The document keeps a reference to log, so log has to be declared before it: members are
    // built in the order of declaration and destroyed in reverse.
    DocumentProgram(bool mdi, bool withDocument) : KxApp("KxTest", "Help"), document(log) {
        AddDocTemplate(std::make_unique<KxDocTemplate>(IDR_QUOR_TEMPLATE, mdi));
        active = withDocument ? &document : nullptr;
    }
    KxDocument* GetActiveDocument() override { return active; }
    KxDocument* OpenDocumentFile(const char* path) override {
        // Only the file name is logged, since the scratch folder has a different path on each run.
        log += std::string("open ") + fs::path(path).filename().string();
        return active;
    }

    std::string log;
    Document document;
    KxDocument* active;
};

TEST_F(KxAppTest, FileOpenOffersTheActiveDocumentForSavingBeforeOpening) {
    const fs::path chosen = m_folder / "bench.qrf";
    WriteFile(chosen, "qrf");
    struct Case {
        const char* what;
        bool mdi;
        bool document;
        BOOL allowClose;
        bool confirm;
        const char* log;
    };
    // The log shows both the calls and their order. An allowed close gives "save close open
    // bench.qrf"; a refusal stops after "save ", with nothing closed or opened. The active
    // document is touched only for a multiple-document template, and after a cancelled dialog not
    // even the saving question is asked.
    const Case cases[] = {
        {"closes the active document first", true, true, TRUE, true, "save close open bench.qrf"},
        {"a refused save ends the command", true, true, FALSE, true, "save "},
        {"without a document it opens at once", true, false, TRUE, true, "open bench.qrf"},
        {"a single-document template opens at once", false, true, TRUE, true, "open bench.qrf"},
        {"a cancelled dialog does nothing", true, true, TRUE, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentProgram app(c.mdi, c.document);
        app.document.allowClose = c.allowClose;
        QStringList filters;
        // The command counts as handled in every case, including a cancelled dialog and a refused
        // save; the result says that the id was recognised, not that a file was opened.
        const bool shown = apptest::WithModal([&] { EXPECT_TRUE(app.OnCmdMsg(ID_FILE_OPEN)); },
                                              [&](QWidget* w) {
                                                  auto* dialog = qobject_cast<QFileDialog*>(w);
                                                  ASSERT_NE(dialog, nullptr);
                                                  filters = dialog->nameFilters();
                                                  if (!c.confirm) return dialog->reject();
                                                  dialog->selectFile(QString::fromStdString(chosen.string()));
                                                  // accept is protected in QFileDialog but public in
                                                  // QDialog, so the call goes through the base class
                                                  // and still reaches the override.
                                                  static_cast<QDialog*>(dialog)->accept();
                                              });
        EXPECT_TRUE(shown);
        EXPECT_EQ(app.log, c.log);
        // The pattern *.* reaches Qt as *, which also matches names without a dot. The
        // descriptions already carry a pattern in brackets, so it appears twice.
        EXPECT_EQ(filters, QStringList({"Quor File (*.qrf) (*.qrf)", "All Files (*.*) (*)"}));
    }
    // An id without a handler returns false, which leaves the command to others.
    EXPECT_FALSE(KxApp("KxTest", "Help").OnCmdMsg(57600));
}

// An environment variable set for the test's scope, restored after it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name) {
        // The old value is copied because setenv may invalidate the pointer that getenv returned.
        // An empty optional means that the variable was not set, which differs from being set to
        // an empty text.
        if (const char* old = getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name has to outlive the object; the callers pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// The first default is the user's documents folder, or the home folder on an account that has none
// yet; it is stored, and it exists.
TEST_F(KxAppTest, TheDefaultFolderIsReadOrInitialisedAndBecomesTheCurrentDirectory) {
    const QString before = QDir::currentPath();
    const fs::path home = m_folder / "home";
    fs::create_directories(home);
    const ScopedVariable homeVariable("HOME", home.string());
    // Qt reads the user's folder settings from the configuration folder. Pointing it into the
    // scratch home keeps the real account's documents folder out of the result.
    const ScopedVariable configVariable("XDG_CONFIG_HOME", (home / ".config").string());
    KxApp app("KxTest", "Help");
    // The case without the folder has to come first, because the second pass creates Documents and
    // nothing removes it in between.
    for (const bool hasDocuments : {false, true}) {
        SCOPED_TRACE(hasDocuments ? "with a documents folder" : "without a documents folder");
        if (hasDocuments) fs::create_directories(home / "Documents");
        const std::string expected = hasDocuments ? (home / "Documents").string() : home.string();
        // The previous pass stored a folder; without deleting it the next call would read that
        // value instead of working out a new default.
        pf::RegDeleteTree(HKEY_CURRENT_USER, app.GetOptionsKey());
        app.LoadDefaultFolder();
        EXPECT_EQ(app.GetDefaultFolder(), expected);
        EXPECT_TRUE(fs::is_directory(app.GetDefaultFolder()));
        std::string stored;
        EXPECT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, app.GetOptionsKey(), "Default Folder", stored));
        EXPECT_EQ(stored, expected);
    }

    // A value that is already stored wins over the documents folder, which still exists at this
    // point.
    ASSERT_TRUE(
        pf::RegWriteString(HKEY_CURRENT_USER, app.GetOptionsKey(), "Default Folder", m_folder.string()));
    app.LoadDefaultFolder();
    EXPECT_EQ(app.GetDefaultFolder(), m_folder.string());
    EXPECT_EQ(fs::current_path(), m_folder);
    // LoadDefaultFolder changed the directory of the whole process to the scratch folder, so it is
    // set back before TearDown deletes that folder.
    QDir::setCurrent(before);
}

TEST_F(KxAppTest, LoadAppMenuTakesTheMenuOfTheActiveLanguageAndLetsGoOfTheOldOne) {
    KxApp app("Lab", "Help");
    ASSERT_TRUE(app.LoadAppMenu(IDR_MAINFRAME));
    // QPointer turns null when the menu is destroyed, which lets the test tell a detached menu
    // from a deleted one.
    QPointer<QMenu> first = app.GetAppMenu().GetMenu();
    EXPECT_EQ(first->actions()[0]->text().toStdString(), "&File");

    // The name follows the pattern that the language uses: the base path ending in Lab, then "RC",
    // the character '1' and ".rc". It has to exist before SelectLanguage is called.
    WriteFile(m_folder / "LabRC1.rc",
              "128 MENU\nBEGIN\n POPUP \"&Datei\"\n BEGIN\n  MENUITEM \"&Öffnen\", 57601\n END\nEND\n");
    KxLanguage language((m_folder / "Lab").string());
    ASSERT_TRUE(language.SelectLanguage('1', FALSE));
    ASSERT_TRUE(app.LoadAppMenu(IDR_MAINFRAME));
    EXPECT_EQ(app.GetAppMenu().GetMenu()->actions()[0]->text().toStdString(), "&Datei");
    EXPECT_EQ(app.GetAppMenu().GetMenuState(57601), MF_STRING);
    ASSERT_FALSE(first.isNull()) << "detached, not destroyed";
    // Once replaced, the old menu is no longer the application's to delete, so whoever still holds
    // it has to do so.
    delete first.data();
    // An id with no menu behind it makes the load fail.
    EXPECT_FALSE(app.LoadAppMenu(4711));
}

// Unlike a menu that was replaced, the one still held at the end is destroyed together with the
// application.
TEST_F(KxAppTest, TheMenuHeldGoesWithTheApplication) {
    QPointer<QMenu> held;
    {
        KxApp app("Lab", "Help");
        ASSERT_TRUE(app.LoadAppMenu(IDR_MAINFRAME));
        held = app.GetAppMenu().GetMenu();
    }
    EXPECT_TRUE(held.isNull());
}

} // namespace
