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
#include <sstream>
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

    // A program run to its end, its output and error output in said; its exit code, -1 when it did not
    // end within timeoutMs.
    static int Run(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& said,
                   int timeoutMs) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const pid_t child = apptest::StartProgram(program, arguments, &actions);
        posix_spawn_file_actions_destroy(&actions);
        return child > 0 ? apptest::WaitForExit(child, timeoutMs) : -1;
    }

    // `cmake --install <build> --prefix <prefix>`, its output in a file; its exit code. With a staging
    // folder, as DESTDIR.
    int Install(const fs::path& prefix, const fs::path& staging = {}) {
        const fs::path said = m_folder / "install.txt";
        if (!staging.empty()) setenv("DESTDIR", staging.c_str(), 1);
        // Copying the whole program takes longer than a window takes to show.
        const int status = Run(CMakeOfTheBuild(), {"--install", BuildFolder().string(), "--prefix", prefix.string()},
                               said, 3 * quortest::kWaitMs);
        unsetenv("DESTDIR");
        if (status != 0) ADD_FAILURE() << "the installation ended with " << status << ":\n" << apptest::FileText(said);
        return status;
    }
    int Install() { return Install(m_prefix); }

    // The tree's quor-register run; its exit code.
    int Register(const fs::path& tree) {
        const fs::path said = m_folder / "register.txt";
        const int status = Run(tree / "libexec" / "quor" / "quor-register", {}, said, 3 * quortest::kWaitMs);
        if (status != 0) ADD_FAILURE() << "quor-register ended with " << status << ":\n" << apptest::FileText(said);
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
    for (const char* file :
         {"bin/Quor", "bin/QuorHelp", "lib/quor/libquorplatform.so", "lib/quor/KxH414.so", "lib/quor/KxSCalc.so",
          "lib/quor/registry/machine.reg", "libexec/quor/KxStopWatch", "libexec/quor/KxInstrumentSim",
          "libexec/quor/tours/KxVTPlay", "share/quor/languages/KxStopWatchRCF.rc",
          "share/quor/languages/KxStopWatchIds.h", "share/quor/tours/HT.Ini", "share/quor/help/Quor0.html",
          "share/quor/examples/sequence-valve.qrf", "share/applications/quor-workbench.desktop",
          "share/mime/packages/quor.xml", "share/metainfo/quor-workbench.metainfo.xml",
          "share/icons/hicolor/scalable/apps/quor.svg", "share/icons/hicolor/48x48/apps/quor.png",
          "share/icons/hicolor/64x64/apps/quor.png", "share/icons/hicolor/256x256/apps/quor.png",
          "share/man/man1/Quor.1.gz", "share/man/man1/QuorHelp.1.gz", "share/doc/quor/copyright",
          "share/doc/quor/changelog.Debian.gz"})
        EXPECT_TRUE(fs::exists(m_prefix / file)) << file << " was not installed";
    // The programs' folder holds programs alone: the data are in share/quor.
    for (const auto& entry : fs::recursive_directory_iterator(m_prefix / "libexec" / "quor"))
        if (entry.is_regular_file())
            EXPECT_TRUE(access(entry.path().c_str(), X_OK) == 0) << "data among the programs: " << entry.path();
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
    // The desktop starts the installed program by its path, whatever the PATH holds.
    EXPECT_NE(entry.find("\nExec=" + (m_prefix / "bin" / "Quor").string() + " %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nStartupWMClass=Quor\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-quor-document;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=quor\n"), std::string::npos) << entry;
    // The installation's hive names the installed modules, and nothing of the build.
    const std::string hive = apptest::FileText(m_prefix / "lib" / "quor" / "registry" / "machine.reg");
    EXPECT_NE(hive.find((m_prefix / "lib" / "quor" / "KxH414.so").string()), std::string::npos);
    EXPECT_EQ(hive.find(BuildFolder().string()), std::string::npos) << "the hive names the build tree";
    const std::map<std::string, std::string> installed = TreeState(m_prefix);

    // A per-user registration that an earlier start of this program wrote, and one of a program that is
    // gone: the installed one makes both needless, and they would outlive it.
    const fs::path data = m_folder / "home" / ".local" / "share";
    const fs::path perUserEntry = data / "applications" / "quor.desktop";
    const fs::path perUserType = data / "mime" / "packages" / "quor.xml";
    fs::create_directories(perUserEntry.parent_path());
    fs::create_directories(perUserType.parent_path());
    std::ofstream(perUserEntry) << "[Desktop Entry]\nType=Application\nName=Quor\nExec=\"" +
                                       (m_prefix / "bin" / "Quor").string() +
                                       "\" %f\nMimeType=application/x-quor-document;\nTerminal=false\nNoDisplay=true\n";
    std::ofstream(perUserType) << "<?xml version=\"1.0\"?>\n";

    // An installed example, given on the command line, opens in the installed program.
    const fs::path example = m_prefix / "share" / "quor" / "examples" / "sequence-valve.qrf";
    const fs::path said = m_folder / "said.txt";
    m_program = apptest::StartProgram(m_prefix / "bin" / "Quor", {example.string()}, said);
    ASSERT_GT(m_program, 0);
    const std::string window = apptest::WaitForMainWindow(m_program, "Quor");
    ASSERT_FALSE(window.empty()) << apptest::FileText(said);
    // The per-user registration is gone, and no other is written: the installation's entry serves.
    for (int i = 0; i < quortest::kWaitMs / 100 && fs::exists(perUserEntry); ++i)
        usleep(100000);
    EXPECT_FALSE(fs::exists(perUserEntry)) << apptest::FileText(perUserEntry);
    EXPECT_FALSE(fs::exists(perUserType));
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
    EXPECT_FALSE(fs::exists(perUserEntry)) << "the installed program registered itself per user";
}

// A lab stages the installation (DESTDIR), puts the tree where it goes and registers it; later it
// copies the tree elsewhere. The copy, not registered again, would run the first tree's modules: its
// Quor says so, naming the program that registers it; registered, it names its own.
TEST_F(QuorInstallTest, AStagedTreeIsRegisteredWhereItIsPutAndACopyOnlyOnceRegisteredAgain) {
    const fs::path staging = m_folder / "staging";
    const fs::path wanted = "/opt/quor-lab";
    ASSERT_EQ(Install(wanted, staging), 0);
    EXPECT_FALSE(fs::exists(staging / "opt/quor-lab/lib/quor/registry/machine.reg")) << "a staged tree was registered";
    EXPECT_NE(apptest::FileText(staging / "opt/quor-lab/share/applications/quor-workbench.desktop")
                  .find("\nExec=/opt/quor-lab/bin/Quor %f\n"),
              std::string::npos);
    // Put in place, here, and registered there.
    fs::rename(staging / "opt" / "quor-lab", m_prefix);
    ASSERT_EQ(Register(m_prefix), 0);
    const std::string hive = apptest::FileText(m_prefix / "lib" / "quor" / "registry" / "machine.reg");
    EXPECT_NE(hive.find((m_prefix / "lib" / "quor" / "KxH414.so").string()), std::string::npos);
    EXPECT_EQ(hive.find("/opt/quor-lab"), std::string::npos);
    const fs::path entry = m_prefix / "share" / "applications" / "quor-workbench.desktop";
    EXPECT_NE(apptest::FileText(entry).find("\nExec=" + (m_prefix / "bin" / "Quor").string() + " %f\n"),
              std::string::npos)
        << "the entry names the program where it was staged: " << apptest::FileText(entry);

    // A copy, in a folder whose name needs quoting in the entry.
    const fs::path copy = m_folder / "quor copy";
    fs::copy(m_prefix, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const fs::path said = m_folder / "copy-said.txt";
    m_program = apptest::StartProgram(copy / "bin" / "Quor", {}, said);
    ASSERT_GT(m_program, 0);
    std::string text;
    for (int i = 0; i < quortest::kWaitMs / 100 && text.find("quor-register") == std::string::npos; ++i) {
        usleep(100000);
        text = apptest::FileText(said);
    }
    EXPECT_NE(text.find((copy / "libexec" / "quor" / "quor-register").string()), std::string::npos) << text;
    EXPECT_NE(text.find((m_prefix / "lib" / "quor").string()), std::string::npos) << text;
    apptest::EndProgram(m_program);
    m_program = 0;

    ASSERT_EQ(Register(copy), 0);
    const std::string copied = apptest::FileText(copy / "lib" / "quor" / "registry" / "machine.reg");
    EXPECT_NE(copied.find((copy / "lib" / "quor" / "KxH414.so").string()), std::string::npos);
    EXPECT_EQ(copied.find((m_prefix / "lib").string()), std::string::npos) << "the copy still names the first tree";
    EXPECT_NE(apptest::FileText(copy / "share" / "applications" / "quor-workbench.desktop")
                  .find("\nExec=\"" + (copy / "bin" / "Quor").string() + "\" %f\n"),
              std::string::npos);
    // Registered again, it starts without a word.
    m_program = apptest::StartProgram(copy / "bin" / "Quor", {}, said);
    ASSERT_GT(m_program, 0);
    const std::string window = apptest::WaitForMainWindow(m_program, "Quor");
    ASSERT_FALSE(window.empty()) << apptest::FileText(said);
    EXPECT_EQ(apptest::FileText(said).find("quor-register"), std::string::npos) << apptest::FileText(said);
}

// The package as dpkg would install it: its files (every module, nothing of the tests, the hive's
// folder a link to where generated state goes) and what Debian asks of its control data. Built
// without what costs most and checks nothing here: stripping, the library look-up, compression.
TEST_F(QuorInstallTest, ThePackageHoldsEveryModuleAndNothingOfTheTests) {
    const fs::path packages = m_folder / "package";
    const fs::path said = m_folder / "cpack.txt";
    const fs::path cpack = fs::path(CMakeOfTheBuild()).parent_path() / "cpack";
    ASSERT_EQ(Run(cpack,
                  {"-G", "DEB", "--config", (BuildFolder() / "CPackConfig.cmake").string(), "-B", packages.string(),
                   "-D", "CPACK_STRIP_FILES=OFF", "-D", "CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF", "-D",
                   "CPACK_DEBIAN_COMPRESSION_TYPE=none"},
                  said, 6 * quortest::kWaitMs),
              0)
        << apptest::FileText(said);
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(packages))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << apptest::FileText(said);
    const std::string files = apptest::Output("dpkg-deb -c '" + deb.string() + "'");
    std::ifstream shipped(BuildFolder() / "tests" / "equipment-modules.txt");
    for (std::string module; std::getline(shipped, module);)
        if (!module.empty()) EXPECT_NE(files.find("./usr/lib/quor/" + module + ".so\n"), std::string::npos) << module;
    for (const char* file : {"./usr/bin/Quor\n", "./usr/share/doc/quor/copyright\n",
                             "./usr/share/doc/quor/changelog.Debian.gz\n", "./usr/share/man/man1/Quor.1.gz\n",
                             "./usr/share/man/man1/QuorHelp.1.gz\n", "./var/lib/quor/\n",
                             "./usr/lib/quor/registry -> /var/lib/quor\n"})
        EXPECT_NE(files.find(file), std::string::npos) << file << " is not in the package:\n" << files;
    EXPECT_FALSE(std::regex_search(files, std::regex("Fixture|Tree(Alpha|Beta|Floor)|Test|_test|fixture")))
        << "a test's own file is in the package:\n" << files;
    EXPECT_EQ(files.find("machine.reg"), std::string::npos) << "the package holds a hive";

    const std::string control = apptest::Output("dpkg-deb -f '" + deb.string() + "'");
    EXPECT_TRUE(std::regex_search(control, std::regex("\nVersion: [0-9.]+-[0-9]+\n"))) << control;
    EXPECT_TRUE(std::regex_search(control, std::regex("\nRecommends: [^\n]*xdg-utils"))) << control;
    EXPECT_EQ(control.find("localhost"), std::string::npos) << control;
    // The description's synopsis and its lines are at most 80 characters, as Debian's tools show them.
    const std::string synopsis = "\nDescription: ";
    const size_t description = control.find(synopsis);
    ASSERT_NE(description, std::string::npos) << control;
    std::istringstream lines(control.substr(description + synopsis.size()));
    std::string line;
    for (bool first = true; std::getline(lines, line) && (first || line.starts_with(' ')); first = false)
        EXPECT_LE(line.size(), 80u) << line;
    const fs::path scripts = m_folder / "control";
    apptest::Output("dpkg-deb -e '" + deb.string() + "' '" + scripts.string() + "'");
    EXPECT_TRUE(fs::exists(scripts / "postinst"));
    EXPECT_EQ(apptest::FileText(scripts / "postrm").find("ldconfig"), std::string::npos)
        << "its libraries are private: " << apptest::FileText(scripts / "postrm");
}

} // namespace
