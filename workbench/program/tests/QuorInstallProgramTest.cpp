// The installed program: `cmake --install` of this build into a fresh prefix gives a tree whose Quor
// runs from there alone, as a lab puts it on its students' machines: it opens an installed example,
// shows its help through the installed help program and places a piece from an installed module,
// and ends, leaving the prefix as the installation left it.
#include "testsupport/AppTestSupport.h"
#include "testsupport/Waits.h"
#include "testsupport/XWindowSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using apptest::Type;

// The build tree: the bin folder's parent.
fs::path BuildFolder() {
    return apptest::BinFolder().parent_path();
}

// The cmake that configured the build, as its cache names it.
std::string CMakeOfTheBuild() {
    std::ifstream cache(BuildFolder() / "CMakeCache.txt");
    const std::string key = "CMAKE_COMMAND:INTERNAL=";
    for (std::string line; std::getline(cache, line);)
        if (line.starts_with(key)) return line.substr(key.size());
    return "cmake";
}

// Every file and folder below a folder with its size, time of change and permissions: what the tree
// holds and whether anything of it was written.
std::map<std::string, std::string> TreeState(const fs::path& folder) {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        if (lstat(entry.path().c_str(), &info) != 0) continue;
        state[fs::relative(entry.path(), folder).string()] =
            std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
            std::to_string(info.st_mtim.tv_nsec) + " " + std::to_string(info.st_mode);
    }
    return state;
}

// The names of the files directly in a folder.
std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The processes whose program file is program.
std::vector<pid_t> ProcessesRunning(const fs::path& program) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code gone;
        if (fs::read_symlink(entry.path() / "exe", gone) == program) found.push_back(std::stoi(name));
    }
    return found;
}

// The files a process has mapped: its program, its libraries and the modules it loaded.
std::string MappedFiles(pid_t process) {
    return apptest::FileText("/proc/" + std::to_string(process) + "/maps");
}

class QuorInstallTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        m_prefix = m_folder / "prefix";
        // The installed programs run as a user's do: with the installation's machine hive, and the
        // user's settings and desktop files in a home of the test's own.
        unsetenv("QUOR_REGISTRY_DIR");
        unsetenv("QUOR_HELP_DIR");
        setenv("HOME", (m_folder / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_folder / "home" / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_folder / "home" / ".local" / "share").c_str(), 1);
        fs::create_directories(m_folder / "home");
    }
    void TearDown() override {
        apptest::EndProgram(m_program);
        for (pid_t help : ProcessesRunning(m_prefix / "bin" / "QuorHelp"))
            kill(help, SIGKILL);
        PrivateFolders::TearDown();
    }

    // `cmake --install <build> --prefix <prefix>`, its output in a file; its exit code.
    int Install() {
        const fs::path said = m_folder / "install.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const pid_t install = apptest::StartProgram(
            CMakeOfTheBuild(), {"--install", BuildFolder().string(), "--prefix", m_prefix.string()}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        // Copying the whole program takes longer than a window takes to show.
        const int status = install > 0 ? apptest::WaitForExit(install, 3 * quortest::kWaitMs) : -1;
        if (status != 0) ADD_FAILURE() << "the installation ended with " << status << ":\n" << apptest::FileText(said);
        return status;
    }

    fs::path m_prefix;
    pid_t m_program = 0;
};

TEST_F(QuorInstallTest, TheInstalledProgramRunsAnExampleItsHelpAndAModuleFromThePrefixAlone) {
    const std::vector<std::string> built = FileNames(apptest::BinFolder());
    ASSERT_EQ(Install(), 0);
    EXPECT_EQ(FileNames(apptest::BinFolder()), built) << "the installation changed the build's bin folder";

    // The usual layout, with the desktop's files, and nothing of the tests.
    for (const char* file : {"bin/Quor", "bin/QuorHelp", "lib/quor/libquorplatform.so", "lib/quor/KxH414.so",
                             "lib/quor/KxSCalc.so", "lib/quor/registry/machine.reg", "libexec/quor/KxStopWatch",
                             "libexec/quor/KxStopWatchRCF.rc", "libexec/quor/KxInstrumentSim",
                             "share/quor/help/Quor0.html", "share/quor/examples/sequence-valve.qrf",
                             "share/applications/quor-workbench.desktop", "share/mime/packages/quor.xml",
                             "share/icons/hicolor/scalable/apps/quor.svg"})
        EXPECT_TRUE(fs::exists(m_prefix / file)) << file << " was not installed";
    std::ifstream shipped(BuildFolder() / "tests" / "equipment-modules.txt");
    for (std::string module; std::getline(shipped, module);) {
        if (!module.empty()) {
            EXPECT_TRUE(fs::exists(m_prefix / "lib" / "quor" / (module + ".so"))) << module;
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(m_prefix)) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(std::regex_search(name, std::regex("Fixture|Tree(Alpha|Beta|Floor)|Test|_test|fixture")))
            << "a test's own file was installed: " << entry.path();
    }
    const std::string entry = apptest::FileText(m_prefix / "share" / "applications" / "quor-workbench.desktop");
    EXPECT_NE(entry.find("\nExec=Quor %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-quor-document;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=quor\n"), std::string::npos) << entry;
    // The installation's hive names the installed modules, and nothing of the build.
    const std::string hive = apptest::FileText(m_prefix / "lib" / "quor" / "registry" / "machine.reg");
    EXPECT_NE(hive.find((m_prefix / "lib" / "quor" / "KxH414.so").string()), std::string::npos);
    EXPECT_EQ(hive.find(BuildFolder().string()), std::string::npos) << "the hive names the build tree";
    const std::map<std::string, std::string> installed = TreeState(m_prefix);

    // An installed example, given on the command line, opens in the installed program.
    const fs::path example = m_prefix / "share" / "quor" / "examples" / "sequence-valve.qrf";
    const fs::path said = m_folder / "said.txt";
    m_program = apptest::StartProgram(m_prefix / "bin" / "Quor", {example.string()}, said);
    ASSERT_GT(m_program, 0);
    const std::string window = apptest::WaitForMainWindow(m_program, "Quor");
    ASSERT_FALSE(window.empty()) << apptest::FileText(said);
    // Its bench's sequence valve comes from the installed module.
    const std::string sequenceValve = (m_prefix / "lib" / "quor" / "KxH435.so").string();
    bool opened = false;
    for (int i = 0; i < quortest::kWaitMs / 100 && !opened; ++i) {
        usleep(100000);
        opened = MappedFiles(m_program).find(sequenceValve) != std::string::npos;
    }
    EXPECT_TRUE(opened) << "the example's equipment was not loaded";

    // Help > Help Topics: the installed help program shows the program's page.
    ASSERT_TRUE(Type(window, {"alt+h", "h"}));
    std::vector<pid_t> helps;
    for (int i = 0; i < quortest::kWaitMs / 100 && helps.empty(); ++i) {
        usleep(100000);
        helps = ProcessesRunning(m_prefix / "bin" / "QuorHelp");
    }
    ASSERT_EQ(helps.size(), 1u) << "the installed help program did not start";
    const std::vector<std::string> help = apptest::WaitForWindows(helps.front(), "^Quor Help$", 1);
    ASSERT_EQ(help.size(), 1u) << "it shows no help window";
    // Escape closes it, clear of the bench.
    ASSERT_TRUE(Type(help.front(), {"Escape"}));
    EXPECT_TRUE(apptest::WaitForWindows(helps.front(), "^Quor Help$", 0).empty()) << "the help stays";

    // On a new bench, Equipment > Hydraulics > Power Unit follows the mouse until a click drops it,
    // and File > Save keeps it in the bench file.
    ASSERT_TRUE(Type(window, {"ctrl+n", "alt+q", "Return", "u"}));
    // The middle of the main window, which fills the screen: the new bench's view lies there.
    const std::array<int, 4> screen = apptest::WindowGeometry(window);
    const int x = screen[2] / 2;
    const int y = screen[3] / 2;
    apptest::Output("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " +
                    std::to_string(y + 10));
    EXPECT_TRUE(apptest::Click(window, x, y));
    ASSERT_TRUE(Type(window, {"ctrl+s"}));
    const std::vector<std::string> saveAs = apptest::WaitForWindows(m_program, "^Save As$", 1);
    ASSERT_EQ(saveAs.size(), 1u) << "no save dialog";
    const fs::path saved = m_folder / "home" / "placed.qrf";
    apptest::Output("xdotool type --delay 20 " + saved.string());
    ASSERT_TRUE(Type(saveAs.front(), {"Return"}));
    std::string text;
    for (int i = 0; i < quortest::kWaitMs / 100 && text.find("KxH414") == std::string::npos; ++i) {
        usleep(100000);
        text = apptest::FileText(saved);
    }
    EXPECT_TRUE(text.starts_with("Quandrel Quor ")) << "no bench was saved";
    EXPECT_NE(text.find("KxH414"), std::string::npos) << "the power unit is not on the saved bench";

    // What the program loaded is the installation's: nothing of the build tree.
    const std::string mapped = MappedFiles(m_program);
    EXPECT_NE(mapped.find((m_prefix / "lib" / "quor" / "KxH414.so").string()), std::string::npos);
    EXPECT_EQ(mapped.find(apptest::BinFolder().string() + "/"), std::string::npos)
        << "the installed program loaded files of the build tree";

    // File > Exit ends it normally, and the prefix is as the installation left it.
    EXPECT_EQ(apptest::TypeUntilItEnds(m_program, window, {"alt+f", "x"}), 0) << apptest::FileText(said);
    m_program = 0;
    EXPECT_EQ(TreeState(m_prefix), installed) << "the running program wrote into the prefix";
}

} // namespace
