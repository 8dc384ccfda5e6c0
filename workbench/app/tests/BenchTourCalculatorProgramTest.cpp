// The visual tours and the calculator as a user of the bench meets them: a tour chosen from the Tools
// menu plays its script in the tour player of its folder, and the calculator command starts the
// desktop's calculator when one is installed, else the stand-in. The tour player and the calculator
// are the stand-in programs; a desktop calculator is a copy of the stand-in under a desktop name.
#include "framework/app/KxRegKey.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/QuorIds.h"
#include "workbench/app/tests/BenchProgramFixture.h"

#include <QTest>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace bench_tour_calculator {
namespace {

constexpr char kPlayer[] = "KxVTPlay";
constexpr char kCalculator[] = "KxCalc";
constexpr char kDesktopCalculator[] = "galculator";
constexpr char kPneumaticsTour[] = "Software\\Quandrel\\Pexal-PNEU Visual Tour";
// What the program sets for its own drawing.
constexpr const char* kDrawingSettings[] = {"LP_NUM_THREADS", "LIBGL_ALWAYS_SOFTWARE"};

class BenchTourCalculator : public benchtest::BenchProgram {
protected:
    BenchTourCalculator() : benchtest::BenchProgram({"tours/KxVTPlay", kCalculator}) {}

    // The pneumatics tour lies in a folder whose name a shell would split and run.
    // The user set nothing for Mesa: the program's own settings are all there is of them.
    void BeforeStart() override {
        for (const char* name : kDrawingSettings)
            unsetenv(name);
        m_programs = m_folder / "programs on path";
        std::filesystem::create_directories(m_programs);
        m_tourFolder = m_folder / "tour; touch played";
        std::filesystem::create_directories(m_tourFolder);
        std::filesystem::create_symlink(apptest::BinFolder() / "tours" / kPlayer, m_tourFolder / kPlayer);
        std::ofstream(m_tourFolder / "PT.Ini") << "[Tour]\nTitle=Air at work\n\n[Page1]\nTitle=Valves\n";
        WriteString(true, kPneumaticsTour, "Path", m_tourFolder.string());
    }

    void TearDown() override {
        benchtest::BenchProgram::TearDown();
        for (const char* program : {kPlayer, kCalculator, kDesktopCalculator})
            for (pid_t process : apptest::ProcessesOf(program))
                kill(process, SIGKILL);
    }

    // The calculator command, with the calculator programs looked for on a PATH of the test's own,
    // empty until a test puts one there.
    bool ChooseCalculator() { return ChooseOnPath(ID_TOOL_CALCULATOR, m_programs); }
    // The command with the programs looked for in the folder alone.
    bool ChooseOnPath(UINT command, const std::filesystem::path& folder) {
        const char* path = std::getenv("PATH");
        const std::string kept = path ? path : "";
        setenv("PATH", folder.c_str(), 1);
        const bool chosen = ChooseFromMenuBar(command);
        setenv("PATH", kept.c_str(), 1);
        return chosen;
    }

    // The words the process was started with.
    static std::vector<std::string> Arguments(pid_t process) {
        std::ifstream file("/proc/" + std::to_string(process) + "/cmdline");
        std::vector<std::string> words;
        for (std::string word; std::getline(file, word, '\0');)
            words.push_back(word);
        return words;
    }

    // The names in an environment list, "NAME=value" each, as /proc shows a process's.
    static std::set<std::string> EnvironmentNames(const std::filesystem::path& list) {
        std::ifstream file(list, std::ios::binary);
        std::set<std::string> names;
        for (std::string entry; std::getline(file, entry, '\0');)
            names.insert(entry.substr(0, entry.find('=')));
        return names;
    }

    std::filesystem::path m_programs;
    std::filesystem::path m_tourFolder;
};

TEST_F(BenchTourCalculator, ATourPlaysItsScriptInThePlayerOfItsFolder) {
    ASSERT_TRUE(ChooseFromMenuBar(ID_TOOL_HYD_TOUR));
    const pid_t player = ShownBy(kPlayer, "^Hydraulics Visual Tour$");
    ASSERT_TRUE(player) << "the registered tour shows its title";
    const std::filesystem::path tours = apptest::BinFolder() / "tours";
    EXPECT_EQ(Arguments(player),
              (std::vector<std::string>{(tours / kPlayer).string(), (tours / "HT.Ini").string()}));

    ASSERT_TRUE(ChooseFromMenuBar(ID_TOOL_PNEU_TOUR));
    const bool played = QTest::qWaitFor(
        [&] {
            for (pid_t process : apptest::ProcessesOf(kPlayer))
                if (!apptest::VisibleWindows(process, "^Air at work$").empty()) return true;
            return false;
        },
        quortest::kWaitMs);
    EXPECT_TRUE(played) << "the folder's name reaches the player whole, as one argument";
}

TEST_F(BenchTourCalculator, WithoutADesktopCalculatorTheStandInStartsOnce) {
    ASSERT_TRUE(ChooseCalculator());
    const pid_t calculator = ShownBy(kCalculator, "^Calculator$");
    ASSERT_TRUE(calculator);
    ASSERT_TRUE(ChooseCalculator());
    EXPECT_EQ(apptest::ProcessesOf(kCalculator), std::vector<pid_t>{calculator})
        << "the running calculator is brought back, not started again";
}

TEST_F(BenchTourCalculator, TheDesktopCalculatorIsPreferred) {
    std::filesystem::copy_file(apptest::BinFolder() / kCalculator, m_programs / kDesktopCalculator);
    ASSERT_TRUE(ChooseCalculator());
    EXPECT_TRUE(ShownBy(kDesktopCalculator, "^Calculator$"));
    EXPECT_TRUE(apptest::ProcessesOf(kCalculator).empty());
}

// The calculator, the tour player and the desktop's opener of a tour of web pages get the
// environment the user had: the program's settings for its own drawing (Mesa's rasteriser threads,
// drawing in software) stay the program's. The opener is a probe that writes its environment down.
TEST_F(BenchTourCalculator, StartedProgramsGetTheUsersEnvironmentNotTheProgramsDrawingSettings) {
    for (const char* name : kDrawingSettings)
        ASSERT_TRUE(std::getenv(name)) << name << " is the program's own";
    // In a folder whose name has no space: the desktop's opener is run from a command line.
    const std::filesystem::path desktop = m_folder / "desktop";
    std::filesystem::create_directories(desktop);
    const std::filesystem::path opened = m_folder / "opened";
    std::ofstream(desktop / "xdg-open")
        << "#!/bin/sh\n/usr/bin/env -0 > '" << opened.string() << ".part' && /bin/mv '" << opened.string()
        << ".part' '" << opened.string() << "'\n";
    std::filesystem::permissions(desktop / "xdg-open", std::filesystem::perms::owner_all);
    std::ofstream(m_tourFolder / "PT.html") << "<html><body>Air at work</body></html>";
    KxRegKey tour;
    ASSERT_TRUE(tour.Create(HKEY_LOCAL_MACHINE, kPneumaticsTour));
    constexpr BYTE kWebPages[4] = {2, 0, 0, 0};
    ASSERT_EQ(tour.SetValue(kWebPages, sizeof kWebPages, REG_BINARY, "Type"), ERROR_SUCCESS);

    ASSERT_TRUE(ChooseCalculator());
    const pid_t calculator = ShownBy(kCalculator, "^Calculator$");
    ASSERT_TRUE(ChooseFromMenuBar(ID_TOOL_HYD_TOUR));
    const pid_t player = ShownBy(kPlayer, "^Hydraulics Visual Tour$");
    ASSERT_TRUE(ChooseOnPath(ID_TOOL_PNEU_TOUR, desktop));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(opened); })) << "no opener started";
    ASSERT_TRUE(calculator && player);
    for (const std::filesystem::path& started :
         {std::filesystem::path("/proc/" + std::to_string(calculator) + "/environ"),
          std::filesystem::path("/proc/" + std::to_string(player) + "/environ"), opened}) {
        SCOPED_TRACE(started);
        const std::set<std::string> names = EnvironmentNames(started);
        EXPECT_TRUE(names.contains("QUOR_REGISTRY_DIR")) << "the rest of the environment passes";
        for (const char* name : kDrawingSettings)
            EXPECT_FALSE(names.contains(name)) << name;
    }
    for (const char* name : kDrawingSettings)
        EXPECT_TRUE(std::getenv(name)) << name << " stays the program's";
}

} // namespace
} // namespace bench_tour_calculator
