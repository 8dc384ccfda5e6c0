// A private registry, runtime folder and working folder per test, and the built programs and
// modules of the tree.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace apptest {

// The build tree's bin folder (QUOR_BIN_DIR, set by the test runner).
std::filesystem::path BinFolder();

// Points the registry and the runtime folder of this process (and of the programs it starts) at a
// fresh temporary folder (Make), removed afterwards (Remove). A plain class, for what runs the program
// outside a test (a benchmark); PrivateFolders does it around each test.
class PrivateFolderSet {
protected:
    void Make();
    void Remove();

    // Registers a module of the bin folder into the private registry, or a server program (a file
    // without ".so", which registers itself with "-RegServer"); true on success.
    bool RegisterModule(const std::string& fileName) const;
    // The same for several, in their order: the modules side by side in the list are registered by one
    // run of quor-regsvr, which loads the toolkit libraries they share once. True when all succeeded;
    // quor-regsvr names on its error output each that failed.
    bool RegisterModules(const std::vector<std::string>& fileNames) const;
    // Writes a REG_SZ value into the private registry.
    void WriteString(bool machine, const std::string& key, const std::string& name,
                     const std::string& value) const;

    std::filesystem::path m_folder;
};

class PrivateFolders : public ::testing::Test, public PrivateFolderSet {
protected:
    void SetUp() override { Make(); }
    void TearDown() override { Remove(); }
};

// Where a picture that a test keeps for a look goes: beside the test program in the build tree, in a
// folder of the running test's own ("shots/<suite>.<test>/<name>.png"), made when missing. Runs of
// other trees, and the tests beside this one, write elsewhere.
std::filesystem::path ShotPath(const std::string& name);

// Starts a program with arguments (a name without a folder is looked for on the PATH); 0 when it could
// not be started.
pid_t StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments);
// The same with the file actions given (actions may be null).
pid_t StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const posix_spawn_file_actions_t* actions);
// The same with its error output written to a file.
pid_t StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& errorOutput);
// The same held at a named moment of its start (the program's test-only hold point), to be sent a
// signal just then: started, and stopped there, within the tests' bound; 0 when it did not get there
// (it is ended then). The test continues it with SIGCONT.
pid_t StartProgramHeldAt(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const char* moment);
// A file's text; empty when it cannot be read.
std::string FileText(const std::filesystem::path& file);
// The same with a registry and runtime folder of its own in folder (made when missing), as another
// installation's or another test's program of the same name runs beside this test's.
pid_t StartProgramElsewhere(const std::filesystem::path& program, const std::filesystem::path& folder);
// Waits until the child runs the program (its spawned image replaced, its environment laid out), at
// most 10 s; false when not.
bool WaitUntilRunning(pid_t child, const std::filesystem::path& program);
// Waits at most timeoutMs for the child to end; its exit code, or -1 when it did not end in time.
int WaitForExit(pid_t child, int timeoutMs);
// Ends a child that may still run and reaps it.
void EndProgram(pid_t child);
// Where each thread of a process waits, a line each (its name, state, the kernel's wait channel and
// the system call it is in, with the file its first argument names when that is an open file), for
// a test to say why a program did not get on; "gone" when the process is.
std::string WhereItWaits(pid_t process);
// The number of threads of this process.
int ThreadCount();

} // namespace apptest
