// Start-up and shutdown of the application with fake parts: the order of the steps, the
// calculator bound and joined, the categories, the failures that end the start.
#include "framework/app/KxApp.h"
#include "platform/categories.h"
#include "platform/registry.h"
#include "testsupport/AppTestSupport.h"
#include "testsupport/Waits.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/app/KxSCalcDll.h"
#include "workbench/app/QuorApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

namespace {

using Log = std::vector<std::string>;

// The frame hands back null for the menu, the standard tool bar and the active document, so a
// start with these parts must get by without them. Those getters and GetWindow log nothing, which
// keeps them out of the order the tests compare.
class FakeFrame final : public QuorMainFrameSeam {
public:
    // Each fake keeps a reference to the fixture's log, not a copy, so the steps of different
    // parts land in one list in the order they happen. The log must outlive the application that
    // holds the parts.
    explicit FakeFrame(Log& log) : m_log(log) {}
    BOOL LoadFrame(UINT id) override {
        m_log.push_back("LoadFrame " + std::to_string(id));
        // The widget is made here and not in the constructor, so GetWindow returns null until
        // LoadFrame has run. Qt allows no QWidget before the QApplication exists, so StartQt has
        // to come before any start that reaches this step.
        m_window = std::make_unique<QWidget>();
        return TRUE;
    }
    QWidget* GetWindow() override { return m_window.get(); }
    pf::ReceiverId GetReceiver() override {
        m_log.push_back("GetReceiver");
        return 0;
    }
    QMenu* GetMenu() override { return nullptr; }
    QWidget* GetStandardToolBar() override { return nullptr; }
    KxDocument* GetActiveDocument() override { return nullptr; }
    void LayoutColorBar() override { m_log.push_back("LayoutColorBar"); }
    void MigrateToolBarIds() override { m_log.push_back("MigrateToolBarIds"); }
    void LoadToolBarState(const char* section) override {
        m_log.push_back(std::string("LoadToolBarState ") + section);
    }
    void SaveToolBarState(const char* section) override {
        m_log.push_back(std::string("SaveToolBarState ") + section);
    }
    void EnableAllToolTips(BOOL enable) override {
        // The flag is logged as a number, so TRUE appears as "EnableAllToolTips 1" in the expected
        // order.
        m_log.push_back("EnableAllToolTips " + std::to_string(enable));
    }
    void UpdateStatusPanes() override { m_log.push_back("UpdateStatusPanes"); }
    void ChangeLanguage(char) override {}
    void DragAcceptFiles(BOOL accept) override {
        m_log.push_back("DragAcceptFiles " + std::to_string(accept));
    }

private:
    Log& m_log;
    // The frame owns the window; the pointer from GetWindow is good only as long as this object
    // lives.
    std::unique_ptr<QWidget> m_window;
};

// Three of these share one log, so each line starts with the name the manager was made with: "ems
// BuildToolList" and "com BuildToolList" are the same call on different managers. Calls with an
// empty body leave no trace.
class FakeTools final : public QuorToolsSeam {
public:
    FakeTools(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void SetTempFileExtension(const std::string& extension) override { Note("extension " + extension); }
    void BuildToolList() override { Note("BuildToolList"); }
    int SetOption(int index, int value) override {
        // Index 5 with value 3 on the manager named "ems" is logged as "ems option 5=3".
        Note("option " + std::to_string(index) + "=" + std::to_string(value));
        return index;
    }
    void BuildMenu(QMenu*) override { Note("BuildMenu"); }
    void BuildToolBars(QWidget*) override { Note("BuildToolBars"); }
    void AddToolBarsToViewMenu(QMenu*) override { Note("AddToolBarsToViewMenu"); }
    void TranslateTools() override {}
    void UpdateToolsLanguage() override {}
    BOOL OnCmdMsg(UINT) override { return FALSE; }

private:
    void Note(const std::string& what) { m_log.push_back(m_name + " " + what); }
    Log& m_log;
    std::string m_name;
};

class FakeSplash final : public QuorSplashSeam {
public:
    // Making the object counts as showing the splash, so "splash shown" marks the moment the
    // application calls StartSplash.
    explicit FakeSplash(Log& log) : m_log(log) { m_log.push_back("splash shown"); }
    void BringSplashToFront() override { m_log.push_back("splash to front"); }
    void CloseSplash() override { m_log.push_back("splash closed"); }

private:
    Log& m_log;
};

class FakeCatalogue final : public QuorCatalogueSeam {
public:
    explicit FakeCatalogue(Log& log) : m_log(log) {}
    // The component list is left as it came, so the start goes on with nothing added to it by the
    // catalogue.
    void Load(QuorApp&, std::vector<KxGuiComponent*>&) override { m_log.push_back("catalogue Load"); }
    void BuildMenus(QuorApp&) override { m_log.push_back("catalogue BuildMenus"); }
    void RebuildMenus(QuorApp&, UINT, int) override {}
    BOOL CreateEquipmentBar(QuorApp&) override {
        m_log.push_back("catalogue CreateEquipmentBar");
        // FALSE says that no bar was made. The start is expected to go on all the same: the next
        // step in the expected order is "misc AddToolBarsToViewMenu".
        return FALSE;
    }
    void DestroyEquipmentBar() override {}
    void OnPlaceComponent(QuorApp&, UINT) override {}
    void OnInstrumentCommand(QuorApp&, UINT) override {}

private:
    Log& m_log;
};

class FakeDocument final : public KxDocument {
public:
    // Answers TRUE without asking, so no question box can hold up a test that shuts down with a
    // document.
    BOOL SaveModified() override { return TRUE; }
    void OnCloseDocument() override {}
};

// One document serves both NewDocument and ReadDocument. It is a member here, so the pointers
// handed out stay good only while this object lives, and the caller must not delete them.
class FakeDocuments final : public QuorDocumentSeam {
    // The result of a read refers to the shared document instead of owning one; Adopt gives out
    // its address, and dropping the result without adopting it destroys nothing.
    struct Read final : QuorReadDocument {
        explicit Read(KxDocument& document) : document(document) {}
        KxDocument* Adopt() override { return &document; }
        KxDocument& document;
    };

public:
    explicit FakeDocuments(Log& log) : m_log(log) {}
    std::unique_ptr<KxDocTemplate> CreateTemplate(UINT id) override {
        m_log.push_back("CreateTemplate " + std::to_string(id));
        return std::make_unique<KxDocTemplate>(id, true);
    }
    KxDocument* NewDocument() override {
        m_log.push_back("NewDocument");
        return &m_document;
    }
    std::unique_ptr<QuorReadDocument> ReadDocument(const char* path) override {
        // Only the path is logged and the file is never opened. The tests can therefore write any
        // content, and a "ReadDocument" line proves that the application's own checks of the path
        // let it through.
        m_log.push_back(std::string("ReadDocument ") + path);
        return std::make_unique<Read>(m_document);
    }
    void LoadUserConfig() override { m_log.push_back("LoadUserConfig"); }
    void SetACNetwork(QuorDoc*, int) override {}

private:
    Log& m_log;
    FakeDocument m_document;
};

// Every part a stand-in that logs what start-up asks of it.
class FakeParts final : public QuorAppParts {
public:
    // The catalogue and the documents are set once, here, in fields inherited from the base class.
    // The frame, the tools managers and the splash are made only when the application asks for
    // them.
    explicit FakeParts(Log& log) : m_log(log) {
        catalogue = std::make_unique<FakeCatalogue>(m_log);
        documents = std::make_unique<FakeDocuments>(m_log);
    }
    std::unique_ptr<QuorMainFrameSeam> CreateMainFrame(QuorApp&) override {
        return std::make_unique<FakeFrame>(m_log);
    }
    std::unique_ptr<QuorToolsSeam> CreateToolsManager(QuorToolsKind kind, const std::vector<UINT>&) override {
        // The kind's numeric value picks the name, so this list must keep the order of
        // QuorToolsKind: value 0 gives "ems", 1 "com" and 2 "misc". A further kind needs a further
        // name, or the index runs past the end.
        static const char* const names[] = {"ems", "com", "misc"};
        return std::make_unique<FakeTools>(m_log, names[static_cast<int>(kind)]);
    }
    std::unique_ptr<QuorSplashSeam> StartSplash() override { return std::make_unique<FakeSplash>(m_log); }
    void ShowAbout(QuorApp&) override {}

private:
    Log& m_log;
};

// A test registers the modules it needs, calls StartQt, builds a QuorApp over Parts and runs
// InitInstance, then ends with DestroyMainFrame and ExitInstance. The base class's SetUp runs
// first.
class QuorStartupTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        // Qt reads the platform when the QApplication is built, so this has to be set before
        // StartQt. With "offscreen" the widgets need no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    // The application program with these arguments after its name.
    void StartQt(std::vector<std::string> arguments = {}) {
        m_arguments = {"Quor"};
        m_arguments.insert(m_arguments.end(), arguments.begin(), arguments.end());
        // The pointers are taken only once the list is complete. Adding an argument later could
        // move the strings and leave m_argv pointing at freed or moved text. StartQt appends to
        // m_argv without clearing it, so it is called once per test.
        for (std::string& argument : m_arguments)
            m_argv.push_back(argument.data());
        m_argc = static_cast<int>(m_argv.size());
        // QApplication keeps references to the count and the array, which is why both are members
        // and not locals. It also takes out the options it knows and lowers m_argc, so
        // KeepArguments afterwards gets what is left.
        m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
        // As the program's main does.
        KxApp::KeepArguments(m_argc, m_argv.data());
    }

    // Each call makes a new set of parts, but all of them write to the same m_log, also when a
    // test builds two applications.
    std::unique_ptr<QuorAppParts> Parts() { return std::make_unique<FakeParts>(m_log); }

    // Answers the next message box with its default button and keeps its text.
    void AnswerNextMessage() {
        // Call this before InitInstance: a message box runs its own event loop and InitInstance
        // does not return until it is answered, so only a timer already running can reach it. The
        // timer belongs to the application object, so one that never finds a box goes away with
        // it.
        auto* timer = new QTimer(m_application.get());
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // No modal widget, or one that is not a message box, makes the cast null; the timer
            // then tries again 20 ms later.
            if (!box) return;
            // The text is kept before the click, since the click closes the box and its owner may
            // then destroy it.
            m_messages.push_back(box->text().toStdString());
            // A box without a default button is answered with its first one.
            box->defaultButton() ? box->defaultButton()->click() : box->buttons().front()->click();
            // The timer is still sending its signal here, so it must not be deleted at once. Each
            // call answers one box; a second box needs a second call.
            timer->deleteLater();
        });
        timer->start(20);
    }

    static bool CategoryRegistered(const char* catid) {
        return pf::RegKeyExists(HKEY_CLASSES_ROOT, std::string("Component Categories\\") + catid);
    }

    Log m_log;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;
    int m_argc = 0;
    // Declared last so that it is destroyed first, while the argument strings, the array and the
    // count it refers to still exist.
    std::unique_ptr<QApplication> m_application;
};

TEST_F(QuorStartupTest, StepsRunInOrderAndShutdownJoinsTheCalculator) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    StartQt();
    QuorApp app(Parts());
    ASSERT_TRUE(app.InitInstance());
    // The whole log is compared, so a step that is added, dropped, repeated or moved fails the
    // test. With no argument the start asks for a new document, and LoadUserConfig comes last.
    const Log expected = {
        "ems extension .vtp",
        "com extension .vtp",
        "misc extension .vtp",
        "CreateTemplate 131",
        "LoadFrame 128",
        "splash shown",
        "catalogue Load",
        "catalogue BuildMenus",
        "ems BuildToolList",
        "com BuildToolList",
        "misc BuildToolList",
        "ems option 5=3",
        "ems option 6=4",
        "ems option 4=5",
        "com option 3=3",
        "com option 6=4",
        "com option 4=5",
        "misc option 4=5",
        "misc BuildMenu",
        "misc BuildToolBars",
        "LayoutColorBar",
        "catalogue CreateEquipmentBar",
        "misc AddToolBarsToViewMenu",
        "MigrateToolBarIds",
        "LoadToolBarState Toolbars\\QB",
        "EnableAllToolTips 1",
        "GetReceiver",
        "UpdateStatusPanes",
        "NewDocument",
        "splash to front",
        "DragAcceptFiles 1",
        "splash closed",
        "UpdateStatusPanes",
        "LoadUserConfig",
    };
    EXPECT_EQ(m_log, expected);
    // The fake frame never shows its widget, so being visible is the work of InitInstance.
    EXPECT_TRUE(app.GetMainWnd()->isVisible());
    EXPECT_NE(app.GetCalculator(), nullptr);
    EXPECT_TRUE(CategoryRegistered("{F2B58CE7-54CF-11D3-B2F9-0080C8D7F9A2}"));
    EXPECT_TRUE(CategoryRegistered("{F2B58CEF-54CF-11D3-B2F9-0080C8D7F9A2}"));
    EXPECT_TRUE(CategoryRegistered("{F2B58D0B-54CF-11D3-B2F9-0080C8D7F9A2}"));

    // The calculator's three workers end with it: their threads are joined before ExitInstance
    // returns.
    const int running = apptest::ThreadCount();
    app.DestroyMainFrame();
    app.ExitInstance();
    EXPECT_EQ(app.GetCalculator(), nullptr);
    EXPECT_LE(apptest::ThreadCount(), running - 3);
    EXPECT_FALSE(CategoryRegistered("{F2B58CE7-54CF-11D3-B2F9-0080C8D7F9A2}"));
    EXPECT_FALSE(CategoryRegistered("{F2B58CEF-54CF-11D3-B2F9-0080C8D7F9A2}"));
    EXPECT_FALSE(CategoryRegistered("{F2B58D0B-54CF-11D3-B2F9-0080C8D7F9A2}"));
    // Nothing of the settings is written at exit.
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Settings"));
}

TEST_F(QuorStartupTest, MissingCalculatorEndsTheStartWithItsMessage) {
    // No module is registered here, and that alone makes the calculator missing.
    StartQt();
    QuorApp app(Parts());
    AnswerNextMessage();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(m_messages, std::vector<std::string>{"Cannot Find All Components. You must reinstall."});
    EXPECT_EQ(app.GetCalculator(), nullptr);
    // The start ended before the shell command and the splash's closing.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "NewDocument"), 0);
    app.DestroyMainFrame();
    app.ExitInstance();
}

// A registry that does not read is no missing installation: the message keeps its text and names
// the hive and what is wrong with it (here a hive beyond its bound, sparse so nothing is written).
TEST_F(QuorStartupTest, ARegistryThatDoesNotReadIsNamedInTheMissingComponentsMessage) {
    const std::string hive = pf::MachineHivePath();
    std::ofstream(hive) << "QuorRegistry 1\n";
    // 16 << 20 is 16777216 bytes, so the file ends up exactly one byte over the bound named in the
    // message.
    std::filesystem::resize_file(hive, (std::uintmax_t{16} << 20) + 1);
    StartQt();
    QuorApp app(Parts());
    AnswerNextMessage();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app.InitInstance());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_messages,
              std::vector<std::string>{"Cannot Find All Components. You must reinstall.\nThe "
                                       "registry hive " +
                                       hive + " is damaged (it is larger than the 16 MiB a hive may hold)."});
    app.DestroyMainFrame();
    app.ExitInstance();
}

TEST_F(QuorStartupTest, DocumentOnTheCommandLineSkipsTheUserConfiguration) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    const std::string document = (m_folder / "bench.qrf").string();
    // The file only has to exist; the fake read never looks at its content.
    std::ofstream(document) << "x";
    StartQt({document});
    QuorApp app(Parts());
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "ReadDocument " + document), 1);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "LoadUserConfig"), 0);
    app.DestroyMainFrame();
    app.ExitInstance();
}

// The settings move the program to the documents folder before the document opens: a name given
// relative to the folder the program was started in still names that file, here and when handed over.
TEST_F(QuorStartupTest, ADocumentNamedRelativeToTheStartFolderIsOpened) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    const std::filesystem::path here = m_folder / "started here";
    std::filesystem::create_directories(here / "sub");
    std::ofstream(here / "sub" / "bench.qrf") << "x";
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is changed before StartQt, so the
    // arguments are kept while the relative name still leads to the file.
    std::filesystem::current_path(here);
    StartQt({"sub/bench.qrf"});
    QuorApp app(Parts());
    // No message is expected, but if one came up unanswered the test would hang; answered, it
    // shows up in m_messages and fails the comparison.
    AnswerNextMessage();
    const bool started = app.InitInstance();
    // Put back before the first ASSERT, which leaves the test on failure and would otherwise pass
    // the changed folder on to the tests after it.
    std::filesystem::current_path(before);
    EXPECT_EQ(m_messages, std::vector<std::string>{});
    ASSERT_TRUE(started);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "ReadDocument " + (here / "sub/bench.qrf").string()), 1);
    app.DestroyMainFrame();
    app.ExitInstance();
}

TEST_F(QuorStartupTest, MissingDocumentOnTheCommandLineEndsTheStart) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    const std::string document = (m_folder / "missing.qrf").string();
    StartQt({document});
    QuorApp app(Parts());
    AnswerNextMessage();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(m_messages, std::vector<std::string>{document + "\nFile not found."});
    // The missing file is noticed before the documents part is asked to read anything.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "ReadDocument " + document), 0);
    app.DestroyMainFrame();
    app.ExitInstance();
}

// A path longer than the system takes is said to be too long, not missing, and shown by its ends.
TEST_F(QuorStartupTest, ADocumentPathTooLongIsSaidToBeSo) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    std::string document = m_folder.string();
    while (document.size() < 10000)
        document += "/folder";
    // The loop stops at 10000 characters or a little more; cutting to 9996 and adding the 4 of
    // ".qrf" gives exactly 10000, the number in the message. The names added are short, so it is
    // the length of the whole path that is too much.
    document = document.substr(0, 9996) + ".qrf";
    StartQt({document});
    QuorApp app(Parts());
    AnswerNextMessage();
    EXPECT_FALSE(app.InitInstance());
    // The first 60 characters, three dots and the last 60 make 123 characters of path in the
    // message.
    EXPECT_EQ(m_messages, std::vector<std::string>{document.substr(0, 60) + "..." +
                                                   document.substr(document.size() - 60) +
                                                   "\nThe path is too long (10000 characters)"});
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "ReadDocument " + document), 0);
    app.DestroyMainFrame();
    app.ExitInstance();
}

// A named pipe given as the document is said to be one, not "File not found.", and is never opened:
// nobody writes to it, and opening it to read would wait for good.
TEST_F(QuorStartupTest, ADocumentThatIsNoFileIsSaidToBeWhatItIs) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    const std::string document = (m_folder / "pipe.qrf").string();
    ASSERT_EQ(::mkfifo(document.c_str(), 0600), 0);
    StartQt({document});
    QuorApp app(Parts());
    AnswerNextMessage();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(m_messages, std::vector<std::string>{document + "\nIt is a named pipe, not a file"});
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "ReadDocument " + document), 0);
    app.DestroyMainFrame();
    app.ExitInstance();
}

// A file whose name is not valid UTF-8 is there, but would be opened under another name: the start says
// so, and how to open it, rather than that it is missing, and reads nothing.
TEST_F(QuorStartupTest, ADocumentWhoseNameIsNotValidUtf8IsSaidToBeSo) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    // The bytes FF and FE occur nowhere in valid UTF-8. The second escape ends at the "n", which
    // is no hex digit, so the name goes on as "name.qrf".
    const std::string document = (m_folder / "bad\xFF\xFEname.qrf").string();
    std::ofstream(document) << "x";
    // A file system may refuse such a name; this makes sure the file is there, so that the message
    // cannot stem from a missing one.
    ASSERT_TRUE(std::filesystem::exists(document));
    StartQt({document});
    QuorApp app(Parts());
    AnswerNextMessage();
    EXPECT_FALSE(app.InitInstance());
    const std::string said = "Not opened, since its name is not valid UTF-8 (rename it to open it).";
    // The doubled backslashes stand for single ones: the message spells each bad byte as four
    // plain characters, such as \xFF.
    EXPECT_EQ(m_messages, std::vector<std::string>{m_folder.string() + "/bad\\xFF\\xFEname.qrf\n" + said});
    // Matches a read of any path, since a wrongly converted name would be logged in another
    // spelling and a search for the exact path would miss it.
    const auto read = [](const std::string& line) { return line.starts_with("ReadDocument"); };
    EXPECT_EQ(std::count_if(m_log.begin(), m_log.end(), read), 0);
    app.DestroyMainFrame();
    app.ExitInstance();
}

TEST_F(QuorStartupTest, StoredMainsReachTheStatusBarAndTheFileFilterListsOlderFormats) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    // Written before the application is built, so that the start finds it; the stored text
    // "240-50;" comes back from GetACNetwork as 2.
    WriteString(false, "Software\\Quandrel\\Quor\\Settings", "Voltage", "240-50;");
    StartQt();
    QuorApp app(Parts());
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetACNetwork(), 2);
    std::string filter;
    app.GetOpenFileFilter(filter);
    // Each entry is a label and a pattern parted by "|", and a doubled "|" ends the list.
    EXPECT_EQ(filter, "Quor File (*.qrf)|*.qrf|Pexal-ACOM 1.2 File (*.tel)|*.tel|"
                      "Pexal-EMS 2.1 File (*.ems)|*.ems|All Files (*.*)|*.*||");
    // With no document open the new mains still reach the calculator and the status bar.
    m_log.clear();
    app.SetACNetwork(1);
    EXPECT_EQ(app.GetACNetwork(), 1);
    EXPECT_EQ(m_log, Log{"UpdateStatusPanes"});
    app.DestroyMainFrame();
    app.ExitInstance();
}

// A simulator left running by an earlier start of this installation is ended at start-up; one of the
// same name that serves another registry (another installation, another test) runs on.
TEST_F(QuorStartupTest, StartUpEndsOnlyItsOwnStaleSimulator) {
    for (const char* server : {"KxSCalc.so", "KxD723AcqSim"})
        ASSERT_TRUE(RegisterModule(server)) << server;
    const std::filesystem::path simulator = apptest::BinFolder() / "KxD723AcqSim";
    // Each child that still runs is ended and reaped when the test ends, however it ends, and so is a
    // simulator the start itself started.
    struct Children {
        pid_t neighbour = 0, stale = 0;
        // A failed ASSERT returns from the test at once, so the clean-up sits in a destructor. The
        // object is declared before the application and is therefore destroyed after it.
        ~Children() {
            for (pid_t child : {neighbour, stale})
                apptest::EndProgram(child);
            // The test holds no process id for a simulator that the start launched, so those are
            // found by program name.
            for (pid_t started : apptest::ProcessesOf("KxD723AcqSim"))
                kill(started, SIGKILL);
        }
    } children;
    // Started with another folder, and so with another registry, while the stale one shares this
    // test's own.
    children.neighbour = apptest::StartProgramElsewhere(simulator, m_folder / "elsewhere");
    children.stale = apptest::StartProgram(simulator, {});
    ASSERT_GT(children.neighbour, 0);
    ASSERT_GT(children.stale, 0);
    // Both have to be running the simulator before the application starts, or the outcome would
    // hang on timing.
    ASSERT_TRUE(apptest::WaitUntilRunning(children.neighbour, simulator));
    ASSERT_TRUE(apptest::WaitUntilRunning(children.stale, simulator));

    StartQt();
    QuorApp app(Parts());
    ASSERT_TRUE(app.InitInstance());
    const int ended = apptest::WaitForExit(children.stale, quortest::kWaitMs);
    EXPECT_EQ(ended, 128) << "the stale simulator is ended";
    // WaitForExit gives -1 for a process that still runs. Any other result means it has ended, and
    // its id is cleared because the system may give that number to another process, which the
    // destructor must not end.
    if (ended != -1) children.stale = 0;
    // A wait of 0 only looks at the present state; by now the stale one has been waited for.
    EXPECT_EQ(apptest::WaitForExit(children.neighbour, 0), -1) << "the other registry's runs on";
    app.DestroyMainFrame();
    app.ExitInstance();
}

TEST_F(QuorStartupTest, SecondApplicationStopsSilently) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    StartQt();
    QuorApp first(Parts());
    ASSERT_TRUE(first.InitInstance());
    Log secondLog;
    // The parts refer to m_log itself, so swapping its content leaves them valid. Afterwards
    // secondLog holds the lines of the first start, and m_log is empty and collects those of the
    // second.
    m_log.swap(secondLog);
    {
        QuorApp second(Parts());
        // No AnswerNextMessage is set up, so a message box here would hang the test: returning at
        // all shows that the second start stays silent.
        EXPECT_FALSE(second.InitInstance());
        second.ExitInstance();
    }
    // The second start ended at the guard, before any window.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "LoadFrame 128"), 0);
    // The first application is shut down only after the second is gone, so it was running through
    // the whole of the second start.
    first.DestroyMainFrame();
    first.ExitInstance();
}

} // namespace
