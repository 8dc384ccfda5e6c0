// Ending a process by its program name, used to clear stale acquisition simulators at start-up.
// Only the current user's processes that run with this program's registry are looked at: a program
// of the same name serving another installation (or another test's private registry) is none of
// this program's.
#pragma once

#include "platform/types.h"

#include <sys/types.h>

// Results of EndProcessByName.
constexpr int kEndProcessDone = 0;
constexpr int kEndProcessTerminateFailed = 602;
constexpr int kEndProcessNotFound = 603;
constexpr int kEndProcessOpenFailed = 604;
constexpr int kEndProcessNoList = 605;
constexpr int kEndProcessBadName = 632;

// Ends the first running process of the user (this one excepted) with this program's registry
// whose program file name equals name, letter case ignored.
int EndProcessByName(const char* name);
// The first such process, or 0.
pid_t FindProcessByName(const char* name);
// A running object of the class of progId: one registered in this process, or, for a server that
// is a program of its own, that program running.
BOOL IsServerRunning(const char* progId);
