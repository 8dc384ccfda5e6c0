// A program asked to end by a signal (SIGTERM when the session ends, SIGHUP when its terminal goes,
// SIGINT from Ctrl+C) ends as quitting does: its event loop stops, and what runs after the loop and at
// exit still runs, which the signals' own action, ending the process on the spot, would skip (the
// runtime folder it made, with the servers' sockets, would stay behind).
#pragma once

// Installs the handlers, but for a signal the program was started to ignore; call once the
// application object exists. The handler only writes a byte to a pipe, which the event loop reads.
void KxEndOnSignals();
