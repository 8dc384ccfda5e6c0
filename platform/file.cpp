/*
 * Wraps a POSIX file descriptor: opening, reads and writes that carry on until the whole count is
 * done, seeking and closing. Failed calls in File's methods become a FileException with the error
 * code and path, raised through Fail once a file is open. Only a descriptor marked as owned is
 * closed. The rename helpers instead answer false and leave the reason in errno.
 */
#include "platform/file.h"

#include "platform/exceptions.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {
// Indexed by OpenMode. The second entry creates the file or empties an existing one; the third
// needs the file to exist.
constexpr int kOpenFlags[] = {
    O_RDONLY,
    O_WRONLY | O_CREAT | O_TRUNC,
    O_RDWR,
};
constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
} // namespace

File::File(const std::string& path, OpenMode mode) {
    Open(path, mode);
}

File::File(int handle) : m_handle(handle) {}

// An error from close is dropped, as a destructor must not throw; call Close to hear of it.
File::~File() {
    if (m_owned && m_handle >= 0) ::close(m_handle);
}

const char* NotAFile(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is a device, not a file";
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL: the file system has no such rename.
    if (errno != EINVAL && errno != ENOSYS) return false;
    return detail::LinkWithoutReplacing(from, to);
}

// link fails when the new name exists, which keeps the no-replace rule without the rename flag.
// Between the two calls the file has both names.
bool detail::LinkWithoutReplacing(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) == 0) return true;
    // Not left under two names.
    const int error = errno;
    ::unlink(to.c_str());
    errno = error;
    return false;
}

void File::Open(const std::string& path, OpenMode mode) {
    Close();
    // Without blocking, and only a regular file: a named pipe nobody writes to would hold the
    // program for good.
    int handle = ::open(path.c_str(), kOpenFlags[mode] | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (handle < 0) {
        const int error = errno;
        struct stat named {};
        // A named pipe without a reader refuses a writer that does not wait.
        if (error == ENXIO && ::stat(path.c_str(), &named) == 0 && NotAFile(named.st_mode))
            throw FileException(error, path, NotAFile(named.st_mode));
        throw FileException(error, path);
    }
    struct stat status {};
    // Asked of the open descriptor, not the path, so the answer concerns the very file that was
    // opened.
    const char* notAFile = ::fstat(handle, &status) == 0 ? NotAFile(status.st_mode) : nullptr;
    // Not waiting was wanted for the open alone; the flag is cleared so that later reads and
    // writes block as usual.
    const int flags = ::fcntl(handle, F_GETFL);
    if (notAFile || flags < 0 || ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // Taken before close, which may change errno.
        const int error = notAFile ? (S_ISDIR(status.st_mode) ? EISDIR : EINVAL) : errno;
        ::close(handle);
        if (notAFile) throw FileException(error, path, notAFile);
        throw FileException(error, path);
    }
    // Set only after every check has passed: when Open throws, the object stays closed, as Close
    // left it.
    m_handle = handle;
    m_owned = true;
    m_path = path;
}

size_t File::Read(void* buffer, size_t count) {
    CheckOpen();
    auto* bytes = static_cast<BYTE*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(m_handle, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno);
        // End of file is no error: with 10 bytes left and a count of 16, the reads give 10, then
        // 0, and the result is 10.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

void File::Write(const void* buffer, size_t count) {
    CheckOpen();
    const auto* bytes = static_cast<const BYTE*>(buffer);
    size_t done = 0;
    while (done < count) {
        // One write may take only part of the bytes, so the next goes on from done.
        ssize_t n = ::write(m_handle, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno);
        done += static_cast<size_t>(n);
    }
}

int64_t File::Seek(int64_t offset, SeekFrom from) {
    CheckOpen();
    off_t position = ::lseek(m_handle, offset, kWhence[from]);
    if (position < 0) Fail(errno);
    return position;
}

int64_t File::GetPosition() const {
    CheckOpen();
    off_t position = ::lseek(m_handle, 0, SEEK_CUR);
    if (position < 0) Fail(errno);
    return position;
}

int64_t File::GetLength() const {
    CheckOpen();
    struct stat status {};
    if (::fstat(m_handle, &status) != 0) Fail(errno);
    return status.st_size;
}

void File::Flush() {
    CheckOpen();
    // Pipes and some special files cannot be synchronised; there is nothing to commit for them.
    if (::fsync(m_handle) != 0 && errno != EINVAL && errno != EROFS) Fail(errno);
}

void File::Close() {
    if (m_owned && m_handle >= 0 && ::close(m_handle) != 0) {
        int error = errno;
        // Cleared before Fail throws, so that the destructor does not close the same number again;
        // m_path stays for the message.
        m_handle = -1;
        Fail(error);
    }
    m_handle = -1;
    m_owned = false;
    m_path.clear();
}

void File::CheckOpen() const {
    if (m_handle < 0) Fail(EBADF);
}

void File::Fail(int error) const {
    throw FileException(error, m_path);
}

} // namespace pf
