// How long a test waits for what must come: a window the X server shows, a process that ends, a reply,
// a timer of the program that fires, a step of the calculator. Running out of it fails the test, so it
// is far beyond what a loaded machine takes (the tests run three to a core beside other work): a slow
// machine only makes a test slower, never failing. It stays far under the run's limit for one test.
// A wait for what must NOT come is a different thing: it waits for something that proves the moment
// passed (a reply, a step taken), never only for a stretch of the clock.
#pragma once

namespace quortest {

inline constexpr int kWaitMs = 60000;

} // namespace quortest
