/*
 * Keeps, for each variable the program sets for itself, the value the user had, and rebuilds the
 * user's environment from that record. SetOwnEnvironment fills the record; ChildEnvironment reads
 * it to list the entries for a new process, while UserEnvironmentScope swaps the recorded values
 * into this process and puts the program's own back at its end. One lock covers the record and
 * these uses of the environment.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>

extern char** environ;

namespace {

std::mutex ownLock;

// The variables the program set for itself, by name, with what the user had: none when unset.
std::map<std::string, std::optional<std::string>>& UserValues() {
    static std::map<std::string, std::optional<std::string>> values;
    return values;
}

void Put(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace

void pf::SetOwnEnvironment(const char* name, const char* value, bool keepUsers) {
    const std::lock_guard guard(ownLock);
    const char* user = std::getenv(name);
    // A later call finds the program's own value there, not the user's.
    UserValues().try_emplace(name, user ? std::optional<std::string>(user) : std::nullopt);
    // With keepUsers the overwrite flag is 0, so a value already there stays, even one an earlier
    // call put there.
    setenv(name, value, keepUsers ? 0 : 1);
}

std::vector<std::string> pf::ChildEnvironment() {
    const std::lock_guard guard(ownLock);
    const auto& users = UserValues();
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view whole(*entry);
        const std::string name(whole.substr(0, whole.find('=')));
        // Recorded names are skipped whatever they hold now; the loop below adds back those the
        // user had set.
        if (!users.contains(name)) entries.emplace_back(*entry);
    }
    for (const auto& [name, user] : users)
        if (user) entries.push_back(name + "=" + *user);
    return entries;
}

pf::ChildEnvironmentBlock::ChildEnvironmentBlock() : m_entries(ChildEnvironment()) {
    // The pointers lead into the strings of m_entries, so that list must not change once they are
    // taken.
    for (std::string& entry : m_entries)
        m_pointers.push_back(entry.data());
    m_pointers.push_back(nullptr);
}

pf::UserEnvironmentScope::UserEnvironmentScope() {
    const std::lock_guard guard(ownLock);
    for (const auto& [name, user] : UserValues()) {
        const char* own = std::getenv(name.c_str());
        m_own.emplace_back(name, own ? std::optional<std::string>(own) : std::nullopt);
        Put(name, user);
    }
}

pf::UserEnvironmentScope::~UserEnvironmentScope() {
    const std::lock_guard guard(ownLock);
    for (const auto& [name, own] : m_own)
        Put(name, own);
}
