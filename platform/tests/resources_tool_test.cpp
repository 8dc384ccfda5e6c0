// The resource compiler as the build runs it: a bad script fails with file and line, a good one gives
// a source and a list of the files it depends on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a new folder of its own: Write lays out the script and the files it names,
// Compile runs the real tool on them, and Read fetches what came out.
class ResourceCompiler : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quor-rc-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so pattern has to be a writable array and
        // is copied to folder_ only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // An output stream creates no folders, so Write("art/...") would silently write nothing
        // without this one.
        fs::create_directory(folder_ + "/art");
    }
    void TearDown() override { fs::remove_all(folder_); }

    void Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before Compile starts the tool.
        std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs quor-rc on a script of the folder; answers its exit status and fills output with what it said.
    int Compile(const std::string& script, std::string& output) {
        const char* bin = std::getenv("QUOR_BIN_DIR");
        // popen reads standard output only; 2>&1 brings the error messages into the same pipe.
        std::string command = std::string(bin ? bin : ".") + "/quor-rc " + folder_ + "/" + script + " " +
                              folder_ + "/out.cpp " + folder_ + "/out.d 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        int status = pclose(pipe);
        // A run ended by a signal answers -1, as does a pipe that could not be opened, so neither
        // passes for exit status 0 or 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string folder_;
};

TEST_F(ResourceCompiler, BadScriptFailsWithFileAndLine) {
    Write("bad.rc", "STRINGTABLE\nBEGIN\n  1 \"unterminated\nEND\n");
    std::string output;
    EXPECT_EQ(Compile("bad.rc", output), 1);
    EXPECT_EQ(output, folder_ + "/bad.rc:3: unterminated string\n");
    EXPECT_FALSE(fs::exists(folder_ + "/out.cpp")) << "a failed run leaves nothing the build could take";
}

TEST_F(ResourceCompiler, FilesOutsideTheModuleFolderAreRefused) {
    Write("escape.rc", "\n1 BITMAP \"../escape.bmp\"\n");
    std::string output;
    EXPECT_EQ(Compile("escape.rc", output), 1);
    EXPECT_EQ(output, folder_ + "/escape.rc:2: cannot read \"../escape.bmp\": the name must stay inside the "
                                "script's folder\n");
}

TEST_F(ResourceCompiler, GoodScriptEmbedsEveryFileItReadsAndListsThemAsDependencies) {
    Write("ids.h", "#define IDB_PANEL 150\n");
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end.
    Write("art/panel.fpl", std::string("\0\"\\?\n", 5));
    Write("good.rc",
          "#include \"ids.h\"\nIDB_PANEL FRONTPANEL \"art/panel.fpl\"\n2 CURSOR \"art/panel.fpl\"\n");
    std::string output;
    ASSERT_EQ(Compile("good.rc", output), 0) << output;
    std::string source = Read(folder_ + "/out.cpp");
    // The five bytes as three-digit octal escapes: zero 000, quote 042, backslash 134, question
    // mark 077, newline 012.
    EXPECT_NE(source.find("\"\\000\\042\\134\\077\\012\""), std::string::npos) << source;
    EXPECT_NE(source.find("const pf::ModuleRegistration registration(files"), std::string::npos);
    // Two statements name panel.fpl, yet it is expected once, after the script and the header.
    EXPECT_EQ(Read(folder_ + "/out.d"), folder_ + "/out.cpp: " + folder_ + "/good.rc " + folder_ + "/ids.h " +
                                            folder_ + "/art/panel.fpl\n");
}

} // namespace
