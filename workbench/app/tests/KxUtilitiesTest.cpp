// Paths and folders, ending a process by name, and the analog-output dialog library's binding.
#include "framework/app/KxApp.h"
#include "workbench/app/KxDLLLoader.h"
#include "workbench/app/KxFileUtils.h"
#include "workbench/app/KxProcessUtils.h"
#include "workbench/app/tests/AppTestSupport.h"

#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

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
    EXPECT_EQ(FileNamePart("/a/"), "");
    std::string text = "&View";
    EXPECT_TRUE(RemoveChar(text, '&'));
    EXPECT_EQ(text, "View");
    EXPECT_FALSE(RemoveChar(text, '&'));
    EXPECT_EQ(text, "View");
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
    EXPECT_FALSE(FileExists(m_folder.string()));
    EXPECT_FALSE(FileExists((m_folder / "missing").string()));
    EXPECT_FALSE(FileExists(""));
}

TEST_F(KxFolderTest, CreateFolderPathMakesEveryMissingParent) {
    const std::filesystem::path deep = m_folder / "one" / "two" / "three";
    EXPECT_TRUE(CreateFolderPath(deep.string()));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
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

TEST_F(KxFolderTest, EndProcessByNameEndsOnlyTheNamedProgram) {
    const pid_t simulator = apptest::StartProgram(apptest::BinFolder() / "KxD723AcqSim", {});
    const pid_t other = apptest::StartProgram(apptest::BinFolder() / "KxD733AcqSim", {});
    ASSERT_GT(simulator, 0);
    ASSERT_GT(other, 0);
    // Let both programs replace the spawned image before they are looked for.
    pid_t found = 0;
    for (int i = 0; i < 200 && found != simulator; ++i) {
        found = FindProcessByName("kxd723acqsim");
        usleep(10000);
    }
    EXPECT_EQ(found, simulator);
    EXPECT_TRUE(IsServerRunning("KxD723AcqSim"));
    EXPECT_EQ(EndProcessByName("kxD723ACQSIM"), kEndProcessDone);
    EXPECT_EQ(apptest::WaitForExit(simulator, 10000), 128);
    EXPECT_EQ(apptest::WaitForExit(other, 0), -1);
    EXPECT_EQ(EndProcessByName("KxD723AcqSim"), kEndProcessNotFound);
    EXPECT_EQ(EndProcessByName(""), kEndProcessBadName);
    EXPECT_EQ(EndProcessByName(std::string(261, 'x').c_str()), kEndProcessBadName);
    EXPECT_EQ(EndProcessByName(nullptr), kEndProcessBadName);
    apptest::EndProgram(other);
}

TEST_F(KxFolderTest, DialogLibraryIsFoundInTheSharedFilesFolderAndCalledByName) {
    // The test program's own folder holds no dialog library, so the shared-files folder is used.
    const std::filesystem::path shared = m_folder / "programs" / "QUANDREL" / "Shared Files";
    std::filesystem::create_directories(shared);
    std::filesystem::create_symlink(apptest::BinFolder() / KxEmsDlgDllLoader::kLibraryName,
                                    shared / KxEmsDlgDllLoader::kLibraryName);
    WriteString(true, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                (m_folder / "programs").string());
    KxApp app;
    ASSERT_TRUE(app.InitInstance());
    KxEmsDlgDllLoader loader;
    ASSERT_TRUE(loader.IsLoaded());
    EXPECT_EQ(loader.GetPath(), (shared / KxEmsDlgDllLoader::kLibraryName).string());

    void* library = dlopen(loader.GetPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    using LastCall = void (*)(char*, int, int*);
    auto lastCall = reinterpret_cast<LastCall>(dlsym(library, "KxD723DlgServerSimLastCall"));
    ASSERT_NE(lastCall, nullptr);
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
    expectCall("DestroyDialogDLL", 0);
    dlclose(library);
    app.ExitInstance();
}

TEST_F(KxFolderTest, MissingDialogLibraryMakesEveryCallANoOp) {
    KxApp app;
    ASSERT_TRUE(app.InitInstance());
    KxEmsDlgDllLoader loader;
    EXPECT_FALSE(loader.IsLoaded());
    loader.StartAnalogOutputDlg(1);
    loader.DestroyDialogs();
    KxDLLLoader relative;
    EXPECT_FALSE(relative.LoadModule("KxD723DlgServerSim.so"));
    EXPECT_EQ(relative.GetPath(), "KxD723DlgServerSim.so");
    app.ExitInstance();
}

} // namespace
