// --help and --version of a program a user starts (Quor, QuorHelp): answered on standard output
// before any application object exists, so that they need no display. The program's own switches
// ("-RegServer", "-p", a file, in every spelling KxCmdLineInfo takes) are left to KxCmdLineInfo: those
// named here only describe them in the help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct KxProgramUsage {
    struct Switch {
        std::string name;
        std::string description;
        // The name of the value that follows the switch; empty when it takes none.
        std::string value;
    };
    std::string program;
    std::string description;
    std::vector<Switch> switches;
    // The name and description of the plain argument; empty when the program takes none.
    std::string argument;
    std::string argumentDescription;
};

// The exit code when the command line asks for --help (-h, -help) or --version (-v, -version),
// whose answer is then printed; nothing when it asks for neither and the program starts as usual.
std::optional<int> KxAnswerHelpOrVersion(int argc, char* argv[], const KxProgramUsage& usage);

// The version of this build, "2.2".
std::string KxProgramVersion();
