#include "archive_temp_folder.h"

#include "platform/comremote_detail.h"
#include "platform/environment.h"
#include "platform/runtimefolder.h"
#include "testsupport/Waits.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// The environment of a probe program started in folder as the instrument programs are; empty when it
// wrote none within 30 s.
Variables StartedProgramsEnvironment(const std::filesystem::path& folder) {
    const std::string out = (folder / "environment").string();
    setenv("QUOR_PROBE_OUT", out.c_str(), 1);
    const std::string probe = (folder / "probe").string();
    std::ofstream(probe) << "#!/bin/sh\nenv -0 > \"$QUOR_PROBE_OUT.part\" && mv \"$QUOR_PROBE_OUT.part\" "
                            "\"$QUOR_PROBE_OUT\"\n";
    std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
    Variables child;
    if (pf::detail::StartServerProgram(probe) <= 0) return child;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(quortest::kWaitMs);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream file(out, std::ios::binary);
    for (std::string entry; std::getline(file, entry, '\0');) {
        const size_t equals = entry.find('=');
        if (equals != std::string::npos) child[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    return child;
}

// The program a launch starts gets the user's values, or none, and the rest of the environment as
// it is; the program keeps its own. The probe is started as the instrument programs are.
TEST_F(EnvironmentTest, AStartedProgramGetsTheUsersValuesAndTheProgramKeepsItsOwn) {
    SetAll();
    const Variables child = StartedProgramsEnvironment(PathOf(""));
    ASSERT_FALSE(child.empty()) << "the probe wrote its environment";
    const std::string out = PathOf("environment");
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

// The runtime folder's choice and checks, with the session's and the temporary folder in the test's
// own folder.
class RuntimeFolderTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        m_runtime = PathOf("runtime");
        m_temp = PathOf("tmp");
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", pf::kRuntimeFolderVariable})
            m_saved.emplace_back(name, Get(name));
        std::filesystem::create_directory(m_runtime);
        std::filesystem::permissions(m_runtime, std::filesystem::perms::owner_all);
        std::filesystem::create_directory(m_temp);
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        setenv("TMPDIR", m_temp.c_str(), 1);
        unsetenv(pf::kRuntimeFolderVariable);
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        TempFolderTest::TearDown();
    }

    std::string InTemp() const { return m_temp + "/quor-" + std::to_string(geteuid()); }
    // Whether path is a folder of this user that nobody else may enter.
    static bool IsPrivate(const std::string& path) {
        struct stat status {};
        return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
               (status.st_mode & 0777) == 0700;
    }

    std::string m_runtime;
    std::string m_temp;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// The usual folder, made private: in the session's runtime folder when that is a folder named from the
// root, else in the temporary folder. Nothing is handed on.
TEST_F(RuntimeFolderTest, TheUsualFolderIsTheSessionsElseTheTemporaryFolders) {
    const struct {
        const char* name;
        std::function<void()> set;
        std::string expected;
    } cases[] = {
        {"the session's", [] {}, m_runtime + "/quor"},
        {"a relative session folder", [] { setenv("XDG_RUNTIME_DIR", "runtime", 1); }, InTemp()},
        {"a missing session folder", [&] { setenv("XDG_RUNTIME_DIR", (m_runtime + "/gone").c_str(), 1); },
         InTemp()},
        {"no session folder", [] { unsetenv("XDG_RUNTIME_DIR"); }, InTemp()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        c.set();
        const pf::RuntimeFolder folder = pf::UserRuntimeFolder();
        EXPECT_EQ(folder.path, c.expected);
        EXPECT_EQ(folder.usual, c.expected);
        EXPECT_EQ(folder.fault, "");
        EXPECT_TRUE(IsPrivate(c.expected));
        EXPECT_EQ(Get(pf::kRuntimeFolderVariable), std::nullopt);
    }
}

// A usual folder that is not the user's alone is not used: the process makes a fresh private one,
// once, which its subfolders and the programs it starts share, and still says why.
TEST_F(RuntimeFolderTest, AnUnfitUsualFolderGivesAFolderOfTheProcesssOwn) {
    const std::string usual = m_runtime + "/quor";
    const std::filesystem::path elsewhere = PathOf("elsewhere");
    std::filesystem::create_directory(elsewhere);
    std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
    const struct {
        const char* name;
        std::function<void()> make;
        std::string fault;
    } cases[] = {
        {"open to others",
         [&] {
             std::filesystem::create_directory(usual);
             std::filesystem::permissions(usual, std::filesystem::perms::all);
         },
         "is open to other users"},
        {"a link", [&] { std::filesystem::create_directory_symlink(elsewhere, usual); }, "is a link"},
        {"a file", [&] { std::ofstream(usual) << ""; }, "is not a folder"},
        {"not writable",
         [&] {
             std::filesystem::create_directory(usual);
             std::filesystem::permissions(usual, std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
         },
         "cannot be written"},
        {"its com a link",
         [&] {
             std::filesystem::create_directory(usual);
             std::filesystem::permissions(usual, std::filesystem::perms::owner_all);
             std::filesystem::create_directory_symlink(elsewhere, usual + "/com");
         },
         "has a subfolder com that is a link"},
        {"its msg open to others",
         [&] {
             std::filesystem::create_directories(usual + "/msg");
             std::filesystem::permissions(usual, std::filesystem::perms::owner_all);
             std::filesystem::permissions(usual + "/msg", std::filesystem::perms::all);
         },
         "has a subfolder msg that is open to other users"},
    };
    std::string last;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(usual);
        unsetenv(pf::kRuntimeFolderVariable);
        c.make();
        const pf::RuntimeFolder folder = pf::UserRuntimeFolder();
        EXPECT_EQ(folder.usual, usual);
        EXPECT_EQ(folder.fault, c.fault);
        EXPECT_EQ(folder.path.rfind(InTemp() + "-", 0), 0u) << folder.path;
        EXPECT_NE(folder.path, last) << "a fresh folder";
        EXPECT_TRUE(IsPrivate(folder.path));
        EXPECT_EQ(Get(pf::kRuntimeFolderVariable), folder.path);
        const pf::RuntimeFolder again = pf::UserRuntimeFolder();
        EXPECT_EQ(again.path, folder.path);
        EXPECT_EQ(again.fault, c.fault);
        EXPECT_EQ(pf::detail::PrivateRuntimeFolder("com"), folder.path + "/com");
        EXPECT_EQ(pf::detail::PrivateRuntimeFolder("msg"), folder.path + "/msg");
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "something went through the link";
        last = folder.path;
    }
    EXPECT_EQ(Get(StartedProgramsEnvironment(PathOf("")), pf::kRuntimeFolderVariable), last);
}

// A folder of the process's own serves it alone: it goes, with what the servers and messages left in
// it, when the process ends. A child forked from the process that ends first leaves it to the process.
TEST_F(RuntimeFolderTest, AFolderOfTheProcesssOwnGoesWhenTheProcessEnds) {
    const std::string usual = m_runtime + "/quor";
    std::filesystem::create_directory(usual);
    std::filesystem::permissions(usual, std::filesystem::perms::all);
    const auto ownFolders = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_temp))
            if (entry.path().string().rfind(InTemp() + "-", 0) == 0) found.push_back(entry.path().string());
        return found;
    };
    EXPECT_EXIT(
        {
            const std::string com = pf::detail::PrivateRuntimeFolder("com");
            const std::string msg = pf::detail::PrivateRuntimeFolder("msg");
            std::ofstream(com + "/server") << "";
            std::exit(com.empty() || msg.empty() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(ownFolders(), std::vector<std::string>{});

    const std::string own = pf::UserRuntimeFolder().path;
    EXPECT_EXIT(std::exit(0), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ownFolders(), std::vector<std::string>{own}) << "a forked child took the folder with it";
}

// A program started by one that made its own folder meets it there; a handed folder that is not the
// user's alone is not trusted.
TEST_F(RuntimeFolderTest, AHandedOnFolderIsUsedOnlyWhenItIsTheUsersAlone) {
    const std::string handed = PathOf("handed");
    std::filesystem::create_directory(handed);
    std::filesystem::permissions(handed, std::filesystem::perms::owner_all);
    // As the process that made it leaves it while it runs: with its file of users.
    std::ofstream(handed + "/users") << "";
    setenv(pf::kRuntimeFolderVariable, handed.c_str(), 1);
    pf::RuntimeFolder folder = pf::UserRuntimeFolder();
    EXPECT_EQ(folder.path, handed);
    EXPECT_EQ(folder.fault, "");
    std::filesystem::permissions(handed, std::filesystem::perms::all);
    folder = pf::UserRuntimeFolder();
    EXPECT_EQ(folder.path, m_runtime + "/quor");
    EXPECT_EQ(folder.fault, "");
}

// A child process that says the folder it meets in (empty when none), then ends when told to.
struct Meeting {
    pid_t pid = 0;
    int said = -1;
    int end = -1;
};

Meeting Meet(const std::function<std::string()>& folder) {
    int said[2], end[2];
    if (pipe(said) != 0 || pipe(end) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string line = folder() + "\n";
        char byte = 0;
        const bool ok = write(said[1], line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
                        read(end[0], &byte, 1) == 1;
        std::exit(ok ? 0 : 1);
    }
    close(said[1]);
    close(end[0]);
    return {pid, said[0], end[1]};
}

std::string Said(const Meeting& meeting) {
    std::string line;
    char c = 0;
    while (read(meeting.said, &c, 1) == 1 && c != '\n')
        line += c;
    close(meeting.said);
    return line;
}

// Tells the child to end and waits for it; whether it ended well.
bool End(const Meeting& meeting) {
    const bool told = write(meeting.end, "x", 1) == 1;
    close(meeting.end);
    int status = 0;
    return told && waitpid(meeting.pid, &status, 0) == meeting.pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A folder of a process's own outlives it while a process it handed the folder to (a server it
// started) still meets there, and goes with the last of them, whichever ends last. A process handed
// the folder once it is gone meets elsewhere.
TEST_F(RuntimeFolderTest, AFolderOfTheProcesssOwnGoesWithTheLastProcessThatMeetsInIt) {
    const std::string usual = m_runtime + "/quor";
    std::filesystem::create_directory(usual);
    std::filesystem::permissions(usual, std::filesystem::perms::all);
    for (const bool makerEndsFirst : {true, false}) {
        SCOPED_TRACE(makerEndsFirst ? "the maker ends first" : "the server ends first");
        unsetenv(pf::kRuntimeFolderVariable);
        const Meeting maker = Meet([] { return pf::detail::PrivateRuntimeFolder("com"); });
        ASSERT_GT(maker.pid, 0);
        const std::string com = Said(maker);
        const std::string folder = std::filesystem::path(com).parent_path().string();
        ASSERT_EQ(folder.rfind(InTemp() + "-", 0), 0u) << com;
        setenv(pf::kRuntimeFolderVariable, folder.c_str(), 1);
        const Meeting server = Meet([] { return pf::detail::PrivateRuntimeFolder("com"); });
        ASSERT_GT(server.pid, 0);
        EXPECT_EQ(Said(server), com) << "the server meets elsewhere";

        EXPECT_TRUE(End(makerEndsFirst ? maker : server));
        EXPECT_TRUE(std::filesystem::is_directory(com)) << "the folder went while one still met there";
        EXPECT_TRUE(End(makerEndsFirst ? server : maker));
        EXPECT_FALSE(std::filesystem::exists(folder)) << "the last one out left the folder";

        const Meeting late = Meet([] { return pf::UserRuntimeFolder().path; });
        ASSERT_GT(late.pid, 0);
        const std::string met = Said(late);
        EXPECT_TRUE(End(late));
        EXPECT_NE(met, folder);
        EXPECT_EQ(met.rfind(InTemp() + "-", 0), 0u) << met;
        EXPECT_FALSE(std::filesystem::exists(met)) << "the late one's own folder went with it";
    }
}

} // namespace
