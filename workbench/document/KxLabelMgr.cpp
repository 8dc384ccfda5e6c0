/*
 * Hands out component labels from a list of counters that are looked up by prefix, while the label
 * itself shows the base text and the number. GetNextLabel finds or adds the counter, raises it and
 * only then formats it. The manager's section wraps one section per counter, each with its own
 * version number.
 */
#include "workbench/document/KxLabelMgr.h"
#include "framework/core/KxUnknownFormat.h"

namespace {

constexpr int32_t kVersion = 1;

} // namespace

void KxLabelIndex::Init(KxCOMObject& component) {
    m_prefix.clear();
    m_base.clear();
    component.GetLabelPrefix(m_prefix);
    component.GetLabel(m_base);
    m_count = 0;
}

// Base "T" and count 12 give "T12"; the prefix only groups.
std::string KxLabelIndex::FormatLabel() const {
    return m_base + std::to_string(m_count);
}

void KxLabelIndex::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive << kVersion << std::string_view(m_prefix) << std::string_view(m_base) << m_count;
        return;
    }
    int32_t version = 0;
    archive >> version;
    if (version != kVersion) throw kUnknownFormat;
    // The fields are overwritten before the count is checked, so an entry that throws is not to be
    // used.
    archive >> m_prefix >> m_base >> m_count;
    // Counts only grow from 0.
    if (m_count < 0) throw kUnknownFormat;
}

void KxLabelMgr::GetNextLabel(std::string& out, KxCOMObject& component) {
    int index = Find(component);
    // A new entry starts at 0, so the first component of a kind gets 1.
    if (index == -1) index = Add(component);
    KxLabelIndex& entry = *m_entries[static_cast<size_t>(index)];
    entry.Increment();
    out = entry.FormatLabel();
}

// The first match wins: if a load appended a second entry with the same prefix, the earlier one
// goes on counting.
int KxLabelMgr::Find(KxCOMObject& component) const {
    std::string prefix;
    component.GetLabelPrefix(prefix);
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->GetPrefix() == prefix) return static_cast<int>(i);
    return -1;
}

// Does not look for an existing prefix; GetNextLabel calls Find first.
int KxLabelMgr::Add(KxCOMObject& component) {
    auto entry = std::make_unique<KxLabelIndex>();
    entry->Init(component);
    m_entries.push_back(std::move(entry));
    return static_cast<int>(m_entries.size() - 1);
}

void KxLabelMgr::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive << kVersion << static_cast<int32_t>(m_entries.size());
        for (const auto& entry : m_entries)
            entry->Serialize(archive);
        return;
    }
    int32_t version = 0;
    int32_t count = 0;
    archive >> version;
    if (version != kVersion) throw kUnknownFormat;
    archive >> count;
    if (count < 0) throw kUnknownFormat;
    // Read whole before anything is appended, so a bad section leaves the counters as they were.
    std::vector<std::unique_ptr<KxLabelIndex>> read;
    for (int32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<KxLabelIndex>();
        entry->Serialize(archive);
        read.push_back(std::move(entry));
    }
    for (auto& entry : read)
        m_entries.push_back(std::move(entry));
}
