/*
 * Carries out the registry calls on two hive files, one for the machine and one for the user, with
 * simpler string, listing and tree-deletion helpers in pf. A handle holds no pointer into a tree,
 * only a hive file, a key path and an access mask, so calls look the key up afresh. A typical call
 * runs inside Guard, turns its handle into a private copy with Resolve, extends the path with
 * Child where a subkey is given, and does its work in a callback that ReadKey or WriteKey runs on
 * the key found. The set of live handles, under one mutex, is the shared state here; a handle that
 * was opened or created stays in it until RegCloseKey.
 */
#include "platform/registry.h"

#include "platform/registry_store.h"
#include "platform/registry_tree.h"
#include "platform/tree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_set>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

using pf::reg::Key;
using pf::reg::Path;
using pf::reg::Value;

// What a handle names. Handles are copied out under the handle lock before use, so a handle closed
// by another thread meanwhile cannot pull the data away.
struct HKEY__ {
    // The hive file is fixed when the handle is made, so a later change of the environment moves
    // the predefined roots but not the handles already open.
    std::string file;
    // Counted from the top of the hive, not from the parent handle: "A" opened on
    // HKEY_CLASSES_ROOT is kept as Software, Classes, A.
    Path path;
    // The mask asked for at opening; ReadKey and WriteKey test it on later calls.
    REGSAM access = 0;
    // A predefined root (or a handle opened on one with an empty subkey): always there, even
    // while its hive is empty.
    bool root = false;
};

namespace {

// Maps a handle constant to a hive (machine or user) and to the key inside it that acts as the
// root.
struct PredefinedRoot {
    HKEY handle;
    bool machine;
    const char* path;
};

// Two roots share the machine hive, so "X" under HKEY_CLASSES_ROOT and "Software\Classes\X" under
// HKEY_LOCAL_MACHINE are the same key.
const PredefinedRoot kRoots[] = {
    {HKEY_CLASSES_ROOT, true, "Software\\Classes"},
    {HKEY_LOCAL_MACHINE, true, ""},
    {HKEY_CURRENT_USER, false, ""},
};

constexpr const char* kMachineHiveName = "machine.reg";
constexpr const char* kUserHiveName = "user.reg";

// Allocated once and not freed, so that destructors of static objects can still use the registry
// while the process exits. LiveHandles does the same.
std::mutex& HandleMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Touch this only with HandleMutex held. A handle must be found here before it is dereferenced,
// since the pointer a caller passes may be closed or made up.
std::unordered_set<HKEY>& LiveHandles() {
    static auto* handles = new std::unordered_set<HKEY>;
    return *handles;
}

// Exceptions stop here: every call answers a result code.
template <class F> LONG Guard(F&& body) {
    try {
        return body();
    } catch (...) {
        // The kind of exception is lost: a filesystem error reads the same as a failed allocation.
        return ERROR_OUTOFMEMORY;
    }
}

// A variable that is unset and one that is set to nothing both come back empty, so callers need
// one test.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// HOME wins over the password database; the result is empty when neither gives a folder.
std::string HomeFolder() {
    std::string home = EnvironmentValue("HOME");
    if (!home.empty()) return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Asks the dynamic loader which binary contains this very function, which gives the library's
// folder wherever it is installed. Links are resolved first, so the folder is that of the real
// file and not of a link to it.
std::string FindPlatformLibraryFolder() {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<const void*>(&FindPlatformLibraryFolder), &info) || !info.dli_fname)
        return ".";
    std::error_code ec;
    std::filesystem::path library = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) library = std::filesystem::absolute(info.dli_fname, ec);
    return library.parent_path().string();
}

// Looked up once, so a later change of the working directory cannot alter a folder that was
// derived from a relative name.
const std::string& PlatformLibraryFolder() {
    static const std::string folder = FindPlatformLibraryFolder();
    return folder;
}

// Predefined roots are matched by value and must come first: their handles are constants, not
// addresses of an HKEY__. Other handles are copied while the lock is held, and the caller then
// works on the copy without it.
LONG Resolve(HKEY key, HKEY__& out) {
    for (const PredefinedRoot& root : kRoots) {
        if (root.handle != key) continue;
        out = {root.machine ? pf::MachineHivePath() : pf::UserHivePath(), pf::reg::SplitPath(root.path),
               KEY_ALL_ACCESS, true};
        return ERROR_SUCCESS;
    }
    std::lock_guard guard(HandleMutex());
    if (!LiveHandles().contains(key)) return ERROR_INVALID_HANDLE;
    out = *key;
    return ERROR_SUCCESS;
}

// The root mark survives only an empty relative path. HKEY_CLASSES_ROOT with "" is still a root
// and reads as empty when missing; with "A" it is an ordinary key that can be absent or deleted.
HKEY__ Child(const HKEY__& parent, const Path& relative, REGSAM access) {
    return {parent.file, pf::reg::Join(parent.path, relative), access, parent.root && relative.empty()};
}

// The unique_ptr owns the object until the set has taken it, so an insert that throws leaks
// nothing. From then on RegCloseKey is what deletes it.
HKEY NewHandle(HKEY__ key) {
    auto handle = std::make_unique<HKEY__>(std::move(key));
    std::lock_guard guard(HandleMutex());
    LiveHandles().insert(handle.get());
    return handle.release();
}

// Expects the whole path from the top of the hive, because the depth limit counts the parent's
// keys too. Both limits are inclusive.
bool ValidNewPath(const Path& path) {
    return path.size() <= pf::reg::kMaxKeyDepth &&
           std::all_of(path.begin(), path.end(),
                       [](const std::string& n) { return n.size() <= pf::reg::kMaxKeyNameLength; });
}

// The key a handle names in a hive; a predefined root reads as an empty key until it is created.
const Key* Locate(const Key& hive, const HKEY__& ref, LONG& error) {
    static const Key kEmpty;
    if (const Key* key = pf::reg::FindKey(hive, ref.path)) return key;
    // An ordinary handle can only have been made for a key that was there, so by default absence
    // means deletion; callers that look up a fresh path translate the code themselves, as
    // CheckOpen does.
    error = ref.root ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    return ref.root ? &kEmpty : nullptr;
}

template <class F> LONG ReadKey(const HKEY__& ref, REGSAM need, F&& read) {
    // All bits of need must be granted, not just one of them.
    if ((ref.access & need) != need) return ERROR_ACCESS_DENIED;
    // The callback gets the key only for the length of this call, so the readers below copy out
    // what they return.
    return pf::reg::ReadHive(ref.file, [&](const Key& hive) {
        LONG error = ERROR_SUCCESS;
        const Key* key = Locate(hive, ref, error);
        return key ? read(*key) : error;
    });
}

// create: a predefined root that is not there yet is made (HKEY_CLASSES_ROOT's "Software\Classes").
template <class F> LONG WriteKey(const HKEY__& ref, REGSAM need, bool create, F&& change) {
    // A handle opened with KEY_READ (0x20019) lacks KEY_SET_VALUE (0x0002), so the masked result
    // is 0 and the write is refused before the hive is touched.
    if ((ref.access & need) != need) return ERROR_ACCESS_DENIED;
    return pf::reg::WriteHive(ref.file, [&](Key& hive, bool& changed) {
        Key* key = pf::reg::FindKey(hive, ref.path);
        // CreateKey reports through changed that the root was made, so a change callback must add
        // to the flag and not clear it when create is true.
        if (!key && ref.root && create) key = &pf::reg::CreateKey(hive, ref.path, changed);
        // Without create, a root that is missing holds nothing to change, which is "not found";
        // any other missing key was deleted under its handle.
        if (!key) return ref.root ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
        return change(*key, changed);
    });
}

// Classic answer: the data when it fits, ERROR_MORE_DATA and the size needed when it does not.
LONG CopyData(const Value& value, DWORD* type, BYTE* data, DWORD* size) {
    if (type) *type = value.type;
    DWORD needed = static_cast<DWORD>(value.data.size());
    // A query for type and size alone succeeds, even though no data was copied.
    if (!data) {
        if (size) *size = needed;
        return ERROR_SUCCESS;
    }
    // Callers have already refused data without size, so size can be read here. With a 5-byte
    // value and a 3-byte buffer, nothing is copied, size becomes 5 and the answer is
    // ERROR_MORE_DATA.
    bool fits = *size >= needed;
    if (fits) std::copy(value.data.begin(), value.data.end(), data);
    *size = needed;
    return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

// The size has two meanings on return. For "abc", a buffer of 3 fails and size becomes 4, the room
// needed with the NUL; a buffer of 4 succeeds and size becomes 3, the length without it.
LONG CopyName(const std::string& name, char* buffer, DWORD* size) {
    if (*size <= name.size()) {
        *size = static_cast<DWORD>(name.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Both the parent and the key must be there; the parent's absence is the more telling answer.
LONG CheckOpen(const Key& hive, const HKEY__& parent, const HKEY__& key) {
    LONG error = ERROR_SUCCESS;
    if (!Locate(hive, parent, error)) return error;
    // The code Locate sets for the key is dropped on purpose: a path being opened for the first
    // time is "not found", not "deleted".
    return Locate(hive, key, error) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

} // namespace

LONG RegOpenKeyExA(HKEY parent, const char* subKey, DWORD options, REGSAM access, HKEY* result) {
    return Guard([&] {
        if (!result) return ERROR_INVALID_PARAMETER;
        *result = nullptr;
        HKEY__ ref;
        if (LONG rc = Resolve(parent, ref)) return rc;
        HKEY__ key = Child(ref, pf::reg::SplitPath(subKey ? subKey : ""), access);
        // The parent is checked in the same read as the key, so both answers come from one state
        // of the hive.
        LONG rc = pf::reg::ReadHive(key.file, [&](const Key& hive) { return CheckOpen(hive, ref, key); });
        if (rc == ERROR_SUCCESS) *result = NewHandle(std::move(key));
        return rc;
    });
}

LONG RegCreateKeyExA(HKEY parent, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM access, void* securityAttributes, HKEY* result, DWORD* disposition) {
    return Guard([&] {
        if (!result) return ERROR_INVALID_PARAMETER;
        *result = nullptr;
        HKEY__ ref;
        if (LONG rc = Resolve(parent, ref)) return rc;
        Path relative = pf::reg::SplitPath(subKey ? subKey : "");
        // Checked before the write starts, so a path that is too deep or has too long a name
        // creates none of its keys.
        if (!ValidNewPath(pf::reg::Join(ref.path, relative))) return ERROR_INVALID_PARAMETER;
        bool created = false;
        // No right is demanded up front, because opening a key that exists needs none; the
        // callback asks for KEY_CREATE_SUB_KEY only when the key is new.
        LONG rc = WriteKey(ref, 0, true, [&](Key& base, bool& changed) {
            if (!pf::reg::FindKey(base, relative) && !(ref.access & KEY_CREATE_SUB_KEY))
                return ERROR_ACCESS_DENIED;
            pf::reg::CreateKey(base, relative, created);
            // changed may already be true because WriteKey has just made the root. created stays
            // separate so that the disposition speaks of the requested path alone.
            changed = changed || created;
            return ERROR_SUCCESS;
        });
        if (rc != ERROR_SUCCESS) return rc;
        if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = NewHandle(Child(ref, relative, access));
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key) {
    for (const PredefinedRoot& root : kRoots)
        if (root.handle == key) return ERROR_SUCCESS;
    std::lock_guard guard(HandleMutex());
    // Erasing and deleting happen under one lock, so Resolve cannot be copying the object as it
    // goes. Calls already past Resolve go on with their copies.
    if (LiveHandles().erase(key) == 0) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
    // Every change is on disk by the time its call returns.
    return Guard([&] {
        // Only the handle is checked; a closed or unknown one is the error to expect.
        HKEY__ ref;
        return Resolve(key, ref);
    });
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size) {
    return Guard([&] {
        if (data && !size) return ERROR_INVALID_PARAMETER;
        HKEY__ ref;
        if (LONG rc = Resolve(key, ref)) return rc;
        return ReadKey(ref, KEY_QUERY_VALUE, [&](const Key& k) {
            // A null name and an empty one both mean the key's unnamed value.
            const Value* value = k.FindValue(name ? name : "");
            return value ? CopyData(*value, type, data, size) : ERROR_FILE_NOT_FOUND;
        });
    });
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    return Guard([&] {
        // Null data is allowed with size 0, which stores an empty value, or a single NUL for
        // REG_SZ.
        if (!data && size) return ERROR_INVALID_PARAMETER;
        HKEY__ ref;
        if (LONG rc = Resolve(key, ref)) return rc;
        std::vector<BYTE> bytes(data, data + size);
        // A string always reads back terminated, whatever size the writer passed.
        if (type == REG_SZ && (bytes.empty() || bytes.back() != 0)) bytes.push_back(0);
        // The bytes are moved into the key, so this callback can do its work only once. SetValue
        // stands to the left of the || so that it runs even when changed is already true.
        return WriteKey(ref, KEY_SET_VALUE, true, [&](Key& k, bool& changed) {
            // The same value again leaves the file alone: a start sets many that it finds as they are.
            changed = k.SetValue(name ? name : "", type, std::move(bytes)) || changed;
            return ERROR_SUCCESS;
        });
    });
}

LONG RegDeleteValueA(HKEY key, const char* name) {
    return Guard([&] {
        HKEY__ ref;
        if (LONG rc = Resolve(key, ref)) return rc;
        // Passing false for create keeps a failed deletion from making the missing root as a side
        // effect.
        return WriteKey(ref, KEY_SET_VALUE, false, [&](Key& k, bool& changed) {
            changed = k.RemoveValue(name ? name : "");
            return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        });
    });
}

LONG RegDeleteKeyA(HKEY parent, const char* subKey) {
    return Guard([&] {
        if (!subKey) return ERROR_INVALID_PARAMETER;
        HKEY__ ref;
        if (LONG rc = Resolve(parent, ref)) return rc;
        HKEY__ key = Child(ref, pf::reg::SplitPath(subKey), ref.access);
        // Besides protecting the roots, this ensures the path has a last name, which the code
        // below takes off to find the owner. An empty subKey on an ordinary handle gets through
        // and deletes that handle's own key.
        if (key.root || key.path.empty()) return ERROR_ACCESS_DENIED;
        if (!(ref.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        return pf::reg::WriteHive(key.file, [&](Key& hive, bool& changed) {
            // This must come first: once it has found the key, its owner and the subkey are known
            // to exist, and the next lines use both without a null test.
            if (LONG rc = CheckOpen(hive, ref, key)) return rc;
            Key* owner = pf::reg::FindKey(hive, Path(key.path.begin(), key.path.end() - 1));
            if (!owner->FindSubKey(key.path.back())->SubKeys().empty()) return ERROR_ACCESS_DENIED;
            changed = owner->RemoveSubKey(key.path.back());
            return ERROR_SUCCESS;
        });
    });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* keyClass,
                   DWORD* classSize, void* lastWriteTime) {
    return Guard([&] {
        if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
        HKEY__ ref;
        if (LONG rc = Resolve(key, ref)) return rc;
        return ReadKey(ref, KEY_ENUMERATE_SUB_KEYS, [&](const Key& k) {
            if (index >= k.SubKeys().size()) return ERROR_NO_MORE_ITEMS;
            // When the name does not fit, the call ends here and the class outputs are left as
            // they were.
            if (LONG rc = CopyName(k.SubKeys()[index]->name, name, nameSize)) return rc;
            if (keyClass && classSize && *classSize > 0) *keyClass = '\0';
            if (classSize) *classSize = 0;
            return ERROR_SUCCESS;
        });
    });
}

LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, DWORD* type,
                   BYTE* data, DWORD* dataSize) {
    return Guard([&] {
        if (!name || !nameSize || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
        HKEY__ ref;
        if (LONG rc = Resolve(key, ref)) return rc;
        return ReadKey(ref, KEY_QUERY_VALUE, [&](const Key& k) {
            if (index >= k.Values().size()) return ERROR_NO_MORE_ITEMS;
            const Value& value = k.Values()[index];
            // The name goes first, so ERROR_MORE_DATA can come from either buffer. If only the
            // data was too small, nameSize has already been replaced: for "ab" it went from 3 to
            // 2, and a retry must set it back to 3 or the name will no longer fit.
            if (LONG rc = CopyName(value.name, name, nameSize)) return rc;
            return CopyData(value, type, data, dataSize);
        });
    });
}

LONG RegQueryInfoKeyA(HKEY key, DWORD* subKeys, DWORD* values, DWORD* maxValueNameLen, DWORD* maxValueLen) {
    return Guard([&] {
        HKEY__ ref;
        if (LONG rc = Resolve(key, ref)) return rc;
        return ReadKey(ref, KEY_QUERY_VALUE, [&](const Key& k) {
            // Name lengths leave out the NUL, so a buffer for RegEnumValueA needs one more
            // character. Data lengths are the stored sizes, which for strings written by
            // RegSetValueExA include it. A key without values gives 0 for both.
            size_t longestName = 0;
            size_t longestData = 0;
            for (const Value& value : k.Values()) {
                longestName = std::max(longestName, value.name.size());
                longestData = std::max(longestData, value.data.size());
            }
            if (subKeys) *subKeys = static_cast<DWORD>(k.SubKeys().size());
            if (values) *values = static_cast<DWORD>(k.Values().size());
            if (maxValueNameLen) *maxValueNameLen = static_cast<DWORD>(longestName);
            if (maxValueLen) *maxValueLen = static_cast<DWORD>(longestData);
            return ERROR_SUCCESS;
        });
    });
}

namespace pf {

std::string MachineHivePath() {
    // Read on each call and not cached, so a program can set the variable after the library is
    // loaded.
    std::string folder = EnvironmentValue("QUOR_REGISTRY_DIR");
    if (folder.empty()) folder = PlatformLibraryFolder() + "/registry";
    return folder + "/" + kMachineHiveName;
}

// Beside the machine hive's look-up, which finds its folder from the same library.
std::string TreeFolder() {
    static const std::string tree = [] {
        std::error_code ec;
        // The nearer folder wins. A library in /opt/app/lib finds /opt/app/share/quor at the first
        // step, one in /opt/app/lib/sub at the second. The answer, even an empty one, is kept for
        // the life of the process.
        for (const char* up : {"/..", "/../.."}) {
            const std::filesystem::path folder = PlatformLibraryFolder() + up;
            if (std::filesystem::is_directory(folder / "share" / "quor", ec))
                return std::filesystem::weakly_canonical(folder, ec).string();
        }
        return std::string();
    }();
    return tree;
}

std::string DataFolder() {
    const std::string tree = TreeFolder();
    // An unknown tree stays empty; adding the suffix would turn it into the absolute path
    // /share/quor.
    return tree.empty() ? tree : tree + "/share/quor";
}

std::string UserHivePath() {
    // The override comes before the XDG and home folders, and its file sits directly in the
    // folder, without the "Quandrel" level.
    std::string folder = EnvironmentValue("QUOR_REGISTRY_DIR");
    if (!folder.empty()) return folder + "/" + kUserHiveName;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
    folder = EnvironmentValue("XDG_CONFIG_HOME");
    if (folder.empty() || folder.front() != '/') folder = HomeFolder() + "/.config";
    return folder + "/Quandrel/" + kUserHiveName;
}

// The destructor ends the batch, so an early return or an exception cannot leave it open. Since a
// batch belongs to its thread, the object must be destroyed on the thread that made it.
RegWriteBatch::RegWriteBatch() {
    reg::BeginWriteBatch();
}

RegWriteBatch::~RegWriteBatch() {
    reg::EndWriteBatch();
}

std::string RegHiveProblem(const std::string& file) {
    return reg::HiveProblem(file);
}

std::string RegHiveDamage(const std::string& file) {
    return reg::HiveDamage(file);
}

std::string RegTakeDroppedChange() {
    return reg::TakeDroppedChange();
}

bool RegReadString(HKEY root, const std::string& path, const std::string& name, std::string& value) {
    return Guard([&] {
               HKEY__ ref;
               if (LONG rc = Resolve(root, ref)) return rc;
               HKEY__ key = Child(ref, reg::SplitPath(path), KEY_QUERY_VALUE);
               // Works on a reference built on the spot, so there is no handle to close. A missing
               // key, a missing value and a value of another type all end as false, with the
               // caller's string unchanged.
               return ReadKey(key, KEY_QUERY_VALUE, [&](const Key& k) {
                   const Value* found = k.FindValue(name);
                   if (!found || found->type != REG_SZ) return ERROR_FILE_NOT_FOUND;
                   const char* text = reinterpret_cast<const char*>(found->data.data());
                   // The text stops at the first NUL but never runs past the stored bytes, so data
                   // without a terminator is read within bounds.
                   value.assign(text, strnlen(text, found->data.size()));
                   return ERROR_SUCCESS;
               });
           }) == ERROR_SUCCESS;
}

bool RegWriteString(HKEY root, const std::string& path, const std::string& name, const std::string& value) {
    HKEY key = nullptr;
    // Missing keys on the path are created, and the handle asks for nothing beyond the right to
    // set values.
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The size counts the NUL that c_str supplies: "abc" is stored as 4 bytes.
    LONG rc = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool RegKeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    // False stands for any failure to open, a hive that cannot be read included, not only for a
    // missing key.
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

std::vector<std::string> RegSubKeys(HKEY root, const std::string& path) {
    std::vector<std::string> names;
    // The result code is dropped, so a caller cannot tell a failure from a key without subkeys.
    Guard([&] {
        HKEY__ ref;
        if (LONG rc = Resolve(root, ref)) return rc;
        HKEY__ key = Child(ref, reg::SplitPath(path), KEY_ENUMERATE_SUB_KEYS);
        return ReadKey(key, KEY_ENUMERATE_SUB_KEYS, [&](const Key& k) {
            for (const auto& sub : k.SubKeys())
                names.push_back(sub->name);
            return ERROR_SUCCESS;
        });
    });
    return names;
}

bool RegDeleteTree(HKEY root, const std::string& path) {
    return Guard([&] {
               HKEY__ ref;
               if (LONG rc = Resolve(root, ref)) return rc;
               HKEY__ key = Child(ref, reg::SplitPath(path), ref.access);
               if (key.root || key.path.empty() || !(ref.access & KEY_CREATE_SUB_KEY))
                   return ERROR_ACCESS_DENIED;
               // One write for the whole tree, so no other process ever sees it half gone.
               return reg::WriteHive(key.file, [&](Key& hive, bool& changed) {
                   Key* owner = reg::FindKey(hive, Path(key.path.begin(), key.path.end() - 1));
                   // A missing owner or key leaves changed false and still counts as success,
                   // because the key is gone either way. RegDeleteKeyA, in contrast, reports a
                   // missing key and refuses one that has subkeys.
                   changed = owner && owner->RemoveSubKey(key.path.back());
                   return ERROR_SUCCESS;
               });
           }) == ERROR_SUCCESS;
}

} // namespace pf
