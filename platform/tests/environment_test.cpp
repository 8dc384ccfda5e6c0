#include "archive_temp_folder.h"

#include "platform/comremote_detail.h"
#include "platform/environment.h"

#include <chrono>
#include <map>
#include <optional>
#include <thread>

namespace {

using EnvironmentTest = TempFolderTest;

using Variables = std::map<std::string, std::string>;

std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::string> Get(const Variables& variables, const std::string& name) {
    const auto found = variables.find(name);
    return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// What the user had, what the program set for itself, and how.
struct Case {
    const char* name;
    const char* user;                              // null: not set
    std::vector<std::pair<const char*, bool>> own; // value, keepUsers, in the order set
    const char* inProgram;
};

const Case kCases[] = {
    {"QUOR_OWN_UNSET", nullptr, {{"0", true}}, "0"},
    {"QUOR_OWN_KEPT", "3", {{"0", true}}, "3"},
    {"QUOR_OWN_REPLACED", "5", {{"1", false}}, "1"},
    // A second setting finds the program's own value, and does not take it for the user's.
    {"QUOR_OWN_TWICE", nullptr, {{"1", false}, {"2", false}}, "2"},
};

void SetAll() {
    for (const Case& each : kCases) {
        if (each.user)
            setenv(each.name, each.user, 1);
        else
            unsetenv(each.name);
        for (const auto& [value, keepUsers] : each.own)
            pf::SetOwnEnvironment(each.name, value, keepUsers);
    }
}

// The program a launch starts gets the user's values, or none, and the rest of the environment as
// it is; the program keeps its own. The probe is started as the instrument programs are.
TEST_F(EnvironmentTest, AStartedProgramGetsTheUsersValuesAndTheProgramKeepsItsOwn) {
    SetAll();
    const std::string out = PathOf("environment");
    setenv("QUOR_PROBE_OUT", out.c_str(), 1);
    const std::string probe = PathOf("probe");
    std::ofstream(probe) << "#!/bin/sh\nenv -0 > \"$QUOR_PROBE_OUT.part\" && mv \"$QUOR_PROBE_OUT.part\" "
                            "\"$QUOR_PROBE_OUT\"\n";
    std::filesystem::permissions(probe, std::filesystem::perms::owner_all);

    const pid_t started = pf::detail::StartServerProgram(probe);
    ASSERT_GT(started, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(out)) << "the probe wrote its environment";
    std::ifstream file(out, std::ios::binary);
    Variables child;
    for (std::string entry; std::getline(file, entry, '\0');) {
        const size_t equals = entry.find('=');
        if (equals != std::string::npos) child[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    for (const Case& each : kCases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(Get(each.name), each.inProgram);
        EXPECT_EQ(Get(child, each.name), each.user ? std::optional<std::string>(each.user) : std::nullopt);
    }
    EXPECT_EQ(Get(child, "QUOR_PROBE_OUT"), out) << "the rest passes as it is";
}

// Where a library starts the program from this process's own environment, the scope puts the user's
// values there for the while, and the program's own back after.
TEST_F(EnvironmentTest, TheUsersEnvironmentHoldsOnlyForItsScope) {
    SetAll();
    {
        const pf::UserEnvironmentScope user;
        for (const Case& each : kCases) {
            SCOPED_TRACE(each.name);
            EXPECT_EQ(Get(each.name), each.user ? std::optional<std::string>(each.user) : std::nullopt);
        }
    }
    for (const Case& each : kCases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(Get(each.name), each.inProgram);
    }
}

} // namespace
