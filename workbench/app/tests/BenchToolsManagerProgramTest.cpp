// The tools and instruments as a user of the bench meets them: with the acquisition units catalogued,
// the Tools, Instruments and Settings menus list the registered instrument programs and built-in
// tools, their toolbars are offered in View > Toolbars, an instrument opens on its acquisition
// server in its own program and comes back when opened again, "Record Data" follows the data table,
// a language change reaches the running instruments and the buttons, and a new document or the
// bench's end closes the instruments. The instruments are the stand-in program, started through COM.
#include "contracts/KxInstrumentInterfaces.h"
#include "framework/app/KxMenu.h"
#include "framework/com/KxCoObject.h"
#include "framework/com/KxInterface.h"
#include "platform/runtimefolder.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/QuorIds.h"
#include "workbench/app/QuorApp.h"
#include "workbench/app/tests/BenchProgramFixture.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/frames/KxToolBar.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QToolBar>

#include <csignal>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace bench_tools_manager {
namespace {

constexpr char kInstruments[] = "KxInstrumentSim";
constexpr UINT kEmsScope = 42701;
constexpr UINT kSpectrumBase = 42702;
constexpr UINT kComCounter = 42703;
constexpr UINT kDataTable = 42705;
constexpr UINT kCalculator = 42706;
constexpr UINT kAnalogOutputs = 42712;
constexpr UINT kEmsSpectrum = 42717;
constexpr UINT kAnalogInputSettings = 42718;
constexpr UINT kComInstrumentsBar = 42901;
constexpr UINT kToolsBar = 42902;
constexpr UINT kEmsInstrumentsBar = 42903;
constexpr UINT kEmsToolsBar = 42904;
constexpr UINT kRecordData = 42951;
constexpr char kAnalogOutputLibrary[] = "KxD723DlgServerSim.so";

class BenchToolsManager : public benchtest::BenchProgram {
protected:
    BenchToolsManager()
        : benchtest::BenchProgram({"KxInstrumentPS.so", kInstruments, "KxD723AcqSim", "KxD733AcqSim",
                                   "KxD723AcqDam", "KxD733AcqDam"}) {}

    // The analog-output library where the program looks for it: in the shared-files folder.
    void BeforeStart() override {
        if (!WithAnalogOutputs()) return;
        const std::filesystem::path shared = m_folder / "programs" / "QUANDREL" / "Shared Files";
        std::filesystem::create_directories(shared);
        std::filesystem::create_symlink(apptest::BinFolder() / kAnalogOutputLibrary,
                                        shared / kAnalogOutputLibrary);
        WriteString(true, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                    (m_folder / "programs").string());
    }
    virtual bool WithAnalogOutputs() const { return true; }

    void TearDown() override {
        benchtest::BenchProgram::TearDown();
        for (const char* program : {kInstruments, "KxD723AcqSim", "KxD733AcqSim"})
            for (pid_t process : apptest::ProcessesOf(program))
                kill(process, SIGKILL);
    }

    // The item of the menu bar's pop-ups (at any depth) that carries the command, and the title of
    // its top pop-up.
    QAction* MenuItem(UINT id, QString* title = nullptr) const {
        for (QAction* popup : Frame().menuBar()->actions())
            if (QAction* item = popup->menu() ? Find(popup->menu(), id) : nullptr) {
                if (title) *title = popup->text();
                return item;
            }
        return nullptr;
    }
    static QAction* Find(const QMenu* menu, UINT id) {
        for (QAction* action : menu->actions()) {
            if (KxMenu::GetCommandId(action) == id) return action;
            if (QAction* inner = action->menu() ? Find(action->menu(), id) : nullptr) return inner;
        }
        return nullptr;
    }

    // Every item of the pop-up and of its pop-ups brought up to date, as they are when they open.
    void UpdateAll(QMenu* menu) const {
        Frame().UpdateMenu(menu);
        for (QAction* action : menu->actions())
            if (action->menu()) UpdateAll(action->menu());
    }

    QToolBar* Bar(UINT id) const {
        for (QToolBar* bar : Frame().findChildren<QToolBar*>())
            if (KxGetBarId(bar) == id) return bar;
        return nullptr;
    }
    std::vector<UINT> Buttons(UINT barId) const {
        std::vector<UINT> ids;
        if (const QToolBar* bar = Bar(barId))
            for (const QAction* button : bar->actions())
                ids.push_back(KxMenu::GetCommandId(button));
        return ids;
    }
    QAction* Button(UINT barId, UINT id) const {
        if (const QToolBar* bar = Bar(barId))
            for (QAction* button : bar->actions())
                if (KxMenu::GetCommandId(button) == id) return button;
        return nullptr;
    }

    // The one instrument program of the test, once it shows a window of that title.
    static pid_t InstrumentShown(const std::string& title) { return ShownBy(kInstruments, title); }

    // Every command of the menu bar's pop-ups, at any depth, with the path of its item.
    std::vector<std::pair<QString, UINT>> MenuBarCommands() const {
        std::vector<std::pair<QString, UINT>> commands;
        const std::function<void(const QList<QAction*>&, const QString&)> collect =
            [&](const QList<QAction*>& actions, const QString& path) {
                for (const QAction* action : actions) {
                    const QString text = path + " > " + action->text();
                    if (action->menu()) {
                        collect(action->menu()->actions(), text);
                    } else if (const UINT id = KxMenu::GetCommandId(action)) {
                        commands.emplace_back(text, id);
                    }
                }
            };
        collect(Frame().menuBar()->actions(), QString());
        return commands;
    }
};

// Every command of the menus these add, the Instruments and Settings menus among them, has its place in
// the program's help page: F1 on a highlighted command opens the page at the command's id + 65536.
TEST_F(BenchToolsManager, EveryCommandOfTheMenuBarHasItsPlaceInTheHelp) {
    QFile file(QString::fromStdString(
        (apptest::BinFolder() / ".." / "share" / "quor" / "help" / "Quor0.html").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    const std::vector<std::pair<QString, UINT>> commands = MenuBarCommands();
    std::set<QString> popups;
    for (const auto& [text, id] : commands)
        popups.insert(text.section(" > ", 1, 1));
    for (const char* popup : {"&Instruments", "&Settings", "&Tools"})
        EXPECT_TRUE(popups.count(popup)) << popup << " is not in the menu bar";
    for (const auto& [text, id] : commands) {
        // The placing commands have the equipment's own pages.
        if (id >= 40000 && id <= 41999) continue;
        EXPECT_TRUE(page.contains(QString("id=\"%1\"").arg(id + 65536)))
            << text.toStdString() << " (" << id << ") has no place in Quor0.html";
    }
}

TEST_F(BenchToolsManager, TheMenusListTheInstrumentsAndToolsAndTheirToolbarsShowInTheViewMenu) {
    struct Item {
        UINT id;
        const char* popup;
        const char* text;
    };
    const Item items[] = {
        {kEmsScope, "&Instruments", "&Oscilloscope"},
        {kEmsSpectrum, "&Instruments", "&Spectrum Analyzer"},
        {kComCounter, "&Instruments", "&Frequency Counter"},
        {kDataTable, "&Tools", "&Data Table"},
        {kCalculator, "&Tools", "&Calculator"},
        {kAnalogOutputs, "&Tools", "&Analog Outputs"},
        {kAnalogInputSettings, "&Settings", "Analog &Input Settings"},
    };
    for (const Item& expected : items) {
        QString popup;
        const QAction* item = MenuItem(expected.id, &popup);
        ASSERT_TRUE(item) << expected.text;
        EXPECT_EQ(popup, expected.popup) << expected.text;
        EXPECT_EQ(item->text(), expected.text);
    }
    EXPECT_FALSE(MenuItem(kSpectrumBase)) << "the spectrum analyzer is offered under its own command only";

    EXPECT_EQ(Buttons(kEmsInstrumentsBar), (std::vector<UINT>{kEmsScope, kEmsSpectrum}));
    EXPECT_EQ(Buttons(kComInstrumentsBar), std::vector<UINT>{kComCounter});
    EXPECT_EQ(Buttons(kToolsBar), (std::vector<UINT>{kCalculator, kDataTable, kRecordData}));
    EXPECT_EQ(Buttons(kEmsToolsBar), std::vector<UINT>{kAnalogOutputs});

    for (UINT bar : {kComInstrumentsBar, kToolsBar, kEmsInstrumentsBar, kEmsToolsBar}) {
        QString popup;
        ASSERT_TRUE(MenuItem(bar, &popup)) << bar;
        EXPECT_EQ(popup, "&View");
    }
    EXPECT_EQ(MenuItem(kEmsInstrumentsBar)->text(), "E&MS Instruments");
    ASSERT_TRUE(ChooseFromMenuBar(kEmsInstrumentsBar));
    EXPECT_FALSE(Bar(kEmsInstrumentsBar)->isVisible());
    ASSERT_TRUE(ChooseFromMenuBar(kEmsInstrumentsBar));
    EXPECT_TRUE(Bar(kEmsInstrumentsBar)->isVisible());

    // The analog-output window comes from the library.
    ASSERT_TRUE(ChooseFromMenuBar(kAnalogOutputs));
    void* library = dlopen((m_folder / "programs/QUANDREL/Shared Files" / kAnalogOutputLibrary).c_str(),
                           RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(library) << "the program loaded the library";
    using LastCall = void (*)(char*, int, int*);
    auto lastCall = reinterpret_cast<LastCall>(dlsym(library, "KxD723DlgServerSimLastCall"));
    ASSERT_TRUE(lastCall);
    char name[64] = {};
    int value = 0;
    lastCall(name, sizeof name, &value);
    EXPECT_STREQ(name, "StartAnalogOutputDlg");
    dlclose(library);

    // Without a document the tools cannot be opened.
    Document().SetModifiedFlag(FALSE);
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_CLOSE));
    ASSERT_FALSE(Frame().GetActiveDoc());
    for (QAction* popup : Frame().menuBar()->actions())
        if (popup->menu()) UpdateAll(popup->menu());
    EXPECT_FALSE(MenuItem(kEmsScope)->isEnabled());
    EXPECT_FALSE(MenuItem(kCalculator)->isEnabled());
}

TEST_F(BenchToolsManager, AnInstrumentOpensOnItsSourceComesBackWhenOpenedAgainAndClosesWithTheBench) {
    Document().SetModifiedFlag(FALSE);
    ASSERT_TRUE(ChooseFromMenuBar(kEmsScope));
    const pid_t instruments = InstrumentShown("^Oscilloscope - KxD723AcqSim$");
    ASSERT_GT(instruments, 0);
    EXPECT_TRUE(Document().IsModified()) << "a tool command marks the document modified";

    ASSERT_TRUE(ChooseFromMenuBar(kEmsScope));
    ASSERT_TRUE(ChooseFromMenuBar(kComCounter));
    EXPECT_EQ(InstrumentShown("^Frequency Counter - KxD733AcqSim$"), instruments)
        << "one program serves every instrument";
    EXPECT_EQ(apptest::VisibleWindows(instruments, "^Oscilloscope").size(), 1u)
        << "opened again, the running oscilloscope only comes back";

    // The instruments' unsaved settings count as the bench's: the save question comes, and Cancel
    // keeps the bench and its instruments.
    Document().SetModifiedFlag(FALSE);
    m_user.answer = QuorDocSite::answerCancel;
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_NEW));
    EXPECT_FALSE(m_user.questions.empty());
    EXPECT_EQ(apptest::VisibleWindows(instruments, "^Oscilloscope").size(), 1u);

    QuitProgram();
    EXPECT_TRUE(apptest::WaitForProcessEnd(instruments, quortest::kWaitMs))
        << "the bench closes its instruments as it ends";
}

TEST_F(BenchToolsManager, RecordDataFollowsTheDataTableAndALanguageChangeReachesTheTools) {
    QAction* record = Button(kToolsBar, kRecordData);
    ASSERT_TRUE(record);
    Frame().OnUpdateToolBarsCmdUI();
    EXPECT_FALSE(record->isEnabled()) << "no data table runs";

    ASSERT_TRUE(ChooseFromMenuBar(kDataTable));
    const pid_t instruments = InstrumentShown("^Data Table$");
    ASSERT_GT(instruments, 0);
    Frame().OnUpdateToolBarsCmdUI();
    ASSERT_TRUE(record->isEnabled());
    Document().SetModifiedFlag(FALSE);
    QToolBar* bar = Bar(kToolsBar);
    QTest::mouseClick(bar->widgetForAction(record), Qt::LeftButton);
    EXPECT_EQ(InstrumentShown("^Data Table \\(1 rows\\)$"), instruments);
    EXPECT_FALSE(Document().IsModified()) << "recording changes nothing of the document";

    App().ChangeLanguage('F');
    EXPECT_EQ(InstrumentShown("^Table de donn\u00e9es \\(1 rows\\)$"), instruments);
    EXPECT_EQ(Button(kToolsBar, kDataTable)->toolTip(), "Table de donn\u00e9es");
    EXPECT_EQ(Button(kEmsInstrumentsBar, kEmsSpectrum)->toolTip(), "Analyseur de spectre")
        << "an instrument that does not run is asked in the new language";
    EXPECT_EQ(MenuItem(kDataTable)->text(), "&Data Table") << "the menus are built again";

    Document().SetModifiedFlag(FALSE);
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_NEW));
    EXPECT_TRUE(QTest::qWaitFor([&] { return apptest::VisibleWindows(instruments, "^Table").empty(); },
                                quortest::kWaitMs))
        << "a new document closes the tools";
}

// An instrument running when the document is saved is started again, on its source, when the document
// is opened after the bench closed it; a document whose instrument section claims more than the file
// holds is refused whole, and nothing of it starts.
TEST_F(BenchToolsManager, AnInstrumentSavedWithTheDocumentComesBackWithItAndADamagedSectionRefusesIt) {
    const auto anyShows = [](const std::string& title) {
        return QTest::qWaitFor(
            [&] {
                for (pid_t process : apptest::ProcessesOf(kInstruments))
                    if (!apptest::VisibleWindows(process, title).empty()) return true;
                return false;
            },
            60000);
    };
    const auto noneShows = [](const std::string& title) {
        return QTest::qWaitFor(
            [&] {
                for (pid_t process : apptest::ProcessesOf(kInstruments))
                    if (!apptest::VisibleWindows(process, title).empty()) return false;
                return true;
            },
            quortest::kWaitMs);
    };
    const std::string scope = "^Oscilloscope - KxD723AcqSim$";
    ASSERT_TRUE(ChooseFromMenuBar(kEmsScope));
    ASSERT_TRUE(anyShows(scope));
    Save("scope.qrf");
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_NEW));
    ASSERT_TRUE(noneShows(scope)) << "a new document closes the instrument";

    // Read over a changed bench and refused at the question whether to save it, the document starts
    // nothing: its instruments wait until it takes the bench's place.
    for (pid_t process : apptest::ProcessesOf(kInstruments))
        ASSERT_TRUE(apptest::WaitForProcessEnd(process, 60000)) << "the closed instrument's program ends";
    Document().SetModifiedFlag();
    KxDocument* changed = App().GetActiveDocument();
    m_user.answer = QuorDocSite::answerCancel;
    EXPECT_EQ(App().OpenDocumentFile(m_user.savePath.c_str()), changed);
    EXPECT_TRUE(apptest::ProcessesOf(kInstruments).empty()) << "the refused document's instrument started";
    m_user.answer = QuorDocSite::answerNo;

    ASSERT_NE(App().OpenDocumentFile(m_user.savePath.c_str()), nullptr);
    EXPECT_TRUE(m_user.errors.empty());
    EXPECT_TRUE(anyShows(scope)) << "the saved instrument starts again on its source";

    // The last section, the acquisition state, claiming more than the file holds: the instrument
    // section before it is whole and lists the running oscilloscope.
    std::string bytes;
    {
        std::ifstream saved(m_user.savePath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(saved), {});
    }
    ASSERT_EQ(bytes.compare(bytes.size() - 24, 24, std::string("KxD723AcqDam") + std::string(12, '\0')), 0)
        << "the acquisition state ends the file, empty";
    bytes.replace(bytes.size() - 1, 1, 1, '\x40');
    const std::string damaged = (m_folder / "work" / "damaged.qrf").string();
    std::ofstream(damaged, std::ios::binary) << bytes;

    Document().SetModifiedFlag(FALSE);
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_NEW));
    for (pid_t process : apptest::ProcessesOf(kInstruments))
        ASSERT_TRUE(apptest::WaitForProcessEnd(process, 60000)) << "the closed instrument's program ends";
    // Refused, it leaves the bench open as it was.
    KxDocument* bench = App().GetActiveDocument();
    EXPECT_EQ(App().OpenDocumentFile(damaged.c_str()), bench);
    EXPECT_EQ(m_user.errors.size(), 1u);
    EXPECT_TRUE(apptest::ProcessesOf(kInstruments).empty()) << "nothing of the refused document started";
}

// With the temporary folder, where the bench keeps the instruments' state files, the test's own: no
// other test meets what it plants there.
class BenchToolsManagerOwnTemp : public BenchToolsManager {
protected:
    void BeforeStart() override {
        BenchToolsManager::BeforeStart();
        if (const char* temp = std::getenv("TMPDIR")) m_oldTemp = temp;
        std::filesystem::create_directory(m_folder / "tmp");
        setenv("TMPDIR", (m_folder / "tmp").c_str(), 1);
    }
    void TearDown() override {
        BenchToolsManager::TearDown();
        if (m_oldTemp)
            setenv("TMPDIR", m_oldTemp->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::filesystem::path StateFolder() const {
        return m_folder / "tmp" / ("QuorTools-" + std::to_string(getuid()));
    }

private:
    std::optional<std::string> m_oldTemp;
};

// A named pipe where a running instrument's state file goes: the instrument, asked to write there,
// refuses at once instead of waiting for a reader, and lives on; the bench is saved without that
// state and says so once, naming the instrument and the file. Before, the save waited out the call
// timeout, the instrument program died, and the state was left out without a word.
TEST_F(BenchToolsManagerOwnTemp, AStateFileThatIsNoPlainFileIsNamedAndCostsNoInstrument) {
    ASSERT_EQ(::mkdir(StateFolder().c_str(), 0700), 0);
    const std::filesystem::path state = StateFolder() / "KxScopeEmsSim.1.vtp";
    ASSERT_EQ(::mkfifo(state.c_str(), 0600), 0);

    const std::string scope = "^Oscilloscope - KxD723AcqSim$";
    ASSERT_TRUE(ChooseFromMenuBar(kEmsScope));
    const pid_t instruments = InstrumentShown(scope);
    ASSERT_GT(instruments, 0);
    {
        KxCoObject running("KxScopeEmsSim.1", 1);
        KxInterface<ISerialize2, IID_ISerialize2> asked(running);
        EXPECT_EQ(asked->SaveState(pf::BstrIn(state.string()), 0), E_FAIL)
            << "the instrument refuses the pipe itself, at once";
    }

    m_user.savePath = (m_folder / "work" / "scope.qrf").string();
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_SAVE));
    EXPECT_EQ(m_user.errors, std::vector<std::string>{
                                 "The instrument \"KxScopeEmsSim.1\" could not keep its "
                                 "state: the state file " +
                                 state.string() + " is not a regular file. The bench is saved without it."});
    EXPECT_TRUE(std::filesystem::exists(m_user.savePath));
    EXPECT_FALSE(Document().IsModified());
    EXPECT_TRUE(std::filesystem::is_fifo(state)) << "the pipe is left as it was";
    EXPECT_EQ(InstrumentShown(scope), instruments) << "the instrument program lives on";
}

// The bench is written before the program tells what it could not keep: while the box stands open
// the file is already on disk, whole, as it stays after OK. Before, the box came in the middle of
// the save and the file was written only once the user had answered it.
TEST_F(BenchToolsManagerOwnTemp, TheBenchIsOnDiskBeforeTheUnkeptStateIsTold) {
    ASSERT_EQ(::mkdir(StateFolder().c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((StateFolder() / "KxScopeEmsSim.1.vtp").c_str(), 0600), 0);
    ASSERT_TRUE(ChooseFromMenuBar(kEmsScope));
    ASSERT_GT(InstrumentShown("^Oscilloscope - KxD723AcqSim$"), 0);

    const std::filesystem::path saved = m_folder / "work" / "scope.qrf";
    m_user.savePath = saved.string();
    m_user.showErrors = true;
    std::optional<QByteArray> whileTold;
    QString told;
    WhenModal([&](QWidget& window) {
        if (auto* box = qobject_cast<QMessageBox*>(&window)) told = box->text();
        QFile file(QString::fromStdString(saved.string()));
        if (file.open(QIODevice::ReadOnly)) whileTold = file.readAll();
        // OK, as the user presses it.
        if (!TypeInto(std::to_string(window.winId()), {"Return"})) window.close();
    });
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_SAVE));
    EXPECT_TRUE(told.contains("could not keep its state")) << told.toStdString();
    ASSERT_TRUE(whileTold) << "the bench was not on disk while the box stood open";
    QFile file(QString::fromStdString(saved.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(*whileTold, file.readAll()) << "the file was whole already";
    EXPECT_TRUE(whileTold->startsWith("Quandrel Quor "));
    EXPECT_FALSE(Document().IsModified());
}

// Without a session runtime folder, the program meets its servers in quor-<uid> in the temporary
// folder. Another user who made that first, open to all, costs the bench nothing: the program meets
// its servers in a folder of its own, leaves the other user's alone, and has the menus of a start
// where the folder is the user's, the Instruments and Settings menus among them.
class BenchToolsManagerSquatted : public BenchToolsManagerOwnTemp {
protected:
    void BeforeStart() override {
        BenchToolsManagerOwnTemp::BeforeStart();
        std::filesystem::create_directory(Squatted());
        std::filesystem::permissions(Squatted(), std::filesystem::perms::all);
        // Where this test may, the folder is another user's, as it would be.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(Squatted().c_str(), 65534, 65534), 0);
        }
        unsetenv("XDG_RUNTIME_DIR");
    }
    std::filesystem::path Squatted() const {
        return m_folder / "tmp" / ("quor-" + std::to_string(geteuid()));
    }
    // The menu bar's commands, "path (id)" each.
    std::vector<std::string> Menus() const {
        std::vector<std::string> menus;
        for (const auto& [path, id] : MenuBarCommands())
            menus.push_back(path.toStdString() + " (" + std::to_string(id) + ")");
        return menus;
    }
};

TEST_F(BenchToolsManagerSquatted, TheStartHasTheMenusOfAnUnsquattedOne) {
    const std::vector<std::string> squatted = Menus();
    EXPECT_TRUE(std::filesystem::is_empty(Squatted())) << "the program used the other user's folder";
    const char* own = std::getenv(pf::kRuntimeFolderVariable);
    ASSERT_TRUE(own) << "no folder of its own was handed to the servers";
    EXPECT_NE(std::filesystem::path(own), Squatted());

    std::filesystem::remove(Squatted());
    unsetenv(pf::kRuntimeFolderVariable);
    RestartProgram();
    ASSERT_TRUE(MenuItem(kEmsScope)) << "the instruments are offered where the folder is the user's";
    ASSERT_TRUE(MenuItem(kAnalogInputSettings));
    EXPECT_EQ(squatted, Menus());
}

// The usual folder is the user's own, but its servers' or messages' subfolder is a link: the program
// meets its servers in a folder of its own all the same, and has every menu, the Instruments and
// Settings menus among them. Nothing goes through the link. (A folder the user may not write is
// refused as well, which the runtime folder's own tests show: this process may write it as root.)
class BenchToolsManagerLinkedSubfolder : public BenchToolsManagerOwnTemp,
                                         public testing::WithParamInterface<const char*> {
protected:
    void BeforeStart() override {
        BenchToolsManagerOwnTemp::BeforeStart();
        unsetenv("XDG_RUNTIME_DIR");
        const std::filesystem::path usual = m_folder / "tmp" / ("quor-" + std::to_string(geteuid()));
        std::filesystem::create_directory(usual);
        std::filesystem::permissions(usual, std::filesystem::perms::owner_all);
        std::filesystem::create_directory(Elsewhere());
        std::filesystem::create_directory_symlink(Elsewhere(), usual / GetParam());
    }
    std::filesystem::path Elsewhere() const { return m_folder / "elsewhere"; }
};

TEST_P(BenchToolsManagerLinkedSubfolder, TheStartHasEveryMenu) {
    EXPECT_TRUE(MenuItem(kEmsScope)) << "the Instruments menu is missing";
    EXPECT_TRUE(MenuItem(kAnalogInputSettings)) << "the Settings menu is missing";
    EXPECT_TRUE(std::getenv(pf::kRuntimeFolderVariable)) << "no folder of its own was handed to the servers";
    EXPECT_TRUE(std::filesystem::is_empty(Elsewhere())) << "something went through the link";
}

INSTANTIATE_TEST_SUITE_P(Subfolders, BenchToolsManagerLinkedSubfolder, testing::Values("com", "msg"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// Without the analog-output library there are no analog-output entries, menus or buttons.
class BenchToolsManagerWithoutAnalogOutputs : public BenchToolsManager {
protected:
    bool WithAnalogOutputs() const override { return false; }
};

TEST_F(BenchToolsManagerWithoutAnalogOutputs, TheAnalogOutputEntriesAreMissing) {
    EXPECT_FALSE(MenuItem(kAnalogOutputs));
    EXPECT_FALSE(MenuItem(kAnalogInputSettings));
    EXPECT_FALSE(Bar(kEmsToolsBar));
    EXPECT_TRUE(MenuItem(kEmsScope)) << "the instruments are there all the same";
}

} // namespace
} // namespace bench_tools_manager
