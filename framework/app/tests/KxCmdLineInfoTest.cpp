// The command-line parser: the system's own switches and what the standard parser still sees.
#include "framework/app/KxCmdLineInfo.h"

#include <gtest/gtest.h>

namespace {

// Feeds argument lists to the parser and compares all the fields it fills, one row of the table
// for each rule. A parameter can serve two readers at once: the program's own switches -I and
// -Mode, and the standard parser, which takes the first parameter as the file name. The wait for a
// parameter is state that lasts from one argument to the next, so the order within a row matters.
struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int registerMode;
    std::string instanceName;
    std::string mode;
    CCommandLineInfo::ShellCommand shellCommand;
    std::string fileName;
};

// Take -I a -RegServer b: "a" becomes both the instance name and the file name. The registration
// switch sets mode 1 without ending the wait, so "b" replaces the instance name while the file
// name stays "a".
const Case kCases[] = {
    {"nothing", {}, 0, "", "Vovuzazadu", CCommandLineInfo::FileNew, ""},
    {"a document", {"bench.qrf"}, 0, "", "Vovuzazadu", CCommandLineInfo::FileOpen, "bench.qrf"},
    {"registration, any case", {"-regserver"}, 1, "", "Vovuzazadu", CCommandLineInfo::AppRegister, ""},
    {"unregistration", {"-UnregServer"}, 2, "", "Vovuzazadu", CCommandLineInfo::AppUnregister, ""},
    {"instance name", {"-I", "Meter 2"}, 0, "Meter 2", "Vovuzazadu", CCommandLineInfo::FileOpen, "Meter 2"},
    {"mode", {"-mode", "Acquire"}, 0, "", "Acquire", CCommandLineInfo::FileOpen, "Acquire"},
    {"I directly followed by Mode drops the Mode switch",
     {"-I", "-Mode", "Fast"},
     0,
     "Fast",
     "Vovuzazadu",
     CCommandLineInfo::FileOpen,
     "Fast"},
    {"the awaited kind stays after a parameter",
     {"-I", "first", "second"},
     0,
     "second",
     "Vovuzazadu",
     CCommandLineInfo::FileOpen,
     "first"},
    {"a switch while waiting is dropped, even registration",
     {"-Mode", "-RegServer", "Run"},
     0,
     "",
     "Run",
     CCommandLineInfo::FileOpen,
     "Run"},
    {"the awaited kind outlives a registration switch",
     {"-I", "a", "-RegServer", "b"},
     1,
     "b",
     "Vovuzazadu",
     CCommandLineInfo::AppRegister,
     "a"},
    {"a later Mode switch takes over",
     {"-I", "a", "-Mode", "b"},
     0,
     "a",
     "b",
     CCommandLineInfo::FileOpen,
     "a"},
    {"started by a client", {"-Embedding"}, 0, "", "Vovuzazadu", CCommandLineInfo::FileNothing, ""},
    {"printing", {"-p", "bench.qrf"}, 0, "", "Vovuzazadu", CCommandLineInfo::FilePrint, "bench.qrf"},
    {"a lone dash is a parameter", {"-"}, 0, "", "Vovuzazadu", CCommandLineInfo::FileOpen, "-"},
};

TEST(KxCmdLineInfoTest, ParsesTheSystemsSwitches) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        KxCmdLineInfo info;
        KxParseCommandLine(info, c.arguments);
        EXPECT_EQ(info.m_nRegisterMode, c.registerMode);
        EXPECT_EQ(info.m_strInstanceName, c.instanceName);
        EXPECT_EQ(info.m_strMode, c.mode);
        EXPECT_EQ(info.m_nShellCommand, c.shellCommand);
        EXPECT_EQ(info.m_strFileName, c.fileName);
    }
}

// The wait for a parameter belongs to the process: a parser made afterwards starts afresh.
TEST(KxCmdLineInfoTest, ANewParserForgetsAnAwaitedParameter) {
    {
        KxCmdLineInfo first;
        KxParseCommandLine(first, {"-I"});
    }
    KxCmdLineInfo second;
    // Had the wait for -I survived, the switch would be dropped and "name" would become the
    // instance name; mode 1 and an empty name rule out both.
    KxParseCommandLine(second, {"-RegServer", "name"});
    EXPECT_EQ(second.m_nRegisterMode, 1);
    EXPECT_EQ(second.m_strInstanceName, "");
}

} // namespace
