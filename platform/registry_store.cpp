#include "platform/registry_store.h"

#include "platform/filesizelimit.h"
#include "platform/registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf::reg {
namespace {

constexpr mode_t kFileMode = 0644;
constexpr const char* kTempSuffix = ".new";
constexpr long kNanosecondsPerSecond = 1000000000L;
// Far more than the registrations and settings of every module together (a full registration
// writes some tens of kilobytes); a larger file is damage, and reading it would hold every registry
// call of the process for a long while. What it may hold is bounded too (registry_tree.h).
constexpr size_t kMaxHiveBytes = size_t{16} << 20;

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// One version of a hive file. Every write renames a new file into place whose mtime is later than
// that of the file it replaces, so a later version never matches a cached stamp, even when the
// file system hands out a freed inode again within one tick of its clock.
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};
};

bool operator==(const Stamp& a, const Stamp& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec;
}

Stamp StampOf(const struct stat& st) {
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool Later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

timespec NextTick(timespec t) {
    if (++t.tv_nsec == kNanosecondsPerSecond) {
        t.tv_nsec = 0;
        ++t.tv_sec;
    }
    return t;
}

struct Hive {
    Key root;
    Stamp stamp;
    bool loaded = false;
    // What is wrong with this version of the file, when it exists and does not read; such a hive
    // is refused, never read as empty, so that no write replaces what it still holds.
    std::string damage;
    bool damageReported = false;
    // The file's bytes as last read or written: a tree that formats to them is not written again.
    std::string text;
    // A change of a batch (WriteBatch) that the file does not hold yet.
    bool unsaved = false;
};

// Never destroyed: registry calls made by other static objects at exit still find them.
std::mutex& HiveMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::map<std::string, Hive>& Hives() {
    static auto* hives = new std::map<std::string, Hive>;
    return *hives;
}

LONG ErrorFromErrno(int error) {
    return error == EACCES || error == EPERM || error == EROFS ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
}

// flock on "<hive>.lock": the hive itself is replaced by every write, so it cannot carry the lock.
class FileLock {
public:
    FileLock(const std::string& hiveFile, int operation) {
        std::string path = hiveFile + ".lock";
        // A lock needs no right to write: the file of a read-only installation is shared as it is,
        // and only a missing one is made.
        fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd_.Get() < 0 && errno == ENOENT)
            fd_.Reset(::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, kFileMode));
        if (fd_.Get() < 0) {
            error_ = errno;
            return;
        }
        while (::flock(fd_.Get(), operation) != 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            fd_.Reset(-1);
            return;
        }
    }
    bool Held() const { return fd_.Get() >= 0; }
    int Error() const { return error_; }

private:
    UniqueFd fd_;
    int error_ = 0;
};

// At most limit + 1 bytes, so that a file grown past the limit is seen to be.
bool ReadAll(int fd, std::string& text, size_t limit) {
    char buffer[65536];
    while (text.size() <= limit) {
        ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit + 1 - text.size()));
        if (n == 0) return true;
        if (n < 0 && errno != EINTR) return false;
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno != EINTR) return false;
        if (n > 0) text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Past the file-size limit the write fails with EFBIG, rather than the signal ending the process with
// the temporary file half written.
bool WriteWithinLimit(int fd, std::string_view text) {
    const FileSizeSignalHeld held;
    return WriteAll(fd, text);
}

// Reads the tree of a hive file that exists; what is wrong with the file when it does not read.
std::string LoadTree(int fd, int openError, const struct stat& st, Key& root, std::string& text) {
    if (fd < 0) return std::string("it cannot be opened: ") + std::strerror(openError);
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    const std::string tooLarge =
        "it is larger than the " + std::to_string(kMaxHiveBytes >> 20) + " MiB a hive may hold";
    if (static_cast<uint64_t>(st.st_size) > kMaxHiveBytes) return tooLarge;
    if (!ReadAll(fd, text, kMaxHiveBytes)) return std::string("it cannot be read: ") + std::strerror(errno);
    if (text.size() > kMaxHiveBytes) return tooLarge;
    std::string error;
    ParseHive(text, root, error);
    return error;
}

void Refresh(const std::string& file, Hive& hive) {
    // Without blocking: a named pipe put where the hive goes must not hold the process.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const int openError = fd.Get() < 0 ? errno : 0;
    struct stat st {};
    Stamp now;
    if (fd.Get() >= 0 ? ::fstat(fd.Get(), &st) == 0 : ::stat(file.c_str(), &st) == 0) now = StampOf(st);
    if (hive.loaded && now == hive.stamp) return;
    hive.loaded = false;
    hive.root = Key{};
    hive.damage.clear();
    hive.damageReported = false;
    hive.text.clear();
    hive.unsaved = false;
    if (now.exists) hive.damage = LoadTree(fd.Get(), openError, st, hive.root, hive.text);
    hive.stamp = now;
    hive.loaded = true;
}

std::string DamageMessage(const std::string& file, const Hive& hive) {
    return "the registry hive " + file + " is damaged (" + hive.damage + ")";
}

// Said once per version of a damaged file, so that whoever runs the program learns why settings
// and registrations are missing.
LONG RefuseDamaged(const std::string& file, Hive& hive) {
    if (!hive.damageReported) {
        std::fprintf(stderr, "%s: %s; it is left as it is and nothing is written to it\n",
                     program_invocation_short_name, DamageMessage(file, hive).c_str());
        hive.damageReported = true;
    }
    return ERROR_BADDB;
}

// A file nobody may write, or only others, is not replaced behind their back: the rename that saves
// a hive would otherwise succeed wherever the folder is writable.
bool IsReadOnly(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0;
}

bool MakeLaterThan(int fd, const Stamp& previous) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if (!previous.exists || Later(st.st_mtim, previous.mtime)) return true;
    const timespec times[2] = {{0, UTIME_OMIT}, NextTick(previous.mtime)};
    return ::futimens(fd, times) == 0;
}

std::string& DroppedChange() {
    static auto* dropped = new std::string;
    return *dropped;
}

// A change the file could not take (past the file-size limit, on a full disk) is said on stderr, and
// kept for the program to show, rather than lost without a word.
LONG FailSave(const std::string& file, const std::string& temp) {
    const int error = errno;
    LONG result = ErrorFromErrno(error);
    ::unlink(temp.c_str());
    DroppedChange() = "A setting could not be saved: the registry hive " + file + " cannot be written (" +
                      std::strerror(error) + ").";
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, DroppedChange().c_str());
    return result;
}

// The new version is written to "<hive>.new" and renamed over the hive. Writers hold the exclusive
// lock, so a file of that name is what a killed writer left: it is replaced, never piled up beside.
LONG Save(const std::string& file, Hive& hive) {
    if (IsReadOnly(file)) return ERROR_ACCESS_DENIED;
    struct stat previous {};
    const mode_t mode = ::stat(file.c_str(), &previous) == 0 ? previous.st_mode & 07777 : kFileMode;
    // Written, it would be refused as damaged at the next read.
    if (!BeyondBounds(hive.root).empty()) return ERROR_CANTWRITE;
    std::string text = FormatHive(hive.root);
    if (text.size() > kMaxHiveBytes) return ERROR_CANTWRITE;
    // Changes that undo each other (a batch that deletes a section and writes it again as it was)
    // leave the file as it is.
    hive.unsaved = false;
    if (hive.stamp.exists && text == hive.text) return ERROR_SUCCESS;
    const std::string temp = file + kTempSuffix;
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return ErrorFromErrno(errno);
    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
    if (fd.Get() < 0) return ErrorFromErrno(errno);
    struct stat st {};
    if (::fchmod(fd.Get(), mode) != 0 || !WriteWithinLimit(fd.Get(), text) ||
        !MakeLaterThan(fd.Get(), hive.stamp) || ::fsync(fd.Get()) != 0 || ::fstat(fd.Get(), &st) != 0)
        return FailSave(file, temp);
    if (::rename(temp.c_str(), file.c_str()) != 0) return FailSave(file, temp);
    hive.stamp = StampOf(st);
    hive.text = std::move(text);
    return ERROR_SUCCESS;
}

// The hive of file at its newest version, under the caller's locks; null when it does not fit in
// memory.
Hive* Current(const std::string& file) {
    Hive& hive = Hives()[file];
    try {
        Refresh(file, hive);
    } catch (...) {
        hive.loaded = false;
        return nullptr;
    }
    return &hive;
}

// The file locks that batches of this process hold, by hive, with the thread whose batch took each;
// guarded by the hive mutex. While one is held, no call of this process takes the file's lock again:
// a second lock of one process on the file would wait for the first.
struct HeldLock {
    std::unique_ptr<FileLock> lock;
    std::thread::id owner;
};

std::map<std::string, HeldLock>& HeldLocks() {
    static auto* held = new std::map<std::string, HeldLock>;
    return *held;
}

thread_local int t_batchDepth = 0;

bool Held(const std::string& file) {
    return HeldLocks().contains(file);
}

// The lock a call takes on the file, unless a batch of this process holds it already.
std::unique_ptr<FileLock> LockUnlessHeld(const std::string& file, int operation) {
    return Held(file) ? nullptr : std::make_unique<FileLock>(file, operation);
}

// Whether this thread's batch keeps the change in memory: it holds the file's lock from its first
// change to its end, so that no other process writes the file meanwhile. A batch holds the lock of one
// hive only, the first it changes: two processes whose batches held one hive each and waited for the
// other's would wait for ever. Its changes to another hive are written at once.
bool DeferredToBatch(const std::string& file, std::unique_ptr<FileLock>& lock) {
    if (t_batchDepth == 0) return false;
    const auto held = HeldLocks().find(file);
    if (held != HeldLocks().end()) return held->second.owner == std::this_thread::get_id();
    for (const auto& [other, entry] : HeldLocks())
        if (entry.owner == std::this_thread::get_id()) return false;
    HeldLocks()[file] = {std::move(lock), std::this_thread::get_id()};
    return true;
}

void EndBatch() {
    std::lock_guard guard(HiveMutex());
    for (auto it = HeldLocks().begin(); it != HeldLocks().end();) {
        if (it->second.owner != std::this_thread::get_id()) {
            ++it;
            continue;
        }
        Hive& hive = Hives()[it->first];
        try {
            if (hive.unsaved && Save(it->first, hive) != ERROR_SUCCESS) hive.loaded = false;
        } catch (...) {
            hive.loaded = false;
        }
        it = HeldLocks().erase(it);
    }
}

} // namespace

void BeginWriteBatch() {
    ++t_batchDepth;
}

void EndWriteBatch() {
    if (--t_batchDepth == 0) EndBatch();
}

LONG ReadHive(const std::string& file, const std::function<LONG(const Key& root)>& read) {
    std::lock_guard guard(HiveMutex());
    // Best effort: writers rename whole files into place, so a reader that cannot lock still never
    // sees half a file.
    const auto lock = LockUnlessHeld(file, LOCK_SH);
    Hive* hive = Current(file);
    if (!hive) return ERROR_OUTOFMEMORY;
    if (!hive->damage.empty()) return RefuseDamaged(file, *hive);
    return read(hive->root);
}

LONG WriteHive(const std::string& file, const std::function<LONG(Key& root, bool& changed)>& change) {
    std::lock_guard guard(HiveMutex());
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
    auto lock = LockUnlessHeld(file, LOCK_EX);
    if (lock && !lock->Held()) return ErrorFromErrno(lock->Error());
    Hive& hive = Hives()[file];
    try {
        Refresh(file, hive);
        if (!hive.damage.empty()) return RefuseDamaged(file, hive);
        bool changed = false;
        LONG result = change(hive.root, changed);
        if (!changed) return result;
        // A file that would refuse the change at the batch's end refuses it now.
        if (t_batchDepth > 0 && IsReadOnly(file)) {
            hive.loaded = false;
            return ERROR_ACCESS_DENIED;
        }
        if (DeferredToBatch(file, lock)) {
            hive.unsaved = true;
            return result;
        }
        LONG saved = Save(file, hive);
        if (saved == ERROR_SUCCESS) return result;
        // The tree in memory holds a change the file does not: read the file again next time.
        hive.loaded = false;
        return saved;
    } catch (...) {
        hive.loaded = false;
        return ERROR_OUTOFMEMORY;
    }
}

std::string HiveDamage(const std::string& file) {
    std::lock_guard guard(HiveMutex());
    const auto lock = LockUnlessHeld(file, LOCK_SH);
    const Hive* hive = Current(file);
    if (!hive) return "the registry hive " + file + " does not fit in memory";
    if (!hive->damage.empty()) return DamageMessage(file, *hive);
    return {};
}

std::string TakeDroppedChange() {
    std::lock_guard guard(HiveMutex());
    return std::exchange(DroppedChange(), std::string());
}

std::string HiveProblem(const std::string& file) {
    std::string problem = HiveDamage(file);
    if (problem.empty() && IsReadOnly(file)) problem = "the registry hive " + file + " is read-only";
    return problem;
}

} // namespace pf::reg
