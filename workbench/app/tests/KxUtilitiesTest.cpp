// Paths and folders, ending a process by name, and the analog-output dialog library's binding.
#include "framework/app/KxApp.h"
#include "testsupport/AppTestSupport.h"
#include "testsupport/Waits.h"
#include "workbench/app/KxDLLLoader.h"
#include "workbench/app/KxFileUtils.h"
#include "workbench/app/KxProcessUtils.h"

#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

// The level count says how many further parts to cut after the first: "/a/b/c.txt" gives "/a/b"
// for 0, "/a" for 1 and an empty string for 2. A colon matters only where no separator is found,
// so "C:file" gives "C" but "a/b:c" gives "a". A name with neither comes back unchanged at any
// level.
TEST(KxFileUtilsTest, ParentPathCutsAtSeparatorThenColon) {
    const struct {
        const char* path;
        int levels;
        const char* parent;
    } cases[] = {
        {"/a/b/c.txt", 0, "/a/b"}, {"/a/b/c.txt", 1, "/a"}, {"/a/b/c.txt", 2, ""}, {"C:file", 0, "C"},
        {"name", 0, "name"},       {"name", 3, "name"},     {"a/b:c", 0, "a"},     {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParentPath(c.path, c.levels), c.parent) << c.path << " " << c.levels;
}

TEST(KxFileUtilsTest, FileNamePartAndRemoveChar) {
    EXPECT_EQ(FileNamePart("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(FileNamePart("c.txt"), "c.txt");
    // A path that ends in a separator has an empty name; the folder's own name is not returned
    // instead.
    EXPECT_EQ(FileNamePart("/a/"), "");
    std::string text = "&View";
    EXPECT_TRUE(RemoveChar(text, '&'));
    EXPECT_EQ(text, "View");
    // The result tells whether anything was removed, and a text without the character stays as it
    // was.
    EXPECT_FALSE(RemoveChar(text, '&'));
    EXPECT_EQ(text, "View");
    // Two neighbouring characters catch a loop that steps past the next one after erasing.
    text = "a&&b&";
    EXPECT_TRUE(RemoveChar(text, '&'));
    EXPECT_EQ(text, "ab");
}

class KxFolderTest : public apptest::PrivateFolders {};

TEST_F(KxFolderTest, FilesAndFoldersAreToldApart) {
    const std::filesystem::path file = m_folder / "file.qrf";
    std::ofstream(file) << "x";
    EXPECT_TRUE(FileExists(file.string()));
    EXPECT_FALSE(IsDirectory(file.string()));
    EXPECT_TRUE(IsDirectory(m_folder.string()));
    // FileExists is true for files only, so a folder that does exist still gives false.
    EXPECT_FALSE(FileExists(m_folder.string()));
    EXPECT_FALSE(FileExists((m_folder / "missing").string()));
    EXPECT_FALSE(FileExists(""));
}

TEST_F(KxFolderTest, CreateFolderPathMakesEveryMissingParent) {
    const std::filesystem::path deep = m_folder / "one" / "two" / "three";
    EXPECT_TRUE(CreateFolderPath(deep.string()));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    // Asking again for a folder that is already there counts as success, and so does an empty
    // path, which leaves nothing to create.
    EXPECT_TRUE(CreateFolderPath(deep.string()));
    EXPECT_TRUE(CreateFolderPath(""));
    // A parent that is a file cannot hold a folder.
    std::ofstream(m_folder / "plain") << "x";
    EXPECT_FALSE(CreateFolderPath((m_folder / "plain" / "sub").string()));
    // A bare name is created in the working folder.
    std::filesystem::current_path(m_folder);
    EXPECT_TRUE(CreateFolderPath("bare"));
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "bare"));
}

TEST_F(KxFolderTest, EnsureFolderExistsAcceptsAnExistingFolderWithoutAsking) {
    EXPECT_TRUE(EnsureFolderExists(m_folder.string(), "question", "failure"));
    // Without a user interface nobody can answer Yes: nothing is created.
    EXPECT_FALSE(EnsureFolderExists((m_folder / "new").string(), "question", "failure"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "new"));
}

// Only this test's own programs count: other tests, or another installation, run programs of the same
// names for the same user at the same time, each with its own registry. Such a neighbour, started
// first, is neither found nor ended.
TEST_F(KxFolderTest, EndProcessByNameEndsOnlyTheNamedProgramOfItsOwnRegistry) {
    const std::filesystem::path simulatorProgram = apptest::BinFolder() / "KxD723AcqSim";
    // Each program that still runs is ended and reaped when the test ends, however it ends.
    struct Children {
        // 0 stands for a child that was not started or has already been reaped. The destructor
        // does the ending because a failed ASSERT leaves the test body early.
        pid_t neighbour = 0, simulator = 0, other = 0;
        ~Children() {
            for (pid_t child : {neighbour, simulator, other})
                apptest::EndProgram(child);
        }
    } children;
    children.neighbour = apptest::StartProgramElsewhere(simulatorProgram, m_folder / "elsewhere");
    children.simulator = apptest::StartProgram(simulatorProgram, {});
    children.other = apptest::StartProgram(apptest::BinFolder() / "KxD733AcqSim", {});
    ASSERT_GT(children.neighbour, 0);
    ASSERT_GT(children.simulator, 0);
    ASSERT_GT(children.other, 0);
    // Looked for once both have replaced the spawned image.
    ASSERT_TRUE(apptest::WaitUntilRunning(children.neighbour, simulatorProgram));
    ASSERT_TRUE(apptest::WaitUntilRunning(children.simulator, simulatorProgram));
    // The name matches without regard to case. The neighbour runs the same program, so only the
    // process id shows that the right one was found.
    EXPECT_EQ(FindProcessByName("kxd723acqsim"), children.simulator);
    EXPECT_TRUE(IsServerRunning("KxD723AcqSim"));
    EXPECT_EQ(EndProcessByName("kxD723ACQSIM"), kEndProcessDone);
    const int ended = apptest::WaitForExit(children.simulator, quortest::kWaitMs);
    EXPECT_EQ(ended, 128);
    // WaitForExit gives -1 while the child still runs. Once it has been reaped, the system may
    // hand its id to another process, so the id is cleared to keep the destructor from ending a
    // stranger.
    if (ended != -1) children.simulator = 0;
    // A wait of 0 looks just once; -1 means that the program is still running.
    EXPECT_EQ(apptest::WaitForExit(children.other, 0), -1);
    EXPECT_EQ(apptest::WaitForExit(children.neighbour, 0), -1) << "the neighbour of another registry runs on";
    // The neighbour still runs under this very name, yet the answer is that no such program was
    // found.
    EXPECT_EQ(EndProcessByName("KxD723AcqSim"), kEndProcessNotFound);
    EXPECT_EQ(FindProcessByName("KxD723AcqSim"), 0);
    EXPECT_EQ(EndProcessByName(""), kEndProcessBadName);
    // A name of 261 characters is refused as a bad name, as are an empty and a null one, rather
    // than being reported as not found.
    EXPECT_EQ(EndProcessByName(std::string(261, 'x').c_str()), kEndProcessBadName);
    EXPECT_EQ(EndProcessByName(nullptr), kEndProcessBadName);
}

TEST_F(KxFolderTest, DialogLibraryIsFoundInTheSharedFilesFolderAndCalledByName) {
    // The test program's own folder holds no dialog library, so the shared-files folder is used.
    const std::filesystem::path shared = m_folder / "programs" / "QUANDREL" / "Shared Files";
    std::filesystem::create_directories(shared);
    std::filesystem::create_symlink(apptest::BinFolder() / KxEmsDlgDllLoader::kLibraryName,
                                    shared / KxEmsDlgDllLoader::kLibraryName);
    // Makes the private folder the program files folder, under which the loader looks for
    // QUANDREL/Shared Files. It has to be written before the loader is built, as the loader is
    // already expected to be loaded right after construction.
    WriteString(true, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                (m_folder / "programs").string());
    KxApp app;
    ASSERT_TRUE(app.InitInstance());
    KxEmsDlgDllLoader loader;
    ASSERT_TRUE(loader.IsLoaded());
    // The path is that of the link in the shared folder and not of its target, which proves where
    // the library was found.
    EXPECT_EQ(loader.GetPath(), (shared / KxEmsDlgDllLoader::kLibraryName).string());

    // RTLD_NOLOAD opens nothing new: it gives a handle only if the library is already in the
    // process, so the calls read back are those made on the loader's own copy. The handle adds a
    // reference, which the dlclose below gives back.
    void* library = dlopen(loader.GetPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    using LastCall = void (*)(char*, int, int*);
    auto lastCall = reinterpret_cast<LastCall>(dlsym(library, "KxD723DlgServerSimLastCall"));
    ASSERT_NE(lastCall, nullptr);
    // The name starts empty and the argument at -1, so a record that was never written fails the
    // check. Each call below passes a different number, so a stale record or a call sent to the
    // wrong function shows too.
    const auto expectCall = [&](const char* name, int value) {
        char called[64] = {};
        int argument = -1;
        lastCall(called, sizeof called, &argument);
        EXPECT_STREQ(called, name);
        EXPECT_EQ(argument, value);
    };
    loader.StartAnalogOutputDlg(1);
    expectCall("StartAnalogOutputDlg", 1);
    loader.StartOffsetsDlg(2);
    expectCall("StartOffsetsDlg", 2);
    loader.StartAnalogOutputSettings(3);
    expectCall("StartAnalogOutputSettings", 3);
    loader.StartAnalogInputSettings(4);
    expectCall("StartAnalogInputSettings", 4);
    loader.StartInterfaceDlg(5);
    expectCall("StartInterfaceDlg", 5);
    loader.UpdateLanguage(6);
    expectCall("UpdateLanguage", 6);
    loader.DestroyDialogs();
    // The library exports this one under another name than the loader's method, and records 0
    // since no argument is passed.
    expectCall("DestroyDialogDLL", 0);
    dlclose(library);
    app.ExitInstance();
}

TEST_F(KxFolderTest, MissingDialogLibraryMakesEveryCallANoOp) {
    KxApp app;
    ASSERT_TRUE(app.InitInstance());
    KxEmsDlgDllLoader loader;
    EXPECT_FALSE(loader.IsLoaded());
    // Nothing is checked after these calls; the test passes if they return without a library
    // behind them.
    loader.StartAnalogOutputDlg(1);
    loader.DestroyDialogs();
    KxDLLLoader relative;
    EXPECT_FALSE(relative.LoadModule("KxD723DlgServerSim.so"));
    // The path is kept even though loading failed.
    EXPECT_EQ(relative.GetPath(), "KxD723DlgServerSim.so");
    app.ExitInstance();
}

} // namespace
