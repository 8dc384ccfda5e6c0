#include "testsupport/AppTestSupport.h"

#include "platform/registry.h"
#include "platform/runtimefolder.h"
#include "testsupport/Waits.h"
#include "testsupport/XWindowSupport.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace apptest {

std::filesystem::path BinFolder() {
    const char* folder = std::getenv("QUOR_BIN_DIR");
    return folder ? std::filesystem::path(folder) : std::filesystem::path();
}

void PrivateFolderSet::Make() {
    // In the temporary folder the run names (TMPDIR), where a check of the run looks for what a test
    // left behind.
    std::string pattern = (std::filesystem::temp_directory_path() / "quor-app-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    std::filesystem::create_directories(m_folder / "runtime");
    // Qt and the message sockets want the runtime folder private to the user.
    std::filesystem::permissions(m_folder / "runtime", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(m_folder / "work");
    setenv("QUOR_REGISTRY_DIR", m_folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_folder / "runtime").c_str(), 1);
    // Nothing of a folder handed on from outside the test.
    unsetenv(pf::kRuntimeFolderVariable);
    setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
    // The user's documents folder becomes the working folder at start-up.
    WriteString(false, "Software\\Quandrel\\Quor\\Options", "Default Folder", (m_folder / "work").string());
}

void PrivateFolderSet::Remove() {
    if (m_folder.empty()) return;
    // What the test started and left running (a server a client started, a program it killed whose
    // helpers go on) could write into the folder while it goes: it ends first.
    for (const pid_t process : ProcessesRunningIn(m_folder)) {
        kill(process, SIGKILL);
        if (!WaitForProcessEnd(process, quortest::kWaitMs))
            ADD_FAILURE() << "process " << process << " of the test does not end: " << WhereItWaits(process);
    }
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
    if (std::filesystem::exists(m_folder))
        ADD_FAILURE() << "the test's folder " << m_folder << " stays behind: " << error.message();
    m_folder.clear();
}

bool PrivateFolderSet::RegisterModule(const std::string& fileName) const {
    return RegisterModules({fileName});
}

namespace {

// Where a run keeps the machine hives its registrations wrote (QUOR_REGISTRATION_CACHE, set by the
// test runner); empty when none is kept.
std::filesystem::path RegistrationCache() {
    const char* folder = std::getenv("QUOR_REGISTRATION_CACHE");
    return folder && folder[0] ? std::filesystem::path(folder) : std::filesystem::path();
}

// Names what a registration starts from: the machine hive as it stands, and each file that runs in it
// (quor-regsvr and the libraries, in their order) by path, size and modification time. The same
// libraries registered into the same hive write the same hive.
std::string RegistrationKey(const std::vector<std::string>& programAndLibraries) {
    std::string key = FileText(pf::MachineHivePath());
    for (const std::string& file : programAndLibraries) {
        struct stat status {};
        if (stat(file.c_str(), &status) != 0) return {};
        key += '\n' + file + ' ' + std::to_string(status.st_size) + ' ' +
               std::to_string(status.st_mtim.tv_sec) + '.' + std::to_string(status.st_mtim.tv_nsec);
    }
    std::ostringstream name;
    name << std::hex << std::hash<std::string>{}(key) << '-' << key.size();
    return name.str();
}

// Puts a copy of from in place of to by a rename, so that no reader ever sees half of it.
bool CopyInPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
    const std::filesystem::path temporary = to.string() + ".copy-" + std::to_string(getpid());
    std::error_code error;
    std::filesystem::copy_file(from, temporary, std::filesystem::copy_options::overwrite_existing, error);
    if (!error) std::filesystem::rename(temporary, to, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

} // namespace

bool PrivateFolderSet::RegisterModules(const std::vector<std::string>& fileNames) const {
    std::vector<std::string> libraries;
    bool succeeded = true;
    // The libraries gathered so far, registered by one run of quor-regsvr, or, when an earlier test
    // of the run registered the same ones into the same hive, by the hive that run wrote: loading
    // every module and writing the hive once a key is most of a short program test's start.
    const auto registerLibraries = [&] {
        if (libraries.empty()) return;
        const std::filesystem::path program = BinFolder() / "quor-regsvr";
        const std::filesystem::path cache = RegistrationCache();
        std::vector<std::string> files = {program.string()};
        files.insert(files.end(), libraries.begin(), libraries.end());
        const std::string key = cache.empty() ? std::string() : RegistrationKey(files);
        const std::filesystem::path hive = pf::MachineHivePath();
        if (!key.empty() && std::filesystem::exists(cache / key) && CopyInPlace(cache / key, hive)) {
            libraries.clear();
            return;
        }
        libraries.insert(libraries.begin(), "-s");
        const pid_t child = StartProgram(program, libraries);
        // The bound each module has when it is registered alone.
        const int boundMs = quortest::kWaitMs * static_cast<int>(libraries.size() - 1);
        const bool registered = child > 0 && WaitForExit(child, boundMs) == 0;
        // Only a registration that succeeded is kept.
        if (registered && !key.empty()) {
            std::error_code error;
            std::filesystem::create_directories(cache, error);
            CopyInPlace(hive, cache / key);
        }
        succeeded = registered && succeeded;
        libraries.clear();
    };
    for (const std::string& fileName : fileNames) {
        if (fileName.ends_with(".so")) {
            libraries.push_back((BinFolder() / fileName).string());
            continue;
        }
        registerLibraries();
        const pid_t child = StartProgram(BinFolder() / fileName, {"-RegServer"});
        succeeded = child > 0 && WaitForExit(child, quortest::kWaitMs) == 0 && succeeded;
    }
    registerLibraries();
    return succeeded;
}

void PrivateFolderSet::WriteString(bool machine, const std::string& key, const std::string& name,
                                   const std::string& value) const {
    ASSERT_TRUE(pf::RegWriteString(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, key, name, value));
}

std::filesystem::path ShotPath(const std::string& name) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error) folder = std::filesystem::temp_directory_path();
    folder /= "shots";
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        folder /= std::string(test->test_suite_name()) + "." + test->name();
    std::filesystem::create_directories(folder, error);
    return folder / (name + ".png");
}

pid_t StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const posix_spawn_file_actions_t* actions) {
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), actions, nullptr, argv.data(), environ) != 0) return 0;
    return child;
}

pid_t StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    return StartProgram(program, arguments, nullptr);
}

pid_t StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& errorOutput) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorOutput.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t child = StartProgram(program, arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

std::string FileText(const std::filesystem::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

pid_t StartProgramElsewhere(const std::filesystem::path& program, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "runtime");
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    const std::string registry = std::getenv("QUOR_REGISTRY_DIR") ? std::getenv("QUOR_REGISTRY_DIR") : "";
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    setenv("QUOR_REGISTRY_DIR", folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    const pid_t child = StartProgram(program, {});
    setenv("QUOR_REGISTRY_DIR", registry.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    return child;
}

bool WaitUntilRunning(pid_t child, const std::filesystem::path& program) {
    const std::string folder = "/proc/" + std::to_string(child);
    // The kernel points the image link at the new program before it lays out the new program's
    // environment: until then the environment reads empty, and a look-up by registry misses it.
    const auto environmentSet = [&] {
        std::ifstream environment(folder + "/environ", std::ios::binary);
        return environment.get() != std::ifstream::traits_type::eof();
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(quortest::kWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(folder + "/exe", unreadable).filename() == program.filename() &&
            environmentSet())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

pid_t StartProgramHeldAt(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const char* moment) {
    setenv("QUOR_TEST_HOLD", moment, 1);
    const pid_t child = StartProgram(program, arguments);
    unsetenv("QUOR_TEST_HOLD");
    if (child <= 0) return 0;
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(quortest::kWaitMs);
    do {
        int status = 0;
        const pid_t changed = waitpid(child, &status, WNOHANG | WUNTRACED);
        if (changed == child && WIFSTOPPED(status)) return child;
        if (changed == child) return 0;
        std::this_thread::sleep_for(milliseconds(20));
    } while (steady_clock::now() < deadline);
    EndProgram(child);
    return 0;
}

int WaitForExit(pid_t child, int timeoutMs) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    do {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(milliseconds(20));
    } while (steady_clock::now() < deadline);
    return -1;
}

void EndProgram(pid_t child) {
    if (child <= 0) return;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

std::string WhereItWaits(pid_t process) {
    const std::filesystem::path folder = "/proc/" + std::to_string(process);
    const auto firstLine = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        return line;
    };
    std::error_code gone;
    std::ostringstream report;
    for (const auto& task : std::filesystem::directory_iterator(folder / "task", gone)) {
        const std::string stat = firstLine(task.path() / "stat");
        const size_t nameEnd = stat.rfind(')');
        const size_t nameStart = stat.find('(');
        if (nameEnd == std::string::npos || nameStart == std::string::npos) continue;
        report << "thread " << task.path().filename().string() << " "
               << stat.substr(nameStart, nameEnd - nameStart + 1) << ": state " << stat.substr(nameEnd + 2, 1)
               << ", in " << firstLine(task.path() / "wchan");
        std::istringstream call(firstLine(task.path() / "syscall"));
        std::string number, argument;
        if (call >> number >> argument && number != "running" && number != "-1") {
            report << ", system call " << number;
            const unsigned long fd = std::strtoul(argument.c_str(), nullptr, 16);
            std::error_code closed;
            const auto file = std::filesystem::read_symlink(folder / "fd" / std::to_string(fd), closed);
            if (!closed) report << " on " << file.string();
        }
        report << '\n';
    }
    return gone ? std::string("gone") : report.str();
}

int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

} // namespace apptest
