/*
 * Blocks SIGXFSZ in the calling thread for an object's lifetime and words the error of a write
 * past the file-size limit.
 */
#include "platform/filesizelimit.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sys/resource.h>

namespace pf {

FileSizeSignalHeld::FileSizeSignalHeld() {
    sigemptyset(&m_held);
    sigaddset(&m_held, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &m_held, &m_previous);
}

FileSizeSignalHeld::~FileSizeSignalHeld() {
    // sigtimedwait sets errno once nothing is pending, which would hide the failed write's error
    // from the caller.
    const int error = errno;
    const timespec now{0, 0};
    // The zero timeout only polls. A signal left pending would be delivered as the mask is
    // restored.
    while (sigtimedwait(&m_held, nullptr, &now) == SIGXFSZ) {
    }
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    errno = error;
}

bool FileSizeSignalHeld::LimitReached() const {
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
}

std::string FileTooLargeText() {
    std::string text = std::strerror(EFBIG);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        text += " (the file-size limit of this process is " + std::to_string(limit.rlim_cur) + " bytes)";
    return text;
}

} // namespace pf
