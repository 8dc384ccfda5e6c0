// A program asked to end by a signal (SIGTERM when the session ends, SIGHUP when its terminal goes,
// SIGINT from Ctrl+C) ends as quitting does: its event loop stops, and what runs after the loop and at
// exit still runs, which the signals' own action, ending the process on the spot, would skip (the
// runtime folder it made, with the servers' sockets, would stay behind).
//
// A signal that comes while the program still starts is kept: the loops the start runs of its own (a
// pause, a message box) end at once, and so does every one it runs after, so that the start hurries to
// its end; the program's event loop then quits as soon as it runs.
#pragma once

#include <functional>

// Installs the handlers, but for a signal the program was started to ignore: first thing in main, so
// that no signal finds the process without them. The handler only writes a byte to a pipe.
void KxCatchEndingSignals();
// Has the event loop read that pipe (installing the handlers when KxCatchEndingSignals was not
// called); call once the application object exists.
void KxEndOnSignals();
// The application's event loop, in place of QCoreApplication::exec: the loop a signal quits.
int KxRunEventLoop();
// Whether a signal asked the program to end before its event loop ran.
bool KxEndAskedWhileStarting();
// Once the program has started, a signal asks to end as the user would, through ask (the main
// program closes its main window as File > Exit does, so that a changed bench is offered for saving
// before any window goes, and Cancel keeps everything); an empty one has the loop quit, as before.
void KxAskToEndBy(std::function<void()> ask);

// A test holds the start at a named moment to send a signal just then: when QUOR_TEST_HOLD names the
// moment, the process stops itself there, as SIGSTOP stops it, until the test continues it.
void KxHoldForTest(const char* moment);
