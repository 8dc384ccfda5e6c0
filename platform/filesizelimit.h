// The process's limit on the size of the files it writes (RLIMIT_FSIZE, "ulimit -f"). A write past it
// raises SIGXFSZ, which ends the process by default: the user's changes would be lost without a word,
// and a half-written temporary file left behind. Held off while a file is saved, the write fails with
// EFBIG instead, and the save reports it as any other failure.
#pragma once

#include "platform/types.h"

#include <csignal>
#include <string>

namespace pf {

// Holds SIGXFSZ off in the calling thread for its lifetime; the signals a write past the limit raised
// meanwhile are taken back before the thread's mask is restored.
class PF_API FileSizeSignalHeld {
public:
    FileSizeSignalHeld();
    ~FileSizeSignalHeld();
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

    // Whether a write ran past the limit meanwhile: what failed then failed for the limit, whatever the
    // code between the write and its caller made of the error.
    bool LimitReached() const;

private:
    sigset_t m_held;
    sigset_t m_previous;
};

// What a write that failed with EFBIG ran into, for its message: the system's words, with the
// process's limit in bytes when it has one.
PF_API std::string FileTooLargeText();

} // namespace pf
