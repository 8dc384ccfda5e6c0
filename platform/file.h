// A binary file on a POSIX file descriptor. A File either owns its descriptor (opened by path) or
// wraps one that belongs to someone else: a component that is handed the document's open file
// reads and writes through it at the current position and never closes it.
#pragma once

#include "platform/types.h"

#include <string>

#include <sys/types.h>

namespace pf {

class PF_API File {
public:
    enum OpenMode { modeRead, modeWriteCreate, modeReadWrite };
    enum SeekFrom { begin, current, end };

    File() = default;
    // Opens by path and owns the descriptor; throws FileException.
    File(const std::string& path, OpenMode mode);
    // Wraps a descriptor that stays the caller's: Close and the destructor leave it open.
    explicit File(int handle);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // modeWriteCreate creates or truncates; modeReadWrite opens an existing file.
    void Open(const std::string& path, OpenMode mode);
    // Fewer bytes than asked only at the end of the file.
    size_t Read(void* buffer, size_t count);
    void Write(const void* buffer, size_t count);
    int64_t Seek(int64_t offset, SeekFrom from);
    int64_t GetPosition() const;
    int64_t GetLength() const;
    // Commits the written data to the storage device.
    void Flush();
    void Close();

    int GetHandle() const { return m_handle; }
    bool IsOpen() const { return m_handle >= 0; }
    const std::string& GetPath() const { return m_path; }
    // How many levels of components being read or written lie above the current one: a component's
    // children go on the same file as the component, one level further down.
    int GetNesting() const { return m_nesting; }
    void SetNesting(int nesting) { m_nesting = nesting; }

private:
    void CheckOpen() const;
    [[noreturn]] void Fail(int error) const;

    int m_handle = -1;
    bool m_owned = false;
    std::string m_path;
    int m_nesting = 0;
};

// Why a file of that mode is not one a document or a data file may be read from or written to (a
// folder, a named pipe, a device, a socket); null for a regular file.
PF_API const char* NotAFile(mode_t mode);

// Gives the file from a new name, to, only when nothing (a dangling link included) has that name: a
// file that took the name meanwhile is never replaced. False with errno set when it was not renamed,
// EEXIST when the name is taken; the file keeps its old name then. Where the file system cannot
// rename so, the file is linked under the new name and its old name removed.
PF_API bool RenameWithoutReplacing(const std::string& from, const std::string& to);

namespace detail {
// That second way, on its own.
PF_API bool LinkWithoutReplacing(const std::string& from, const std::string& to);
} // namespace detail

// A failure of the file at path as its user is told it: the path, a colon, then what went wrong; the
// text alone for a file without a path.
inline std::string NamedAfter(const std::string& path, const std::string& text) {
    return path.empty() ? text : path + ": " + text;
}

} // namespace pf
