/*
 * Reads and writes the user's settings in the registry, one section per key. Each call builds the
 * key's path from m_base and opens the key itself, so no handle is held between calls. Reading
 * opens an existing key only, while writing creates a missing one.
 */
#include "workbench/app/KxProfile.h"

#include "framework/app/KxRegKey.h"

// The trailing backslash lets SectionKey append the section name directly.
KxProfile::KxProfile(const std::string& company, const std::string& program)
    : m_base("Software\\" + company + "\\" + program + "\\") {}

std::string KxProfile::SectionKey(const char* section) const {
    return m_base + section;
}

int KxProfile::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
    KxRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, SectionKey(section).c_str(), KEY_READ)) return defaultValue;
    DWORD type = REG_NONE;
    uint32_t value = 0;
    DWORD size = sizeof value;
    // A missing entry, another type or another size all give the default, never a partly read
    // number.
    if (RegQueryValueExA(key.GetHandle(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return defaultValue;
    // The stored 32 bits are read back as signed: 0xFFFFFFFF gives -1.
    return static_cast<int>(value);
}

bool KxProfile::GetProfileString(const char* section, const char* entry, std::string& value) const {
    return pf::RegReadString(HKEY_CURRENT_USER, SectionKey(section), entry, value);
}

bool KxProfile::WriteProfileInt(const char* section, const char* entry, int value) const {
    KxRegKey key;
    return key.Create(HKEY_CURRENT_USER, SectionKey(section).c_str()) &&
           key.SetDWordValue(&value, entry) == ERROR_SUCCESS;
}

bool KxProfile::WriteProfileString(const char* section, const char* entry, const std::string& value) const {
    KxRegKey key;
    return key.Create(HKEY_CURRENT_USER, SectionKey(section).c_str()) &&
           key.SetStringValue(value.c_str(), entry);
}
