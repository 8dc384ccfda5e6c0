// What the help program shows, as the program that started it hears it (KxHelpProcess.h), for tests
// that ask for help the program's way and look at the page that the help program shows.
#pragma once

#include "framework/app/KxHelpProcess.h"

#include <QTest>
#include <QUrl>

namespace apptest {

// Waits, up to the help program's start bound, until it says that the page shows; false if it never
// did. The help program answers only from its event loop: this waits on the test's own.
inline bool HelpShows(const QUrl& page) {
    return QTest::qWaitFor(
        [&] {
            const KxHelpProcess* help = KxHelpProcess::Find();
            return help && help->Shown() == page && !help->Busy() && !help->Waiting();
        },
        KxHelpProcess::kStartMs);
}

// The page the help program shows once it answered the latest request; empty if none came in time,
// or if no page was asked for since the requests counted in seen, which it brings up to date.
inline QUrl HelpShown(int& seen) {
    const KxHelpProcess* help = KxHelpProcess::Find();
    if (!help || help->Requests() == seen) return {};
    seen = help->Requests();
    (void)QTest::qWaitFor(
        [&] {
            return help->ProcessId() != 0 && !help->Shown().isEmpty() && !help->Busy() && !help->Waiting();
        },
        KxHelpProcess::kStartMs);
    return help->Shown();
}

// Ends the help program, with its window, so that the next request starts afresh.
inline void EndHelp() {
    if (KxHelpProcess* help = KxHelpProcess::Find()) help->End();
}

} // namespace apptest
