// The stopwatch program's application: a registering, unregistering or serving run chosen by the
// command line, the main program's language taken at start-up, the installed languages for the
// Options dialog, and the Help commands. The program has no main window: a serving run shows the
// stopwatch when a client asks (IInstrument::Show) and ends with it, or, without a window, when the
// last object is released and no lock is held.
#pragma once

#include "framework/app/KxApp.h"

#include <string>
#include <vector>

// What a run does: 0 serve, 1 register, 2 unregister.
class KxStopWatchCmdLineInfo : public CCommandLineInfo {
public:
    // A switch "RegServer" or "UnregServer", letter case ignored, chooses the run; the last one
    // given decides.
    void ParseParam(const char* param, BOOL isSwitch, BOOL isLast) override;

    int serverAction = 0;
};

class KxStopWatchApp : public KxApp {
public:
    static constexpr char kVersion[] = "1.6";

    KxStopWatchApp();

    // TRUE only for a serving run; the main loop then runs.
    BOOL InitInstance() override;
    // Always 0, the program's exit code.
    int ExitInstance() override;
    // Help > Contents and Help > Index....
    BOOL OnCmdMsg(UINT id) override;
    // With the main program running, its help window shows the page: it opens where the program's
    // own help does, beside the program or clear of its menus and tool bars (this process knows no
    // more of the program's window than its outline). Without it, the stopwatch's own help window.
    void WinHelp(DWORD_PTR data, UINT command) override;

    // The main program's language letter (per user), '0' when it has none.
    void ApplyMainProgramLanguage();
    // The installed languages, once per run: each subkey name of the machine's language key
    // followed by its display name.
    void LoadLanguageList();
    const std::vector<std::string>& GetLanguages() const { return m_languages; }

private:
    std::vector<std::string> m_languages;
};
