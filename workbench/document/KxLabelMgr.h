// Component labels: every component placed on the bench gets a base text and a running number, one
// counter per label prefix. The counters are stored with the document, so numbering goes on where it
// stopped, and a deleted component never gives its number back.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "platform/archive.h"

#include <memory>
#include <string>
#include <vector>

// One counter: the grouping key, the number given last and the label's text part, both texts taken
// from the first component of the kind.
class KxLabelIndex {
public:
    void Init(KxCOMObject& component);
    // Base followed by the count in decimal.
    std::string FormatLabel() const;
    std::string GetPrefix() const { return m_prefix; }
    int32_t GetCount() const { return m_count; }
    const std::string& GetBase() const { return m_base; }
    void Increment() { ++m_count; }
    // Entry version 1, prefix, base, count. Another version or a negative count throws the text
    // "Unknown file format!".
    void Serialize(pf::Archive& archive);

private:
    std::string m_prefix;
    int32_t m_count = 0;
    std::string m_base;
};

class KxLabelMgr : public pf::Object {
public:
    KxLabelMgr() = default;
    KxLabelMgr(const KxLabelMgr&) = delete;
    KxLabelMgr& operator=(const KxLabelMgr&) = delete;
    ~KxLabelMgr() override = default;

    void GetNextLabel(std::string& out, KxCOMObject& component);
    // The entry whose prefix equals the component's exactly (case counts); -1 when none.
    int Find(KxCOMObject& component) const;
    int Add(KxCOMObject& component);
    // Version 1, the entry count, the entries. Loading appends after the entries present, and only
    // once the whole section was read: a bad version or count throws the text "Unknown file format!"
    // and a stream that ends early pf::ArchiveException, the manager unchanged either way.
    void Serialize(pf::Archive& archive) override;

    size_t GetSize() const { return m_entries.size(); }
    const KxLabelIndex& GetAt(size_t index) const { return *m_entries.at(index); }
    void RemoveAll() { m_entries.clear(); }

private:
    std::vector<std::unique_ptr<KxLabelIndex>> m_entries;
};
