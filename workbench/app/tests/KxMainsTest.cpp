// The mains texts: one pair, a text pack's list, the packs in the registry, and the stored
// "Voltage" setting read and written back by the application.
#include "platform/registry.h"
#include "testsupport/AppTestSupport.h"
#include "testsupport/Waits.h"
#include "workbench/app/KxProfile.h"
#include "workbench/app/QuorApp.h"
#include "workbench/app/VoltageFrequencyBlock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <iterator>

namespace {

// The parsing test fills in the text. The tables of expected networks further down leave it empty
// and compare volts and hertz alone.
struct PairCase {
    const char* text;
    int volts;
    int hertz;
};

TEST(VoltageFrequencyBlockTest, ParsesOnePairOrGivesMinusOne) {
    // Without a "-" there is no pair, so both numbers are -1. With one, a side that holds no
    // number counts as 0: "240-" gives 240 and 0, "a-b" gives 0 and 0. Whatever follows the second
    // number is ignored, so "240-50x" and "220-50-60" both read as 50 Hz.
    const PairCase cases[] = {
        {"120-60", 120, 60}, {"220-50", 220, 50}, {"240-50x", 240, 50}, {"120", -1, -1},        {"", -1, -1},
        {"-", 0, 0},         {"240-", 240, 0},    {"a-b", 0, 0},        {"220-50-60", 220, 50},
    };
    for (const PairCase& c : cases) {
        const VoltageFrequencyBlock block(c.text, "English", '0');
        EXPECT_EQ(block.volts, c.volts) << c.text;
        EXPECT_EQ(block.hertz, c.hertz) << c.text;
        // The static reader has to agree with the constructor for every text, the -1 of a missing
        // "-" included.
        EXPECT_EQ(VoltageFrequencyBlock::GetHertz(c.text), c.hertz) << c.text;
    }
}

TEST(VoltageFrequencyBlockTest, SplitsAtSemicolonsWithoutEmptyTokens) {
    // Leading, doubled and trailing semicolons give no token, and a last token needs no semicolon
    // after it. Splitting does not judge what a token says: "120" is kept here although it is no
    // pair.
    const struct {
        const char* list;
        std::vector<std::string> tokens;
    } cases[] = {
        {"120-60;", {"120-60"}},
        {"120-60;220-50;", {"120-60", "220-50"}},
        {";;120-60;;240-50", {"120-60", "240-50"}},
        {"", {}},
        {";;;", {}},
        {"120", {"120"}},
    };
    for (const auto& c : cases) {
        // The vector starts with a foreign entry to show that the split replaces the contents. For
        // the empty list this is the whole check: the result must be no tokens, not the old one.
        std::vector<std::string> tokens = {"left over"};
        EXPECT_EQ(SplitMainsList(c.list, tokens), static_cast<int>(c.tokens.size())) << c.list;
        EXPECT_EQ(tokens, c.tokens) << c.list;
    }
}

TEST(VoltageFrequencyBlockTest, AppendsOneRecordPerToken) {
    std::vector<VoltageFrequencyBlock> choices;
    // An entry is there beforehand because this function, unlike the split, must add to the end
    // and leave earlier entries as they are. Several text packs can then share one list.
    choices.emplace_back("240-50", "Deutsch", 'G');
    // "bad" has no "-", parses as -1 and -1, and gives no record, so three tokens add two entries
    // to the one already present.
    AddMainsChoices(choices, "120-60;220-50;bad;", "English", '0');
    ASSERT_EQ(choices.size(), 3u) << "a token that names no network is skipped";
    const PairCase expected[] = {{"", 240, 50}, {"", 120, 60}, {"", 220, 50}};
    for (size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(choices[i].volts, expected[i].volts) << i;
        EXPECT_EQ(choices[i].hertz, expected[i].hertz) << i;
    }
    EXPECT_EQ(choices[1].name, "English");
    EXPECT_EQ(choices[1].letter, '0');
    EXPECT_EQ(choices[0].name, "Deutsch");
}

// A damaged text pack offers no network it cannot have: a number too large for an int once wrapped
// to "-727379969 V", and 0 or -1 Hz could be chosen and saved. Such tokens are skipped, the others
// kept in their order.
TEST(VoltageFrequencyBlockTest, TokensThatNameNoNetworkAreSkipped) {
    // Volts and hertz must each lie between 1 and 1000, both ends included: "1-1" and "1000-1000"
    // are offered, "1001-50" and "220-1001" are not. The pair is split at the first "-", which
    // leaves "-1" as the frequency of "120--1".
    const struct {
        const char* token;
        bool offered;
    } cases[] = {
        {"3567587327-60", false},
        {"120-3567587327", false},
        {"99999999999999999999-50", false},
        {"120-0", false},
        {"120--1", false},
        {"0-60", false},
        {"-60", false},
        {"1001-50", false},
        {"220-1001", false},
        {"1-1", true},
        {"1000-1000", true},
        {"230-50", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        std::vector<VoltageFrequencyBlock> choices;
        // The token under test stands between two good ones, so a bad token that ended the list
        // early or disturbed its order would show.
        AddMainsChoices(choices, std::string("120-60;") + c.token + ";240-50;", "English", '0');
        std::vector<std::string> shown;
        for (const VoltageFrequencyBlock& choice : choices)
            shown.push_back(choice.GetDisplayText());
        std::vector<std::string> expected = {"English 120 V - 60 Hz", "English 240 V - 50 Hz"};
        // An accepted token belongs in the middle. Its text comes from the class itself, so this
        // checks presence and position; the wording is checked by the two literal texts above and
        // by the formatting test.
        if (c.offered)
            expected.insert(expected.begin() + 1,
                            VoltageFrequencyBlock(c.token, "English", '0').GetDisplayText());
        EXPECT_EQ(shown, expected);
    }
    // 3567587327 is above INT_MAX (2147483647); reduced by 2^32 it would be -727379969. Holding it
    // at the bound keeps it positive and still far above the 1000 that a list accepts.
    EXPECT_EQ(VoltageFrequencyBlock::GetVolts("3567587327-60"), INT_MAX) << "held at the bound, not wrapped";
}

TEST(VoltageFrequencyBlockTest, FormatsTheStoredText) {
    // The first argument is an index into the networks, not a voltage: 0 is 120 V, 1 is 220 V and
    // 2 is 240 V. The hertz are written as given, and the text ends with a semicolon like a pack's
    // list.
    EXPECT_EQ(FormatVoltage(0, 60), "120-60;");
    EXPECT_EQ(FormatVoltage(1, 50), "220-50;");
    EXPECT_EQ(FormatVoltage(2, 50), "240-50;");
    // An index no mains network has is written as the first one.
    EXPECT_EQ(FormatVoltage(7, 60), "120-60;");
    EXPECT_EQ(VoltageFrequencyBlock("120-60", "English", '0').GetDisplayText(), "English 120 V - 60 Hz");
}

// Adds nothing to its base; the tests below take their set-up and m_folder from it.
class MainsSettingsTest : public apptest::PrivateFolders {};

TEST_F(MainsSettingsTest, TextPacksGiveTheirListsWithDefaults) {
    WriteString(true, "Software\\Quandrel\\Kxtxt\\0English", "Voltage", "120-60;220-50;");
    WriteString(true, "Software\\Quandrel\\Kxtxt\\0English", "ID", "English");
    // A pack that names neither list nor language gets "120-60;" and "English".
    WriteString(true, "Software\\Quandrel\\Kxtxt\\Fr\\Other", "Unused", "x");
    std::vector<VoltageFrequencyBlock> choices;
    ReadMainsChoices(choices);
    // Two choices come from the first pack's list and one from the defaults of "Fr", which exists
    // merely as the parent of "Other" and holds no values itself. The letter of a choice is the
    // first character of its pack's key: '0' for "0English", 'F' for "Fr".
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].volts, 120);
    EXPECT_EQ(choices[0].hertz, 60);
    EXPECT_EQ(choices[1].volts, 220);
    EXPECT_EQ(choices[1].hertz, 50);
    EXPECT_EQ(choices[1].name, "English");
    EXPECT_EQ(choices[1].letter, '0');
    EXPECT_EQ(choices[2].volts, 120);
    EXPECT_EQ(choices[2].name, "English");
    EXPECT_EQ(choices[2].letter, 'F');
}

// The program's registering run, as an installation starts it (no display needed), installs its
// own English pack with the three mains networks; its unregistering run removes that pack and, once
// no other pack is left, the packs' key.
TEST_F(MainsSettingsTest, TheProgramsRegisteringRunInstallsItsOwnPackAndUnregisteringRemovesIt) {
    // Without an X server, where a window would end the program at once.
    const auto run = [](const char* action) {
        const char* display = std::getenv("DISPLAY");
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        // Copied before the environment changes, since a pointer from getenv may no longer be
        // valid after setenv or unsetenv.
        const std::string displayWas = display ? display : "";
        const std::string platformWas = platform ? platform : "";
        unsetenv("DISPLAY");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        const pid_t program = apptest::StartProgram(apptest::BinFolder() / "Quor", {action});
        // DISPLAY was removed, so it needs restoring if it had a value and is otherwise already
        // right. QT_QPA_PLATFORM was set, so it must be removed again if it was absent before.
        if (display) setenv("DISPLAY", displayWas.c_str(), 1);
        if (platform)
            setenv("QT_QPA_PLATFORM", platformWas.c_str(), 1);
        else
            unsetenv("QT_QPA_PLATFORM");
        // A program that did not start gives -1, which cannot pass for the exit code 0 the test
        // expects.
        return program > 0 ? apptest::WaitForExit(program, quortest::kWaitMs) : -1;
    };
    ASSERT_EQ(run("-RegServer"), 0);
    std::vector<VoltageFrequencyBlock> choices;
    ReadMainsChoices(choices);
    const PairCase networks[] = {{"", 120, 60}, {"", 220, 50}, {"", 240, 50}};
    // Must stop the test on a mismatch, because the loop indexes networks by the size of choices.
    ASSERT_EQ(choices.size(), std::size(networks));
    for (size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(choices[i].volts, networks[i].volts) << i;
        EXPECT_EQ(choices[i].hertz, networks[i].hertz) << i;
        EXPECT_EQ(choices[i].name, "English") << i;
        EXPECT_EQ(choices[i].letter, '0') << i;
    }
    std::string list;
    ASSERT_TRUE(pf::RegReadString(HKEY_LOCAL_MACHINE, "Software\\Quandrel\\Kxtxt\\0", "Voltage", list));
    EXPECT_EQ(list, "120-60;220-50;240-50;");

    // Another pack stays, with the key that holds it.
    WriteString(true, "Software\\Quandrel\\Kxtxt\\1Deutsch", "Voltage", "220-50;");
    ASSERT_EQ(run("-UnregServer"), 0);
    // Emptied so that the count below covers this read alone.
    choices.clear();
    ReadMainsChoices(choices);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].letter, '1');
    // With the other pack gone, the next registering run makes the program's own pack the last
    // one, and unregistering then has to take the packs' key away too.
    ASSERT_TRUE(pf::RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Quandrel\\Kxtxt\\1Deutsch"));
    ASSERT_EQ(run("-RegServer"), 0);
    ASSERT_EQ(run("-UnregServer"), 0);
    EXPECT_FALSE(pf::RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\Quandrel\\Kxtxt"));
    EXPECT_EQ(run("-UnregServer"), 0) << "nothing left to remove";
}

TEST_F(MainsSettingsTest, NoTextPackKeyLeavesTheListEmpty) {
    std::vector<VoltageFrequencyBlock> choices;
    // The defaults "120-60;" and "English" belong to a pack that lacks values; where there is no
    // pack at all, no choice is made up.
    ReadMainsChoices(choices);
    EXPECT_TRUE(choices.empty());
}

TEST_F(MainsSettingsTest, StoredVoltageRoundTrips) {
    const struct {
        const char* stored; // null: no value
        int index;
        int hertz;
        const char* written;
    } cases[] = {
        {"220-50;", 1, 50, "220-50;"},
        {"240-50;", 2, 50, "240-50;"},
        {"120-60;", 0, 60, "120-60;"},
        {nullptr, 0, 60, "120-60;"},
        {"", 0, 60, "120-60;"},
        // Volts no network has keep the first network but take the hertz.
        {"110-50;", 0, 50, "120-50;"},
        // No "-": the default frequency stays.
        {"220", 0, 60, "120-60;"},
        {"garbage", 0, 60, "120-60;"},
        // A frequency no network has is damage: the default stays.
        {"220-0;", 1, 60, "220-60;"},
        {"220--1;", 1, 60, "220-60;"},
        {"240-3567587327;", 2, 60, "240-60;"},
    };
    const KxProfile profile("Quandrel", "Quor");
    for (const auto& c : cases) {
        // Each round writes the setting back at its end, so the section is cleared first;
        // otherwise the case without a value would read the previous round's text. The result is
        // not checked, as the first round may find nothing to delete.
        pf::RegDeleteTree(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Settings");
        if (c.stored) profile.WriteProfileString("Settings", "Voltage", c.stored);
        // A new object each round starts from the default network and frequency, not from what the
        // last case left in it.
        QuorApp app;
        app.ReadSettings();
        EXPECT_EQ(app.GetACNetwork(), c.index) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(app.GetFrequency(), c.hertz) << (c.stored ? c.stored : "(none)");
        // What is written is built from the index and the hertz, not from the stored text.
        // "110-50;" therefore reads as index 0 with 50 Hz and goes back as "120-50;", and "220-0;"
        // keeps index 1 with the default 60 Hz and goes back as "220-60;".
        app.WriteGeneralSettings();
        std::string written;
        EXPECT_TRUE(profile.GetProfileString("Settings", "Voltage", written));
        EXPECT_EQ(written, c.written) << (c.stored ? c.stored : "(none)");
    }
}

TEST_F(MainsSettingsTest, SettingsReadTheirDefaultsAndStoredValues) {
    const KxProfile profile("Quandrel", "Quor");
    {
        QuorApp app;
        app.ReadSettings();
        EXPECT_EQ(app.GetUnits(), 0);
        EXPECT_EQ(app.GetToolTips(), 1);
        EXPECT_EQ(app.GetLightSource(), 1);
        EXPECT_EQ(app.GetWalls(), 1);
        EXPECT_EQ(app.GetFloor(), 0);
        EXPECT_EQ(app.GetSmoothness(), 1);
        EXPECT_EQ(app.GetHosesSize(), 1);
        EXPECT_EQ(app.GetAnimationRate(), 1);
        EXPECT_EQ(app.GetFastMove4MouseOp(), 0);
        EXPECT_EQ(app.GetUseHWAcceleration(), 0);
        EXPECT_EQ(app.GetFilesPath(), (m_folder / "work").string());
        // Reading writes nothing to the settings.
        EXPECT_FALSE(pf::RegKeyExists(HKEY_CURRENT_USER, profile.SectionKey("Settings")));
    }
    QuorApp app;
    app.SetGraphicSetting(QuorApp::lightSource, 2);
    app.SetGraphicSetting(QuorApp::walls, 0);
    app.SetGraphicSetting(QuorApp::floorSetting, 1);
    app.SetGraphicSetting(QuorApp::smoothness, 3);
    // Kept as a flag: the 5 set here is read back as 1, whereas the smoothness of 3 comes back
    // unchanged.
    app.SetGraphicSetting(QuorApp::fastMove, 5);
    app.SetGraphicSetting(QuorApp::animationRate, 0);
    // No setting has this number; the values read back below must not show the 7 anywhere.
    app.SetGraphicSetting(99, 7);
    app.SetUseHWAcceleration(TRUE);
    app.WriteGraphicSettings();
    // Set after the graphic settings were written, so the 1 read back can come from the general
    // write alone.
    app.SetUnits(1);
    app.WriteGeneralSettings();
    // A second object, so that the values checked come from the registry and not from the memory
    // of the one that set them.
    QuorApp reread;
    reread.ReadSettings();
    EXPECT_EQ(reread.GetLightSource(), 2);
    EXPECT_EQ(reread.GetWalls(), 0);
    EXPECT_EQ(reread.GetFloor(), 1);
    EXPECT_EQ(reread.GetSmoothness(), 3);
    EXPECT_EQ(reread.GetFastMove4MouseOp(), 1);
    EXPECT_EQ(reread.GetAnimationRate(), 0);
    EXPECT_EQ(reread.GetUseHWAcceleration(), 1);
    EXPECT_EQ(reread.GetUnits(), 1);
    // The -1 would stand for a missing value. Reading 0 shows that writing the settings stored
    // UseD723 as well, although nothing here set it.
    EXPECT_EQ(profile.GetProfileInt("Settings", "UseD723", -1), 0);
}

TEST_F(MainsSettingsTest, DefaultFolderChangesOnlyWhenTheOptionsKeyOpens) {
    const std::filesystem::path other = m_folder / "other";
    // The folder has to exist, because setting it also makes it the current directory of the
    // process, as checked below.
    std::filesystem::create_directories(other);
    QuorApp app;
    app.SetDefaultFolder(other.string());
    EXPECT_EQ(app.GetFilesPath(), other.string());
    EXPECT_EQ(app.GetDefaultFolder(), other.string());
    std::string stored;
    EXPECT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, app.GetOptionsKey(), "Default Folder", stored));
    EXPECT_EQ(stored, other.string());
    EXPECT_EQ(std::filesystem::current_path(), other);

    // Without the key, the second call can change the files path but neither the default folder
    // nor the registry: GetDefaultFolder still gives the earlier folder, and the key is not
    // created anew.
    ASSERT_TRUE(pf::RegDeleteTree(HKEY_CURRENT_USER, app.GetOptionsKey()));
    app.SetDefaultFolder("/nowhere");
    EXPECT_EQ(app.GetFilesPath(), "/nowhere");
    EXPECT_EQ(app.GetDefaultFolder(), other.string());
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CURRENT_USER, app.GetOptionsKey()));
}

} // namespace
