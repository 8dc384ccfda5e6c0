// The exceptions the platform raises. Each derives from std::exception, so a boundary that must
// answer an error code can catch them all in one place.
#pragma once

#include "platform/types.h"

#include <exception>
#include <string>

namespace pf {

// An index or argument outside what an operation accepts (an array index beyond the count, say).
class PF_API InvalidArgException : public std::exception {
public:
    const char* what() const noexcept override;
};

// A system call failed; carries the system error code (errno).
class PF_API SystemException : public std::exception {
public:
    explicit SystemException(int error);
    int GetError() const { return m_error; }
    const char* what() const noexcept override;

private:
    int m_error;
    std::string m_message;
};

// A stream could not be read or written as expected. notANumber: a float or double read is no number
// (a NaN, an infinity), which the archive never stores; the argument is left as it was.
class PF_API ArchiveException : public std::exception {
public:
    enum Cause { generic, endOfFile, badSchema, badClass, notANumber };

    explicit ArchiveException(Cause cause);
    Cause GetCause() const { return m_cause; }
    const char* what() const noexcept override;

private:
    Cause m_cause;
};

// A float or double that is no number (a NaN, an infinity) was given to an archive to store: none of
// its bytes were written.
class PF_API NotANumberException : public std::exception {
public:
    const char* what() const noexcept override;
};

// A file operation failed; carries the system error code and the file's path (empty when the file
// was opened on a handle).
class PF_API FileException : public std::exception {
public:
    FileException(int error, std::string path);
    // A failure the system's error text does not describe: the path, then text.
    FileException(int error, std::string path, const std::string& text);
    int GetError() const { return m_error; }
    const std::string& GetPath() const { return m_path; }
    const char* what() const noexcept override;

private:
    int m_error;
    std::string m_path;
    std::string m_message;
};

} // namespace pf
