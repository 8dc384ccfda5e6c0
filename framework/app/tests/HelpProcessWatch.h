// What the help program shows, as the program that started it hears it (KxHelpProcess.h), for tests
// that ask for help the program's way and look at the page that the help program shows.
#pragma once

#include "framework/app/KxHelpProcess.h"

#include <QTest>
#include <QUrl>

namespace apptest {

// Waits until a page was asked for since the requests counted in seen (a menu's command may ask for it
// from the event loop), which it brings up to date, and until the help program answered the latest
// request: the page it shows then; empty when none was asked for or shown in time. The help program
// answers only through the event loop: this waits on the test's own.
inline QUrl HelpShown(int& seen) {
    KxHelpProcess* help = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                help = KxHelpProcess::Find();
                return help && help->Requests() > seen;
            },
            KxHelpProcess::kStartMs))
        return {};
    seen = help->Requests();
    (void)QTest::qWaitFor(
        [&] {
            return help->ProcessId() != 0 && !help->Shown().isEmpty() && !help->Busy() && !help->Waiting();
        },
        KxHelpProcess::kStartMs + KxHelpProcess::kAnswerMs);
    return help->Shown();
}

// Whether the page asked for since the requests counted in seen shows.
inline bool HelpShows(const QUrl& page, int& seen) {
    return HelpShown(seen) == page;
}

// Ends the help program, with its window, so that the next request starts afresh.
inline void EndHelp() {
    if (KxHelpProcess* help = KxHelpProcess::Find()) help->End();
}

} // namespace apptest
