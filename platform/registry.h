// The registry: a tree of keys with named values, kept in two hive files.
//
// The machine hive lives beside the installed program (the folder of the platform library, file
// "registry/machine.reg") and is written by module registration; the per-user hive lives under
// $XDG_CONFIG_HOME/Quandrel/user.reg (~/.config when unset). When QUOR_REGISTRY_DIR is set, both
// hives are "$QUOR_REGISTRY_DIR/machine.reg" and "$QUOR_REGISTRY_DIR/user.reg", so tests never touch
// a real user's settings. HKEY_CLASSES_ROOT is the machine hive's "Software\Classes".
//
// Key names compare case-insensitively and keep their first spelling. A change is written through to
// its hive at once (at its RegWriteBatch's end; never when the text stays as it is), atomically (through
// "<hive>.new", a rename) under a file lock, so two processes may write one hive; reads see the newest.
// A hive file that does not read (a damaged line, say) is never taken for an empty one: every call
// on its keys answers ERROR_BADDB, stderr says once which file and line, and the file stays as it is
// until someone mends or removes it. A read-only hive file is read but never replaced.
// The calls mirror the classic registry calls, so code ported from that design reads the same.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;

// Predefined roots.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<intptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<intptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<intptr_t>(0x80000002u)))

// Result codes (system error codes; 0 is success).
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_CANTWRITE = 1013;
constexpr LONG ERROR_KEY_DELETED = 1018;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Access masks. They are remembered with a handle, and a call the mask does not allow fails with
// ERROR_ACCESS_DENIED: values are read with KEY_QUERY_VALUE, written and deleted with KEY_SET_VALUE,
// subkeys listed with KEY_ENUMERATE_SUB_KEYS, created (when new) and deleted with KEY_CREATE_SUB_KEY
// on the parent. The predefined roots allow everything.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Paths use '\' between key names, as in "Software\Quandrel\Pexal\Components"; empty names (doubled
// or outer backslashes) are skipped, and a null or empty subKey names the parent itself. A handle
// whose key was deleted meanwhile answers ERROR_KEY_DELETED; a closed or unknown one
// ERROR_INVALID_HANDLE. Closing a predefined root does nothing.
PF_API LONG RegOpenKeyExA(HKEY parent, const char* subKey, DWORD options, REGSAM access, HKEY* result);
PF_API LONG RegCreateKeyExA(HKEY parent, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                            REGSAM access, void* securityAttributes, HKEY* result, DWORD* disposition);
PF_API LONG RegCloseKey(HKEY key);
PF_API LONG RegFlushKey(HKEY key);
// data null: only the type and size are returned. size in: buffer size; out: the value's size
// (ERROR_MORE_DATA when the buffer is too small). A REG_SZ value's size counts its NUL; a REG_SZ
// written without one gets it added, so strings always read back terminated.
PF_API LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                             DWORD* size);
PF_API LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                           DWORD size);
PF_API LONG RegDeleteValueA(HKEY key, const char* name);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise, and for a predefined root).
PF_API LONG RegDeleteKeyA(HKEY parent, const char* subKey);
// nameSize in: buffer size in characters; out: characters written without the NUL, or with
// ERROR_MORE_DATA the characters needed with the NUL. The order is creation order. Keys carry no
// class and no write time: keyClass comes back empty and lastWriteTime is left as it is.
PF_API LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* keyClass,
                          DWORD* classSize, void* lastWriteTime);
PF_API LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, DWORD* type,
                          BYTE* data, DWORD* dataSize);
// Counts and the longest value, as the tree-copy code asks before it copies.
PF_API LONG RegQueryInfoKeyA(HKEY key, DWORD* subKeys, DWORD* values, DWORD* maxValueNameLen,
                             DWORD* maxValueLen);

namespace pf {
// Where the hives are, for diagnostics and for the registration program's messages.
PF_API std::string MachineHivePath();
PF_API std::string UserHivePath();
// Why the hive file cannot take a change: "the registry hive <file> is damaged (line 3: a value that
// cannot be read)" or "the registry hive <file> is read-only"; empty when it can. For programs that
// change a hive on a user's behalf and must say why they cannot.
PF_API std::string RegHiveProblem(const std::string& file);
// Why the hive file cannot be read at all ("the registry hive <file> is damaged (line 9: more keys
// than the 100000 a hive may hold)"); empty when it reads or is missing. For the messages of
// programs that find their registrations missing.
PF_API std::string RegHiveDamage(const std::string& file);
// The sentence about the last setting a hive file could not take (past the file-size limit, on a full
// disk: the change is dropped and the hive keeps what it had; standard error says so as it happens),
// for the program to show; cleared as it is taken, empty when none was dropped.
PF_API std::string RegTakeDroppedChange();

// While one lives on a thread, the registry changes that thread makes are kept in memory, and the
// hive it changed is written once, when the outermost batch ends, and only when its content differs
// from the file: a section deleted and written again as it was writes nothing. The batch holds the
// file lock of the hive it changed until it ends, so keep it short (the save of a window's layout,
// say), and keep it to one hive: changes to a second hive are written at once, as outside a batch.
// Other threads of the process see its changes at once. A hive that cannot be written when the batch
// ends keeps what it held, and the next read sees it so: the calls of a batch cannot hear of it.
class PF_API RegWriteBatch {
public:
    RegWriteBatch();
    ~RegWriteBatch();
    RegWriteBatch(const RegWriteBatch&) = delete;
    RegWriteBatch& operator=(const RegWriteBatch&) = delete;
};

// Convenience for C++ callers that do not need the classic call shapes.
// RegReadString reads REG_SZ values only.
PF_API bool RegReadString(HKEY root, const std::string& path, const std::string& name, std::string& value);
PF_API bool RegWriteString(HKEY root, const std::string& path, const std::string& name,
                           const std::string& value);
PF_API bool RegKeyExists(HKEY root, const std::string& path);
PF_API std::vector<std::string> RegSubKeys(HKEY root, const std::string& path);
// Deletes a key with all its subkeys; true when the key is gone afterwards.
PF_API bool RegDeleteTree(HKEY root, const std::string& path);
} // namespace pf
