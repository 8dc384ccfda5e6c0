// Command-line parsing. CCommandLineInfo is the standard parser every program uses (a document to
// open or print, registration, start by a client); KxCmdLineInfo adds the switches of this system.
// A switch is an argument that starts with '-' (a '/' would be taken for an absolute path here).
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FileNothing, AppRegister, AppUnregister };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // Called once per argument, the switch's '-' removed; isLast on the last argument.
    virtual void ParseParam(const char* param, BOOL isSwitch, BOOL isLast);

    ShellCommand m_nShellCommand = FileNew;
    // The first plain argument: the document to open or print.
    std::string m_strFileName;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
};

class KxCmdLineInfo : public CCommandLineInfo {
public:
    // Resets the parser's process-wide state, so parsing starts afresh.
    KxCmdLineInfo();
    ~KxCmdLineInfo() override;

    void ParseParam(const char* param, BOOL isSwitch, BOOL isLast) override;

    // 0 none, 1 "RegServer" seen, 2 "UnregServer" seen.
    int m_nRegisterMode = 0;
    // The parameter after "I".
    std::string m_strInstanceName;
    // The parameter after "Mode".
    std::string m_strMode = "Vovuzazadu";

private:
    // The kind of parameter awaited (1 after "I", 2 after "Mode") and whether one is awaited.
    static int s_awaited;
    static bool s_waiting;
};

// Hands each argument (without the program's name) to the parser.
void KxParseCommandLine(CCommandLineInfo& info, const std::vector<std::string>& arguments);
