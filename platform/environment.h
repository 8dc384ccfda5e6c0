// The environment of the programs this one starts. The program sets a few variables for its own use
// (how Mesa draws its views); a program it starts (the browser, the calculator, an instrument
// program) gets the environment the user had instead: the user's value back, or none.
#pragma once

#include "platform/types.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pf {

// Sets the variable for this program's own use; with keepUsers a value the user set stays. What the
// user had before the first such call for a name is what the programs started later get.
PF_API void SetOwnEnvironment(const char* name, const char* value, bool keepUsers);

// This process's environment as a program it starts gets it: "NAME=value" each.
PF_API std::vector<std::string> ChildEnvironment();

// ChildEnvironment as the null-ended list that execve and posix_spawn take, made before a fork, since
// nothing may be allocated between fork and exec.
class PF_API ChildEnvironmentBlock {
public:
    ChildEnvironmentBlock();
    ChildEnvironmentBlock(const ChildEnvironmentBlock&) = delete;
    ChildEnvironmentBlock& operator=(const ChildEnvironmentBlock&) = delete;
    char* const* Get() const { return m_pointers.data(); }

private:
    std::vector<std::string> m_entries;
    std::vector<char*> m_pointers;
};

// While it lives, this process's own environment is the user's, for a library that starts a program
// with the environment it finds (the desktop's URL opener); the program's own values come back after.
// User-interface thread only: Mesa reads its variables when a view's context is made there.
class PF_API UserEnvironmentScope {
public:
    UserEnvironmentScope();
    ~UserEnvironmentScope();
    UserEnvironmentScope(const UserEnvironmentScope&) = delete;
    UserEnvironmentScope& operator=(const UserEnvironmentScope&) = delete;

private:
    // The program's own values, put back at the end: none where it had the variable unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_own;
};

} // namespace pf
