// The program's per-user profile: sections under HKEY_CURRENT_USER "Software\<company>\<program>\",
// with integer and text entries.
#pragma once

#include <string>

class KxProfile {
public:
    KxProfile(const std::string& company, const std::string& program);

    // The key of a section, "Software\Quandrel\Quor\Settings".
    std::string SectionKey(const char* section) const;
    int GetProfileInt(const char* section, const char* entry, int defaultValue) const;
    // FALSE, and value untouched, when the entry is missing or not text.
    bool GetProfileString(const char* section, const char* entry, std::string& value) const;
    bool WriteProfileInt(const char* section, const char* entry, int value) const;
    bool WriteProfileString(const char* section, const char* entry, const std::string& value) const;

private:
    std::string m_base;
};
