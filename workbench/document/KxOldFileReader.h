// What the importers of the older documents share: reads that refuse a short file, the counts read
// on trust, and the settings every created component is given.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "platform/file.h"
#include "workbench/document/QuorDocFile.h"
#include "workbench/document/QuorDocSite.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kxold {

template <class T> void ReadExact(pf::File& file, QuorDocSite& site, T& value) {
    if (file.Read(&value, sizeof value) != sizeof value) QuorDocFile::ReportInvalidFileFormat(site);
}

// Counts and codes are taken on trust: at the end of the file they keep their earlier value.
inline void ReadKeeping(pf::File& file, int16_t& value) {
    int16_t read = 0;
    if (file.Read(&read, sizeof read) == sizeof read) value = read;
}

// Bytes the format does not use, up to eight at a time.
inline void Skip(pf::File& file, QuorDocSite& site, size_t count) {
    std::array<char, 8> bytes{};
    if (count > bytes.size() || file.Read(bytes.data(), count) != count)
        QuorDocFile::ReportInvalidFileFormat(site);
}

// Skipped without a look: the loader has checked the header.
inline void SkipHeader(pf::File& file, size_t length) {
    std::array<char, 64> bytes{};
    file.Read(bytes.data(), std::min(length, bytes.size()));
}

inline void Prepare(KxCOMObject& component, QuorDocSite& site) {
    component.Initialize();
    component.SetUnits(site.GetUnits());
    component.SetLanguage(site.GetLanguageLetter());
}

} // namespace kxold
