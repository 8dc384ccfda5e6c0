/*
 * Gives the platform's exceptions their texts. Fixed texts are literals; SystemException and
 * FileException build their message in the constructor, so what() only hands out a stored string
 * and has nothing that could throw.
 */
#include "platform/exceptions.h"
#include "platform/filesizelimit.h"

#include <cerrno>
#include <cstring>

namespace pf {

namespace {
// Indexed by ArchiveException::Cause, so the order must follow that enum: badClass, value 3, gives
// the fourth text.
constexpr const char* kArchiveCauseText[] = {
    "archive error",
    "attempt to read past the end of the archive",
    "archive holds an object of another schema",
    "archive holds an unknown or unexpected class",
    "archive holds a value that is not a number",
};
} // namespace

const char* InvalidArgException::what() const noexcept {
    return "invalid argument";
}

const char* NotANumberException::what() const noexcept {
    return "a value is not a number";
}

SystemException::SystemException(int error) : m_error(error), m_message(std::strerror(error)) {}

const char* SystemException::what() const noexcept {
    return m_message.c_str();
}

ArchiveException::ArchiveException(Cause cause) : m_cause(cause) {}

const char* ArchiveException::what() const noexcept {
    return kArchiveCauseText[m_cause];
}

// A file too large for the process says which limit it ran into.
FileException::FileException(int error, std::string path)
    : m_error(error), m_path(std::move(path)),
      m_message((m_path.empty() ? std::string() : m_path + ": ") +
                (error == EFBIG ? FileTooLargeText() : std::string(std::strerror(error)))) {}

// The message reads m_path, since path has been moved from by then; this needs m_path declared
// before m_message.
FileException::FileException(int error, std::string path, const std::string& text)
    : m_error(error), m_path(std::move(path)),
      m_message((m_path.empty() ? std::string() : m_path + ": ") + text) {}

const char* FileException::what() const noexcept {
    return m_message.c_str();
}

} // namespace pf
