// The command line of the programs a user starts, run as a user runs them: --help and --version
// answer on the terminal, with no display, before the toolkit starts; Quor's own switches keep every
// spelling they had.
#include "testsupport/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <spawn.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class QuorCommandLineTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        // No display at all: the toolkit would end the program at its start.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("QUOR_REGISTRY_DIR", m_folder.c_str(), 1);
    }

    // The program of the build run with one argument; its exit code, and what it said in said.
    int Run(const char* program, const std::string& argument, std::string& said) {
        const fs::path output = m_folder / "said.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const pid_t child = apptest::StartProgram(apptest::BinFolder() / program, {argument}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        const int status = child > 0 ? apptest::WaitForExit(child, 10000) : -1;
        said = apptest::FileText(output);
        return status;
    }
};

TEST_F(QuorCommandLineTest, HelpAndVersionAnswerWithoutADisplay) {
    struct Case {
        const char* program;
        const char* argument;
        const char* says;
    };
    const Case cases[] = {
        {"Quor", "--help", "Usage: Quor \\[options\\] \\[file\\]\n[^]*-RegServer[^]*-UnregServer[^]*file"},
        {"Quor", "-h", "Usage: Quor "},
        {"Quor", "--version", "^Quor [0-9]+\\.[0-9]+\n$"},
        {"Quor", "-v", "^Quor [0-9]+\\.[0-9]+\n$"},
        {"QuorHelp", "--help", "Usage: QuorHelp \\[options\\]\n"},
        {"QuorHelp", "--version", "^QuorHelp [0-9]+\\.[0-9]+\n$"},
    };
    for (const Case& c : cases) {
        std::string said;
        EXPECT_EQ(Run(c.program, c.argument, said), 0) << c.program << " " << c.argument << ": " << said;
        EXPECT_TRUE(std::regex_search(said, std::regex(c.says))) << c.program << " " << c.argument << ": " << said;
    }
}

TEST_F(QuorCommandLineTest, TheProgramsOwnSwitchesKeepEverySpelling) {
    const fs::path hive = m_folder / "machine.reg";
    for (const char* registering : {"-RegServer", "-regserver", "-REGSERVER", "-Register"}) {
        std::string said;
        fs::remove(hive);
        EXPECT_EQ(Run("Quor", registering, said), 0) << registering << ": " << said;
        EXPECT_NE(apptest::FileText(hive).find("Voltage"), std::string::npos) << registering << " registered nothing";
    }
    for (const char* unregistering : {"-UnregServer", "-unregserver", "-Unregister"}) {
        std::string said;
        EXPECT_EQ(Run("Quor", "-RegServer", said), 0) << said;
        EXPECT_EQ(Run("Quor", unregistering, said), 0) << unregistering << ": " << said;
        EXPECT_EQ(apptest::FileText(hive).find("Voltage"), std::string::npos) << unregistering << " removed nothing";
    }
}

} // namespace
