// The visual tours and the calculator as a user of the bench meets them: a tour chosen from the Tools
// menu plays its script in the tour player of its folder, and the calculator command starts the
// desktop's calculator when one is installed, else the stand-in. The tour player and the calculator
// are the stand-in programs; a desktop calculator is a copy of the stand-in under a desktop name.
#include "testsupport/XWindowSupport.h"
#include "workbench/QuorIds.h"
#include "workbench/app/tests/BenchProgramFixture.h"

#include <QTest>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr char kPlayer[] = "KxVTPlay";
constexpr char kCalculator[] = "KxCalc";
constexpr char kDesktopCalculator[] = "galculator";

class BenchTourCalculator : public benchtest::BenchProgram {
protected:
    BenchTourCalculator() : BenchProgram({"tours/KxVTPlay", kCalculator}) {}

    // The pneumatics tour lies in a folder whose name a shell would split and run.
    void BeforeStart() override {
        m_programs = m_folder / "programs on path";
        std::filesystem::create_directories(m_programs);
        m_tourFolder = m_folder / "tour; touch played";
        std::filesystem::create_directories(m_tourFolder);
        std::filesystem::create_symlink(apptest::BinFolder() / "tours" / kPlayer, m_tourFolder / kPlayer);
        std::ofstream(m_tourFolder / "PT.Ini") << "[Tour]\nTitle=Air at work\n\n[Page1]\nTitle=Valves\n";
        WriteString(true, "Software\\Quandrel\\Pexal-PNEU Visual Tour", "Path", m_tourFolder.string());
    }

    void TearDown() override {
        BenchProgram::TearDown();
        for (const char* program : {kPlayer, kCalculator, kDesktopCalculator})
            for (pid_t process : apptest::ProcessesOf(program))
                kill(process, SIGKILL);
    }

    // The calculator command, with the calculator programs looked for on a PATH of the test's own,
    // empty until a test puts one there.
    bool ChooseCalculator() {
        const char* path = std::getenv("PATH");
        const std::string kept = path ? path : "";
        setenv("PATH", m_programs.c_str(), 1);
        const bool chosen = ChooseFromMenuBar(ID_TOOL_CALCULATOR);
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
        30000);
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

} // namespace
