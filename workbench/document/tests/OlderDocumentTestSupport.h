// What the tests of the older documents' importers share: little-endian fields, a fixture that
// registers the stood-in components and opens bytes as a document, and the hostile-file checks.
#pragma once

#include "QuorDocFileTestSupport.h"

#include <gmock/gmock.h>

template <class T> void Add(Bytes& bytes, T value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}

// The header as the older products wrote it: the text from offset 2, a space, then the version.
inline Bytes OlderFileHeader(const std::string& text, const std::string& version, size_t length) {
    Bytes header(length, '\0');
    Put(header, 2, text);
    header[2 + text.size()] = ' ';
    Put(header, 3 + text.size(), version);
    return header;
}

// The body of both formats: a count and its records, then a count and the links between them.
template <class Record, class Link, class AddRecord, class AddLink>
Bytes OlderFile(Bytes bytes, const std::vector<Record>& records, AddRecord addRecord,
                const std::vector<Link>& links, AddLink addLink) {
    Add(bytes, static_cast<int16_t>(records.size()));
    for (const Record& record : records)
        addRecord(bytes, record);
    Add(bytes, static_cast<int16_t>(links.size()));
    for (const Link& link : links)
        addLink(bytes, link);
    return bytes;
}

class OlderDocumentFixture : public DocFileFixture {
protected:
    explicit OlderDocumentFixture(std::vector<std::string> standIns) : m_standIns(std::move(standIns)) {}

    void SetUp() override {
        DocFileFixture::SetUp();
        for (const std::string& module : m_standIns)
            ASSERT_TRUE(RegisterModule(module)) << module;
    }

    // Opens the bytes as a document; the document is kept for inspection.
    bool Open(const Bytes& bytes) {
        const std::string path = DocPath("old.dat");
        WriteBytes(path, bytes);
        m_doc = NewDocument();
        return QuorDocFile(*m_doc).Open(path);
    }

    // The first bytes of the file.
    bool OpenCut(const Bytes& bytes, size_t length) {
        return Open(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    }

    // A refused file said why once, as the loader or the importer does, and left an empty document.
    void ExpectRefused(bool opened) {
        EXPECT_FALSE(opened);
        ASSERT_EQ(m_messages.size(), 1u);
        const std::string named = DocPath("old.dat") + ": ";
        EXPECT_THAT(m_messages.front(),
                    ::testing::AnyOf(named + "Invalid file header", named + "Invalid File Format"));
        EXPECT_TRUE(m_doc->GetComponents().empty());
        m_messages.clear();
    }

    // Every byte after the header flipped: the file opens, or is refused leaving an empty document.
    void FlipEveryByte(const Bytes& good, size_t headerLength) {
        for (size_t at = headerLength; at < good.size(); ++at) {
            for (char flip : {'\x01', '\x80', '\xFF'}) {
                SCOPED_TRACE(std::to_string(at) + " ^ " + std::to_string(static_cast<unsigned char>(flip)));
                Bytes mutated = good;
                mutated[at] = static_cast<char>(mutated[at] ^ flip);
                if (!Open(mutated)) {
                    EXPECT_TRUE(m_doc->GetComponents().empty());
                }
            }
        }
    }

    static KxCOMObject Child(KxCOMObject& parent, int index) {
        KxCOMObject child;
        parent.GetChild(index, child);
        return child;
    }

    static std::string Label(KxCOMObject& component) {
        std::string label;
        component.GetLabel(label);
        return label;
    }

    std::vector<std::string> m_standIns;
    QuorDoc* m_doc = nullptr;
};
