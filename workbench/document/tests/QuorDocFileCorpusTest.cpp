// Hostile files: every truncation of a saved bench and a corpus of mutations of it are opened, and
// benches nested near and past the loader's limit, with a child no user could have mounted, or with a
// child's stream version damaged. None may crash the reader or write a file anywhere; a file that fails
// gives one message and leaves the document empty; a file cut inside its image always fails.
#include "QuorDocFileTestSupport.h"
#include "framework/core/KxProtocol.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <utility>

namespace {

using ::testing::ElementsAre;

class QuorDocFileCorpusTest : public DocFileFixture {
protected:
    void SetUp() override {
        DocFileFixture::SetUp();
        auto doc = NewDocument();
        BuildBench(*doc);
        ASSERT_TRUE(QuorDocFile(*doc).Save(DocPath("bench.qrf")));
        m_saved = ReadBytes(DocPath("bench.qrf"));
        m_imageEnd = 88 + static_cast<size_t>(IntAt(m_saved, 84));
        // The component count stands before the first component's name and its length byte.
        const std::string& first = doc->GetComponents().at(0).GetName();
        const auto found = std::search(m_saved.begin(), m_saved.end(), first.begin(), first.end());
        ASSERT_NE(found, m_saved.end());
        m_countAt = static_cast<size_t>(found - m_saved.begin()) - 5;
        ASSERT_EQ(IntAt(m_saved, m_countAt), static_cast<int32_t>(doc->GetComponents().size()));
        fs::remove(DocPath("bench.qrf"));
    }

    // Opens the bytes in a new document; true when it loaded, after looking at the loaded document.
    bool OpenHostile(const Bytes& bytes, const std::function<void(QuorDoc&)>& look = {}) {
        const std::string path = DocPath("hostile.qrf");
        WriteBytes(path, bytes);
        m_messages.clear();
        auto doc = std::make_unique<QuorDoc>(*this);
        const bool opened = QuorDocFile(*doc).Open(path);
        if (!opened) {
            EXPECT_EQ(m_messages.size(), 1u);
            EXPECT_TRUE(doc->GetComponents().empty());
            EXPECT_EQ(doc->GetLabels().GetSize(), 0u);
        } else if (look) {
            look(*doc);
        }
        doc->OnCloseDocument();
        doc.reset();
        EXPECT_EQ(m_pauses, m_resumes);
        EXPECT_EQ(FilesIn(m_folder / "docs"), std::vector<std::string>{"hostile.qrf"});
        EXPECT_TRUE(fs::is_empty(m_folder / "temp"));
        return opened;
    }

    // A bench whose component top holds child, saved: the bytes, and the offset of the child's stream
    // version in them, after its type name and its free link terminal.
    std::pair<Bytes, size_t> SavedWithChild(QuorDoc& doc, KxCOMObject& top, KxCOMObject& child) {
        child.AttachToParent(kxParentLink, -1, top);
        const std::string path = DocPath("nest.qrf");
        EXPECT_TRUE(QuorDocFile(doc).Save(path));
        Bytes bytes = ReadBytes(path);
        fs::remove(path);
        Bytes record(child.GetName().begin(), child.GetName().end());
        Append(record, Ints({-1, 3}));
        const auto found = std::search(bytes.begin(), bytes.end(), record.begin(), record.end());
        EXPECT_NE(found, bytes.end());
        return {bytes, static_cast<size_t>(found - bytes.begin()) + child.GetName().size() + 4};
    }

    // Blocks nested depth levels below the one on the bench, each in the socket of the one above.
    Bytes SavedNest(int depth) {
        QuorDoc& doc = *NewDocument();
        KxCOMObject parent = Place(doc, kBlock, 1);
        for (int level = 1; level < depth; ++level) {
            KxCOMObject child;
            EXPECT_TRUE(child.Create(kBlock));
            child.AttachToParent(kxParentLink, -1, parent);
            parent = child;
        }
        KxCOMObject last;
        EXPECT_TRUE(last.Create(kBlock));
        return SavedWithChild(doc, parent, last).first;
    }

    // A file changed at or after the component count and still opened holds the components it counts.
    void OpenCounting(const Bytes& mutated, size_t changedAt) {
        OpenHostile(mutated, [&](QuorDoc& doc) {
            if (changedAt >= m_countAt) {
                EXPECT_EQ(doc.GetComponents().size(), static_cast<size_t>(IntAt(mutated, m_countAt)));
            }
        });
    }

    Bytes m_saved;
    size_t m_imageEnd = 0;
    size_t m_countAt = 0;
};

// How many levels of children hang below component, following each first child.
int Depth(KxCOMObject component) {
    for (int depth = 0;; ++depth) {
        KxCOMObject child;
        component.GetChild(0, child);
        if (!child.GetUnknown()) return depth;
        component = child;
    }
}

TEST_F(QuorDocFileCorpusTest, EveryTruncationInsideTheImageIsRefused) {
    for (size_t length = 0; length < m_saved.size(); ++length) {
        SCOPED_TRACE(length);
        const bool opened =
            OpenHostile(Bytes(m_saved.begin(), m_saved.begin() + static_cast<std::ptrdiff_t>(length)));
        if (length < m_imageEnd) {
            EXPECT_FALSE(opened);
        }
    }
}

// The saved bench with its version field damaged: whatever layout the value claims, the file does not
// follow it and is refused.
TEST_F(QuorDocFileCorpusTest, ADamagedVersionFieldIsRefused) {
    for (const float version : {0.0f, -1.5f, 1.0f, 1.1f, 1.3f, 1.6f, std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::infinity(), std::nanf("")}) {
        SCOPED_TRACE(version);
        Bytes damaged = m_saved;
        SetFloatAt(damaged, 40, version);
        EXPECT_FALSE(OpenHostile(damaged));
    }
}

TEST_F(QuorDocFileCorpusTest, MutatedFilesNeverCrashTheReader) {
    const char flips[] = {'\x01', '\x80', '\xFF'};
    for (size_t at = 0; at < m_saved.size(); ++at) {
        for (char flip : flips) {
            SCOPED_TRACE(std::to_string(at) + " ^ " + std::to_string(static_cast<unsigned char>(flip)));
            Bytes mutated = m_saved;
            mutated[at] = static_cast<char>(mutated[at] ^ flip);
            OpenCounting(mutated, at);
        }
    }
    // Every aligned number of the file made extreme.
    for (size_t at = 0; at + 4 <= m_saved.size(); at += 4) {
        for (int32_t value : {-1, INT32_MIN, INT32_MAX, 0x10000}) {
            SCOPED_TRACE(std::to_string(at) + " := " + std::to_string(value));
            Bytes mutated = m_saved;
            SetIntAt(mutated, at, value);
            OpenCounting(mutated, at);
        }
    }
    // Runs of random bytes, spliced and duplicated pieces.
    std::mt19937 random(20261214);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        Bytes mutated = m_saved;
        std::uniform_int_distribution<size_t> place(0, mutated.size() - 1);
        const size_t at = place(random);
        const size_t count = 1 + random() % 16;
        for (size_t i = at; i < std::min(mutated.size(), at + count); ++i)
            mutated[i] = static_cast<char>(random());
        if (round % 2) {
            const size_t from = place(random);
            const size_t size = std::min<size_t>(1 + random() % 64, mutated.size() - from);
            const Bytes piece(mutated.begin() + static_cast<std::ptrdiff_t>(from),
                              mutated.begin() + static_cast<std::ptrdiff_t>(from + size));
            mutated.insert(mutated.begin() + static_cast<std::ptrdiff_t>(place(random)), piece.begin(),
                           piece.end());
        }
        OpenHostile(mutated);
    }
}

// Blocks nested to the loader's limit open with every level; one level more, or far more, is refused
// with one message that names the file.
TEST_F(QuorDocFileCorpusTest, NestingOpensToItsLimitAndIsRefusedPastIt) {
    for (const int depth : {64, 65, 300}) {
        SCOPED_TRACE(depth);
        int opened = -1;
        EXPECT_EQ(
            OpenHostile(SavedNest(depth), [&](QuorDoc& doc) { opened = Depth(doc.GetComponents().at(0)); }),
            depth <= 64);
        if (depth <= 64) {
            EXPECT_EQ(opened, depth);
        } else {
            EXPECT_THAT(m_messages,
                        ElementsAre(DocPath("hostile.qrf") + ": Components nested more than 64 levels deep"));
        }
    }
}

// A child that no drop could have hung where it hangs, a block in the link, which has no terminal, is
// refused with one message that names the file and the two components.
TEST_F(QuorDocFileCorpusTest, AChildNoUserCouldHaveMountedThereIsRefused) {
    QuorDoc& doc = *NewDocument();
    KxCOMObject link = Place(doc, kLink, 2);
    KxCOMObject block;
    ASSERT_TRUE(block.Create(kBlock));
    EXPECT_FALSE(OpenHostile(SavedWithChild(doc, link, block).first));
    EXPECT_THAT(m_messages, ElementsAre(DocPath("hostile.qrf") +
                                        ": Component \"KxBenchBlock\" cannot be mounted on \"KxBenchLink\""));
}

// A child's stream version damaged: versions the loader does not know are refused; the older ones read
// the rest as their layout and either open or are refused, never crash.
TEST_F(QuorDocFileCorpusTest, ADamagedChildStreamVersionIsRefused) {
    QuorDoc& doc = *NewDocument();
    KxCOMObject top = Place(doc, kBlock, 2);
    KxCOMObject child;
    ASSERT_TRUE(child.Create(kBlock));
    const auto [saved, versionAt] = SavedWithChild(doc, top, child);
    ASSERT_LT(versionAt, saved.size());
    ASSERT_TRUE(
        OpenHostile(saved, [](QuorDoc& opened) { EXPECT_EQ(Depth(opened.GetComponents().at(0)), 1); }));
    for (const int32_t version : {0, 4, -1, INT32_MIN, INT32_MAX, 1, 2}) {
        SCOPED_TRACE(version);
        Bytes damaged = saved;
        SetIntAt(damaged, versionAt, version);
        const bool opened = OpenHostile(damaged);
        if (version < 1 || version > 3) {
            EXPECT_FALSE(opened);
        }
    }
}

} // namespace
