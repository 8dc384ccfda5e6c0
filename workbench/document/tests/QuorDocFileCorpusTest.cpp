// Hostile files: every truncation of a saved bench and a corpus of mutations of it are opened. None
// may crash the reader or write a file anywhere; a file that fails gives one message and leaves the
// document empty; a file cut inside its image always fails.
#include "QuorDocFileTestSupport.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

class QuorDocFileCorpusTest : public DocFileFixture {
protected:
    void SetUp() override {
        DocFileFixture::SetUp();
        auto doc = NewDocument();
        BuildBench(*doc);
        ASSERT_TRUE(QuorDocFile(*doc).Save(DocPath("bench.qrf")));
        m_saved = ReadBytes(DocPath("bench.qrf"));
        m_imageEnd = 88 + static_cast<size_t>(IntAt(m_saved, 84));
        fs::remove(DocPath("bench.qrf"));
    }

    // Opens the bytes in a new document; true when it loaded.
    bool OpenHostile(const Bytes& bytes) {
        const std::string path = DocPath("hostile.qrf");
        WriteBytes(path, bytes);
        m_messages.clear();
        auto doc = std::make_unique<QuorDoc>(*this);
        const bool opened = QuorDocFile(*doc).Open(path);
        if (!opened) {
            EXPECT_EQ(m_messages.size(), 1u);
            EXPECT_TRUE(doc->GetComponents().empty());
            EXPECT_EQ(doc->GetLabels().GetSize(), 0u);
        }
        doc->OnCloseDocument();
        doc.reset();
        EXPECT_EQ(m_pauses, m_resumes);
        EXPECT_EQ(FilesIn(m_folder / "docs"), std::vector<std::string>{"hostile.qrf"});
        EXPECT_TRUE(fs::is_empty(m_folder / "temp"));
        return opened;
    }

    Bytes m_saved;
    size_t m_imageEnd = 0;
};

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
            OpenHostile(mutated);
        }
    }
    // Every aligned number of the file made extreme.
    for (size_t at = 0; at + 4 <= m_saved.size(); at += 4) {
        for (int32_t value : {-1, INT32_MIN, INT32_MAX, 0x10000}) {
            SCOPED_TRACE(std::to_string(at) + " := " + std::to_string(value));
            Bytes mutated = m_saved;
            SetIntAt(mutated, at, value);
            OpenHostile(mutated);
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

} // namespace
