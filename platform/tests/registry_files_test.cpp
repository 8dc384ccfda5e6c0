#include "platform/tests/registry_support.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace regtest;
using namespace std::string_literals;

namespace {

// Sets or clears environment variables for one scope and puts the old values back afterwards.
class ScopedEnvironment {
public:
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }
    void Set(const char* name, const char* value) {
        const char* old = getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string Canonical(const std::string& path) {
    return std::filesystem::weakly_canonical(path).string();
}

// Waits for a forked child and tells whether it ended well.
bool ChildSucceeded(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST_F(RegistryTest, EnvironmentOverridePlacesBothHives) {
    EXPECT_EQ(pf::MachineHivePath(), MachineHive().string());
    EXPECT_EQ(pf::UserHivePath(), UserHive().string());

    UseFolder(root_ / "not" / "there" / "yet");
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software\\Quandrel", "Who", "user"));
    ASSERT_TRUE(pf::RegWriteString(HKEY_LOCAL_MACHINE, "Software\\Quandrel", "Who", "machine"));
    EXPECT_TRUE(std::filesystem::exists(UserHive()));
    EXPECT_TRUE(std::filesystem::exists(MachineHive()));
    std::string who;
    ASSERT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software\\Quandrel", "Who", who));
    EXPECT_EQ(who, "user");
    ASSERT_TRUE(pf::RegReadString(HKEY_LOCAL_MACHINE, "Software\\Quandrel", "Who", who));
    EXPECT_EQ(who, "machine");
}

TEST_F(RegistryTest, WithoutOverrideHivesFollowLibraryAndXdgFolders) {
    // Only the locations are asked here: nothing may be written to a real user's settings.
    ScopedEnvironment environment;
    environment.Set("QUOR_REGISTRY_DIR", nullptr);
    environment.Set("XDG_CONFIG_HOME", (root_ / "config").c_str());
    environment.Set("HOME", (root_ / "home").c_str());
    EXPECT_EQ(pf::UserHivePath(), (root_ / "config" / "Quandrel" / "user.reg").string());

    environment.Set("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(pf::UserHivePath(), (root_ / "home" / ".config" / "Quandrel" / "user.reg").string());
    environment.Set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(pf::UserHivePath(), (root_ / "home" / ".config" / "Quandrel" / "user.reg").string());

    const char* binFolder = getenv("QUOR_BIN_DIR");
    if (!binFolder) GTEST_SKIP() << "QUOR_BIN_DIR is set by CTest";
    EXPECT_EQ(pf::MachineHivePath(), Canonical(binFolder) + "/registry/machine.reg");
}

namespace {

struct DamageCase {
    const char* label;
    std::string text;
    const char* problem;
};

} // namespace

// One bad line once made the whole hive read as empty, and the next write saved that emptiness over
// every other key. A hive that does not read is refused instead, and stays as it is until mended.
TEST_F(RegistryTest, DamagedHiveIsRefusedAndNeverWrittenOver) {
    const std::string good = "QuorRegistry 1\n[Software\\Kept]\n\"Name\"=\"value\"\n";
    const DamageCase cases[] = {
        {"wrong header", "NotARegistry 1\n[Software\\Kept]\n", "line 1: not a registry hive"},
        {"no header", "[Software\\Kept]\n\"Name\"=\"value\"\n", "line 1: not a registry hive"},
        {"cut in a line", good.substr(0, good.size() - 5), "line 3: a value that cannot be read"},
        {"unterminated text", "QuorRegistry 1\n[Software\\Kept]\n\"Name\"=\"value\n", "line 3: a value"},
        {"bad escape", "QuorRegistry 1\n[Software\\Kept]\n\"Name\"=\"va\\qlue\"\n", "line 3: a value"},
        {"odd hex", "QuorRegistry 1\n[Software\\Kept]\n\"Name\"=hex:abc\n", "line 3: a value"},
        {"not hex", "QuorRegistry 1\n[Software\\Kept]\n\"Name\"=hex:zz\n", "line 3: a value"},
        {"short dword", "QuorRegistry 1\n[Software\\Kept]\n\"Name\"=dword:12\n", "line 3: a value"},
        {"huge type", "QuorRegistry 1\n[Software\\Kept]\n\"Name\"=hex(123456789):00\n", "line 3: a value"},
        {"unclosed section", "QuorRegistry 1\n[Software\\Kept\n", "line 2: a key line without its closing"},
        {"empty key name", "QuorRegistry 1\n[Software\\\\Kept]\n", "line 2: an empty or badly escaped"},
        {"bad key escape", "QuorRegistry 1\n[Software\\K%4]\n", "line 2: an empty or badly escaped"},
        {"NUL key escape", "QuorRegistry 1\n[Software\\K%00]\n", "line 2: an empty or badly escaped"},
        {"stray text", "QuorRegistry 1\n\n[Software\\Kept]\nName=value\n", "line 4: a value"},
        {"binary junk", "QuorRegistry 1\n\x00\xff\x10[\"="s, "line 2: a value"},
        {"too deep",
         "QuorRegistry 1\n[" +
             [] {
                 std::string path = "k";
                 for (int i = 0; i < 600; ++i)
                     path += "\\k";
                 return path;
             }() +
             "]\n",
         "line 2: a key path deeper than the registry allows"},
    };
    int index = 0;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A folder of its own: two damaged files of one size written within one clock tick would
        // otherwise look like one version of the file.
        UseFolder(root_ / ("case" + std::to_string(++index)));
        std::filesystem::create_directories(folder_);
        const std::string& text = c.text;
        WriteText(UserHive(), text);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(pf::RegKeyExists(HKEY_CURRENT_USER, "Software"));
        EXPECT_EQ(RegQueryInfoKeyA(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, nullptr), ERROR_BADDB);
        EXPECT_FALSE(pf::RegWriteString(HKEY_CURRENT_USER, "Software\\New", "Name", "fresh"));
        OpenKey root;
        EXPECT_EQ(Create(HKEY_CURRENT_USER, "", root), ERROR_BADDB);
        EXPECT_FALSE(pf::RegDeleteTree(HKEY_CURRENT_USER, "Software"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadText(UserHive()), text);

        // Said once, with the file and the line, however often the hive is asked.
        const std::string problem = "the registry hive " + UserHive().string() + " is damaged (";
        EXPECT_NE(said.find(problem), std::string::npos) << said;
        EXPECT_NE(said.find(c.problem), std::string::npos) << said;
        EXPECT_EQ(said.find(problem, said.find(problem) + 1), std::string::npos) << said;
        EXPECT_EQ(pf::RegHiveProblem(UserHive().string()).rfind(problem + c.problem, 0), 0u)
            << pf::RegHiveProblem(UserHive().string());
    }

    // Mended by hand, it reads and takes changes again.
    WriteText(UserHive(), good);
    EXPECT_EQ(pf::RegHiveProblem(UserHive().string()), "");
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software\\New", "Name", "fresh"));
    std::string value;
    EXPECT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software\\Kept", "Name", value));
    EXPECT_EQ(value, "value");
}

// A folder, a named pipe (read without blocking: nobody writes to it) and a file larger than a hive
// may be (sparse, so the test writes nothing) are refused by name and left as they are.
TEST_F(RegistryTest, HiveThatIsNoFileOrTooLargeIsRefused) {
    const struct {
        const char* label;
        void (*make)(const std::filesystem::path&);
        const char* problem;
    } cases[] = {
        {"a folder", [](const std::filesystem::path& hive) { std::filesystem::create_directories(hive); },
         "is damaged (it is not a regular file)"},
        {"a named pipe", [](const std::filesystem::path& hive) { ASSERT_EQ(mkfifo(hive.c_str(), 0600), 0); },
         "is damaged (it is not a regular file)"},
        {"a file beyond the bound",
         [](const std::filesystem::path& hive) {
             WriteText(hive, "QuorRegistry 1\n");
             std::filesystem::resize_file(hive, (std::uintmax_t{16} << 20) + 1);
         },
         "is damaged (it is larger than the 16 MiB a hive may hold)"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        UseFolder(root_ / ("case" + std::to_string(++index)));
        std::filesystem::create_directories(folder_);
        c.make(UserHive());
        const auto type = std::filesystem::symlink_status(UserHive()).type();
        testing::internal::CaptureStderr();
        EXPECT_EQ(RegQueryInfoKeyA(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, nullptr), ERROR_BADDB);
        EXPECT_FALSE(pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Name", "x"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(UserHive().string()), std::string::npos) << said;
        EXPECT_NE(pf::RegHiveProblem(UserHive().string()).find(c.problem), std::string::npos)
            << pf::RegHiveProblem(UserHive().string());
        EXPECT_EQ(std::filesystem::symlink_status(UserHive()).type(), type);
    }
}

// Each value read used to grow its key's list by one slot, copying the list: 20,000 values under one
// key took minutes. Read linearly, the test ends at once.
TEST_F(RegistryTest, AKeyOfManyValuesReadsWhole) {
    constexpr int kValues = 20000;
    std::filesystem::create_directories(folder_);
    std::string text = "QuorRegistry 1\n[Software\\Many]\n";
    for (int i = 0; i < kValues; ++i)
        text += "\"Value" + std::to_string(i) + "\"=\"" + std::to_string(i * 7) + "\"\n";
    WriteText(UserHive(), text);
    OpenKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Many", 0, KEY_READ, key.Out()), ERROR_SUCCESS);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key.Get(), nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(values, static_cast<DWORD>(kValues));
    std::string value;
    ASSERT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software\\Many", "value19999", value));
    EXPECT_EQ(value, std::to_string(19999 * 7));
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software\\Many", "Value0", "changed"));
    const std::string saved = ReadText(UserHive());
    EXPECT_NE(saved.find("\"Value0\"=\"changed\"\n\"Value1\"=\"7\"\n"), std::string::npos)
        << "the value changed in place";
    EXPECT_NE(saved.find("\"Value19999\"=\"139993\"\n"), std::string::npos) << "nothing after it lost";
}

namespace {

// count keys "[<parent>\K<i>]", spread over parents of at most perParent keys each, and count
// values "V<i>" under the key "Values", as a hive a planted or runaway writer left.
std::string ManyKeys(int count, int perParent) {
    std::string text = "QuorRegistry 1\n";
    for (int i = 0; i < count; ++i)
        text += "[P" + std::to_string(i / perParent) + "\\K" + std::to_string(i) + "]\n";
    return text;
}

std::string ManyValues(int count, int perKey) {
    std::string text = "QuorRegistry 1\n";
    for (int i = 0; i < count; ++i) {
        if (i % perKey == 0) text += "[Values" + std::to_string(i / perKey) + "]\n";
        text += "\"V" + std::to_string(i) + "\"=dword:00000001\n";
    }
    return text;
}

} // namespace

// A hive holds what the program's registry needs many times over, and no more: a hive beyond its
// bounds is refused by name like a damaged one, before it costs every start seconds and memory.
// One at the bounds reads whole; a change that would take it past them is refused and not saved.
TEST_F(RegistryTest, HiveBeyondWhatItMayHoldIsRefused) {
    const struct {
        const char* label;
        std::string text;
        const char* problem; // null: reads
    } cases[] = {
        // The parents count as keys: 3 parents and 99,997 keys below them are the bound.
        {"keys at the bound", ManyKeys(99997, 40000), nullptr},
        {"one key more", ManyKeys(99998, 40000), "more keys than the 100000 a hive may hold"},
        {"subkeys of one key at the bound", ManyKeys(50000, 50000), nullptr},
        {"one subkey more", ManyKeys(50001, 60000), "more subkeys than the 50000 a key may hold"},
        {"values of one key at the bound", ManyValues(50000, 50000), nullptr},
        {"one value more in one key", ManyValues(50001, 60000), "more values than the 50000 a key may hold"},
        {"values at the bound", ManyValues(200000, 40000), nullptr},
        {"one value more", ManyValues(200001, 40000), "more values than the 200000 a hive may hold"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        UseFolder(root_ / ("case" + std::to_string(++index)));
        std::filesystem::create_directories(folder_);
        WriteText(UserHive(), c.text);
        testing::internal::CaptureStderr();
        const LONG read = RegQueryInfoKeyA(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string problem = pf::RegHiveDamage(UserHive().string());
        if (!c.problem) {
            EXPECT_EQ(read, ERROR_SUCCESS);
            EXPECT_EQ(problem, "");
            // A change that adds a key or a value would go past the bound it stands at.
            const bool atKeys = c.text.find("[P") != std::string::npos;
            const std::string before = ReadText(UserHive());
            EXPECT_FALSE(atKeys ? pf::RegWriteString(HKEY_CURRENT_USER, "P0\\New", "", "x")
                                : pf::RegWriteString(HKEY_CURRENT_USER, "Values0", "New", "x"));
            EXPECT_EQ(ReadText(UserHive()), before);
            continue;
        }
        EXPECT_EQ(read, ERROR_BADDB);
        EXPECT_NE(said.find(UserHive().string()), std::string::npos) << said;
        EXPECT_NE(said.find(c.problem), std::string::npos) << said;
        EXPECT_EQ(problem.rfind("the registry hive " + UserHive().string() + " is damaged (line ", 0), 0u)
            << problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(ReadText(UserHive()), c.text);
    }
}

TEST_F(RegistryTest, EmptyOrHeaderOnlyFileIsAnEmptyHive) {
    std::filesystem::create_directories(folder_);
    for (const std::string text : {"", "QuorRegistry 1\n", "QuorRegistry 1\n\n\n"}) {
        WriteText(UserHive(), text);
        EXPECT_TRUE(pf::RegSubKeys(HKEY_CURRENT_USER, "").empty());
        ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Added", "", "x"));
        EXPECT_EQ(pf::RegSubKeys(HKEY_CURRENT_USER, ""), std::vector<std::string>{"Added"});
    }
}

TEST_F(RegistryTest, ChangesByAnotherProcessAreSeen) {
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software\\Quandrel\\Pexal\\Components\\KxH495Hose",
                                   "Color", "30"));
    std::string value;
    ASSERT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software\\Quandrel\\Pexal\\Components\\KxH495Hose",
                                  "Color", value));
    // The same size, written at once and more than once, must still count as a change.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = pf::RegWriteString(HKEY_CURRENT_USER, "Software\\Quandrel\\Pexal\\Components\\KxH495Hose",
                                     "Color", "31") &&
                  pf::RegWriteString(HKEY_CURRENT_USER, "Software\\Quandrel\\Pexal\\Components\\KxH495Hose",
                                     "Color", "32");
        _exit(ok ? 0 : 1);
    }
    ASSERT_TRUE(ChildSucceeded(child));
    ASSERT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software\\Quandrel\\Pexal\\Components\\KxH495Hose",
                                  "Color", value));
    EXPECT_EQ(value, "32");

    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software\\Quandrel\\Pexal\\Components\\KxH495Hose",
                                   "Size", "0"));
    ASSERT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software\\Quandrel\\Pexal\\Components\\KxH495Hose",
                                  "Color", value));
    EXPECT_EQ(value, "32");
}

// Other processes tell versions apart by inode, size and mtime. Inodes come back within one tick
// of the file-system clock, so each new version must carry a later mtime than the one it replaces,
// even when that one lies ahead of the clock.
TEST_F(RegistryTest, EachVersionOfAHiveIsLaterThanTheOneItReplaces) {
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Color", "30"));
    struct stat before {};
    ASSERT_EQ(stat(UserHive().c_str(), &before), 0);
    const timespec ahead[2] = {{0, UTIME_OMIT}, {before.st_mtim.tv_sec + 3600, 999999999}};
    ASSERT_EQ(utimensat(AT_FDCWD, UserHive().c_str(), ahead, 0), 0);

    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Color", "31"));
    struct stat after {};
    ASSERT_EQ(stat(UserHive().c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, ahead[1].tv_sec + 1);
    EXPECT_EQ(after.st_mtim.tv_nsec, 0);
}

TEST_F(RegistryTest, TwoProcessesWritingOneHiveLoseNothing) {
    constexpr int kWrites = 100;
    auto writer = [](const std::string& process) {
        for (int i = 0; i < kWrites; ++i) {
            std::string path = "Software\\Load\\" + process + "\\Key" + std::to_string(i);
            if (!pf::RegWriteString(HKEY_CURRENT_USER, path, "Index", std::to_string(i))) return false;
        }
        return true;
    };
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) _exit(writer("P" + std::to_string(p)) ? 0 : 1);
    }
    for (pid_t child : children)
        EXPECT_TRUE(ChildSucceeded(child));

    for (const char* process : {"P0", "P1"}) {
        std::vector<std::string> keys = pf::RegSubKeys(HKEY_CURRENT_USER, "Software\\Load\\"s + process);
        ASSERT_EQ(keys.size(), static_cast<size_t>(kWrites)) << process;
        for (int i = 0; i < kWrites; ++i) {
            std::string value;
            EXPECT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software\\Load\\"s + process + "\\" + keys[i],
                                          "Index", value));
            EXPECT_EQ(value, std::to_string(i));
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        EXPECT_TRUE(entry.path().filename() == "user.reg" || entry.path().filename() == "user.reg.lock")
            << "left behind: " << entry.path();
}

TEST_F(RegistryTest, ThreadsWritingOneKeyLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kWrites = 25;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            OpenKey key;
            if (Create(HKEY_CURRENT_USER, "Shared", key) != ERROR_SUCCESS) {
                ++failures;
                return;
            }
            for (int i = 0; i < kWrites; ++i) {
                std::string name = "T" + std::to_string(t) + "V" + std::to_string(i);
                if (Set(key.Get(), name.c_str(), REG_DWORD, {static_cast<BYTE>(i), 0, 0, 0}) != ERROR_SUCCESS)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    OpenKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Shared", 0, KEY_READ, key.Out()), ERROR_SUCCESS);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key.Get(), nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(values, static_cast<DWORD>(kThreads * kWrites));
}

TEST_F(RegistryTest, ReadOnlyFolderRefusesWritesAndKeepsTheHive) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Name", "before"));
    std::filesystem::permissions(folder_,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    bool written = pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Name", "after");
    std::string value;
    bool read = pf::RegReadString(HKEY_CURRENT_USER, "Software", "Name", value);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    EXPECT_FALSE(written);
    EXPECT_TRUE(read);
    EXPECT_EQ(value, "before");
}

// A read-only hive is read, never replaced: the rename that saves a hive only needs the folder.
TEST_F(RegistryTest, ReadOnlyHiveIsReadButNeverReplaced) {
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Name", "before"));
    const std::string text = ReadText(UserHive());
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read;
    std::filesystem::permissions(UserHive(), readOnly);

    std::string value;
    EXPECT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software", "Name", value));
    EXPECT_EQ(value, "before");
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Software", key), ERROR_SUCCESS) << "an existing key changes nothing";
    EXPECT_EQ(Set(key.Get(), "Name", REG_SZ, ToBytes("after")), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(pf::RegWriteString(HKEY_CURRENT_USER, "Software\\New", "Name", "x"));
    EXPECT_EQ(pf::RegHiveProblem(UserHive().string()),
              "the registry hive " + UserHive().string() + " is read-only");
    EXPECT_EQ(ReadText(UserHive()), text);
    EXPECT_EQ(std::filesystem::status(UserHive()).permissions(), readOnly);
}

// A read takes its lock on the hive's lock file opened for reading only, as the lock needs no more:
// the lock file of a read-only installation is shared as it is, never asked for a right to write it.
// The system tells a file closed after writing (IN_CLOSE_WRITE) from one opened to read.
TEST_F(RegistryTest, AReadLocksTheHiveWithoutOpeningItsLockFileForWriting) {
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Name", "before"));
    const std::string lock = UserHive().string() + ".lock";
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, lock.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0);
    std::string value;
    EXPECT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software", "Name", value));
    uint32_t seen = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + n;
             at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
            seen |= reinterpret_cast<inotify_event*>(at)->mask;
    close(watch);
    EXPECT_TRUE(seen & IN_CLOSE_NOWRITE) << "the read took no lock";
    EXPECT_FALSE(seen & IN_CLOSE_WRITE) << "the read opened the lock file for writing";
}

TEST_F(RegistryTest, ASavedHiveKeepsItsMode) {
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Name", "before"));
    const auto ownerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    std::filesystem::permissions(UserHive(), ownerOnly);
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Name", "after"));
    EXPECT_EQ(std::filesystem::status(UserHive()).permissions(), ownerOnly);
}

// A writer killed between writing its temporary file and renaming it leaves that file behind; the
// next write replaces it rather than leaving one more beside the hive each time.
TEST_F(RegistryTest, TemporaryFileOfAKilledWriteIsReplaced) {
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Name", "before"));
    const std::filesystem::path leftover = folder_ / "user.reg.new";
    WriteText(leftover, "QuorRegistry 1\n[Half\n");
    std::filesystem::permissions(leftover, std::filesystem::perms::owner_read);

    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Name", "after"));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"user.reg", "user.reg.lock"}));
    ReopenFromCopy();
    std::string value;
    EXPECT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software", "Name", value));
    EXPECT_EQ(value, "after");
}

// Setting a value to what it holds already leaves the hive file as it is: a start sets many.
TEST_F(RegistryTest, SettingAValueItHoldsAlreadyLeavesTheFileAlone) {
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Software\\Same", key), ERROR_SUCCESS);
    const struct {
        const char* name;
        DWORD type;
        Bytes data;
        bool written;
    } cases[] = {
        {"Name", REG_SZ, ToBytes("kept"), false},    {"NAME", REG_SZ, ToBytes("kept"), false},
        {"Name", REG_BINARY, ToBytes("kept"), true}, {"Name", REG_SZ, ToBytes("other"), true},
        {"New", REG_SZ, ToBytes("kept"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.type));
        ASSERT_EQ(Set(key.Get(), "Name", REG_SZ, ToBytes("kept")), ERROR_SUCCESS);
        struct stat before {};
        ASSERT_EQ(stat(UserHive().c_str(), &before), 0);
        ASSERT_EQ(Set(key.Get(), c.name, c.type, c.data), ERROR_SUCCESS);
        struct stat after {};
        ASSERT_EQ(stat(UserHive().c_str(), &after), 0);
        const bool same = after.st_ino == before.st_ino && after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                          after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
        EXPECT_EQ(!same, c.written);
    }
}

// A batch writes each hive it changed once, when the outermost batch ends, and not at all when its
// changes undo each other; its own thread reads its changes at once, another process once it ends.
// Changes to a second hive are written at once.
TEST_F(RegistryTest, ABatchWritesTheHiveOnceAndNotAtAllWhenItEndsAsItBegan) {
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Layout\\Bar0", "Id", "1"));
    const auto version = [this] {
        struct stat status {};
        EXPECT_EQ(stat(UserHive().c_str(), &status), 0);
        return std::to_string(status.st_ino) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
               std::to_string(status.st_mtim.tv_nsec);
    };
    const auto otherProcessReads = [](const std::string& wanted) {
        const pid_t child = fork();
        if (child == 0) {
            std::string value;
            pf::RegReadString(HKEY_CURRENT_USER, "Layout\\Bar0", "Id", value);
            _exit(value == wanted ? 0 : 1);
        }
        return child > 0 && ChildSucceeded(child);
    };
    const std::string before = version();
    {
        const pf::RegWriteBatch batch;
        ASSERT_TRUE(pf::RegDeleteTree(HKEY_CURRENT_USER, "Layout\\Bar0"));
        EXPECT_FALSE(pf::RegKeyExists(HKEY_CURRENT_USER, "Layout\\Bar0"));
        ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Layout\\Bar0", "Id", "1"));
    }
    EXPECT_EQ(version(), before) << "a batch that changed nothing wrote the hive";
    {
        const pf::RegWriteBatch batch;
        ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Layout\\Bar0", "Id", "2"));
        {
            const pf::RegWriteBatch inner;
            ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Layout\\Bar1", "Id", "3"));
        }
        EXPECT_EQ(version(), before) << "the hive was written before the outermost batch ended";
        // A second hive is written at once: a batch holds the lock of one only.
        ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT, "Layout", "Id", "4"));
        EXPECT_TRUE(std::filesystem::exists(MachineHive()));
        std::string value;
        ASSERT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Layout\\Bar0", "Id", value));
        EXPECT_EQ(value, "2");
    }
    EXPECT_NE(version(), before);
    EXPECT_TRUE(otherProcessReads("2"));
    std::string value;
    ASSERT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Layout\\Bar1", "Id", value));
    EXPECT_EQ(value, "3");
}

// A hive larger than the process may write fails to save with an error the caller sees; the process
// goes on, and neither the hive nor a temporary file beside it is left half written.
TEST_F(RegistryTest, AHiveBeyondTheFileSizeLimitFailsToSaveAndLeavesNothingBehind) {
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Name", "before"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        const std::string large(8192, 'x');
        const bool written = pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Name", large);
        // The dropped change is said, for the program to show, once.
        const std::string dropped = pf::RegTakeDroppedChange();
        const bool said = dropped.find("cannot be written (File too large)") != std::string::npos &&
                          pf::RegTakeDroppedChange().empty();
        // The limit still holds for the next write, which is small enough.
        const bool small = pf::RegWriteString(HKEY_CURRENT_USER, "Software", "Other", "small");
        _exit(written ? 3 : !said ? 5 : small ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"user.reg", "user.reg.lock"}));
    std::string value;
    EXPECT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software", "Name", value));
    EXPECT_EQ(value, "before");
    EXPECT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software", "Other", value));
    EXPECT_EQ(value, "small");
}
