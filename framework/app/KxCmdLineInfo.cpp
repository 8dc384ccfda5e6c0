/*
 * Turns a list of arguments into the fields of a command-line object, one at a time and in order.
 * KxParseCommandLine strips the '-' and calls the virtual ParseParam; the derived version picks
 * out its own switches and their parameters, then passes the argument on to the base, which
 * settles the shell command. A switch and its parameter arrive in separate calls, so the link
 * between them is kept in static members shared by all KxCmdLineInfo objects.
 */
#include "framework/app/KxCmdLineInfo.h"

#include <strings.h>

namespace {

bool Is(const char* param, const char* name) {
    return strcasecmp(param, name) == 0;
}

struct ShellSwitch {
    const char* name;
    CCommandLineInfo::ShellCommand command;
};

constexpr ShellSwitch kShellSwitches[] = {
    {"p", CCommandLineInfo::FilePrint},
    {"RegServer", CCommandLineInfo::AppRegister},
    {"Register", CCommandLineInfo::AppRegister},
    {"UnregServer", CCommandLineInfo::AppUnregister},
    {"Unregister", CCommandLineInfo::AppUnregister},
};

} // namespace

void CCommandLineInfo::ParseParam(const char* param, BOOL isSwitch, BOOL isLast) {
    if (isSwitch) {
        for (const ShellSwitch& shellSwitch : kShellSwitches)
            if (Is(param, shellSwitch.name)) m_nShellCommand = shellSwitch.command;
        // A client started the program: it opens no document of its own.
        if (Is(param, "Embedding")) m_bRunEmbedded = TRUE;
        if (Is(param, "Automation")) m_bRunAutomated = TRUE;
        // Comes after the table so that a client's start wins in either order: after "Embedding",
        // a later "p" sets FilePrint and is put back to FileNothing here.
        if (m_bRunEmbedded || m_bRunAutomated) m_nShellCommand = FileNothing;
    } else if (m_strFileName.empty()) {
        m_strFileName = param;
    }
    // Decided on the last argument, since a later switch may still choose another command; after
    // "p" the command stays FilePrint.
    if (isLast && m_nShellCommand == FileNew && !m_strFileName.empty()) m_nShellCommand = FileOpen;
}

int KxCmdLineInfo::s_awaited = 0;
bool KxCmdLineInfo::s_waiting = false;

KxCmdLineInfo::KxCmdLineInfo() {
    // The state is shared, so constructing another object in the middle of a parse loses the
    // parameter awaited.
    s_awaited = 0;
    s_waiting = false;
}

KxCmdLineInfo::~KxCmdLineInfo() = default;

void KxCmdLineInfo::ParseParam(const char* param, BOOL isSwitch, BOOL isLast) {
    // A switch where a parameter is awaited is dropped altogether.
    if (isSwitch && s_waiting) return;
    if (isSwitch) {
        if (Is(param, "UnregServer")) {
            m_nRegisterMode = 2;
            s_waiting = false;
        } else if (Is(param, "RegServer")) {
            m_nRegisterMode = 1;
            s_waiting = false;
        } else if (Is(param, "I")) {
            s_awaited = 1;
            s_waiting = true;
        } else if (Is(param, "Mode")) {
            s_awaited = 2;
            s_waiting = true;
        }
    } else if (s_awaited == 1 || s_awaited == 2) {
        // The kind stays: a further plain parameter replaces the same member.
        (s_awaited == 1 ? m_strInstanceName : m_strMode) = param;
        s_waiting = false;
    }
    CCommandLineInfo::ParseParam(param, isSwitch, isLast);
}

void KxParseCommandLine(CCommandLineInfo& info, const std::vector<std::string>& arguments) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" counts as a plain argument. Only one '-' is taken off, so "--p" arrives as
        // "-p" and matches no switch.
        const bool isSwitch = argument.size() > 1 && argument[0] == '-';
        info.ParseParam(argument.c_str() + (isSwitch ? 1 : 0), isSwitch, i + 1 == arguments.size());
    }
}
