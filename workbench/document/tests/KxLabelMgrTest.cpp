// Component labels: one counter per label prefix, numbers never given back, the base text of the
// first component of a kind, and the stored form that lets numbering go on after a reload.
#include "DocumentTestSupport.h"

#include "platform/exceptions.h"
#include "platform/file.h"

#include <cstring>
#include <optional>
#include <tuple>
#include <unistd.h>

namespace {

using Bytes = std::vector<BYTE>;

// Adds a round trip through a temporary file, so a test can compare the stored bytes of a label
// manager or feed it bytes built by hand.
class KxLabelMgrTest : public DocumentTest {
protected:
    std::string Label(const KxCOMObject& component) { return P(component).name; }

    std::string FilePath() const { return (std::filesystem::temp_directory_path() / m_fileName).string(); }

    // The inner block ends the archive and the file before the same path is opened again for
    // reading; otherwise the length could miss buffered bytes.
    Bytes Store(KxLabelMgr& labels) {
        {
            pf::File file(FilePath(), pf::File::modeWriteCreate);
            pf::Archive archive(file, pf::Archive::store);
            labels.Serialize(archive);
            archive.Close();
        }
        pf::File file(FilePath(), pf::File::modeRead);
        Bytes bytes(static_cast<size_t>(file.GetLength()));
        file.Read(bytes.data(), bytes.size());
        return bytes;
    }

    // Exceptions from Serialize pass through to the caller, which the test of bad sections depends
    // on.
    void Load(KxLabelMgr& labels, const Bytes& bytes) {
        {
            pf::File file(FilePath(), pf::File::modeWriteCreate);
            file.Write(bytes.data(), bytes.size());
        }
        pf::File file(FilePath(), pf::File::modeRead);
        pf::Archive archive(file, pf::Archive::load);
        labels.Serialize(archive);
    }

    void TearDown() override {
        // Tests that never stored anything have no file here; remove then just returns false.
        std::filesystem::remove(FilePath());
        DocumentTest::TearDown();
    }

private:
    // The process id keeps test processes running side by side from sharing a file.
    std::string m_fileName = "quor-labels-" + std::to_string(getpid()) + ".bin";
};

void PutInt(Bytes& bytes, int32_t value) {
    BYTE raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// The length takes a single byte, so a text has to stay below 256 characters.
void PutText(Bytes& bytes, const std::string& text) {
    bytes.push_back(static_cast<BYTE>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// The stored form of a manager: version, count, then per entry its version, prefix, base, count.
Bytes Section(int32_t version,
              const std::vector<std::tuple<int32_t, std::string, std::string, int32_t>>& entries,
              std::optional<int32_t> count = std::nullopt) {
    Bytes bytes;
    PutInt(bytes, version);
    // An explicit count can disagree with the entries, as in the case that claims -5 entries and
    // has none.
    PutInt(bytes, count.value_or(static_cast<int32_t>(entries.size())));
    // One entry {1, "P", "Pump", 2} takes 4 + 2 + 5 + 4 = 15 bytes, which makes 23 with the two
    // leading integers.
    for (const auto& [entryVersion, prefix, base, number] : entries) {
        PutInt(bytes, entryVersion);
        PutText(bytes, prefix);
        PutText(bytes, base);
        PutInt(bytes, number);
    }
    return bytes;
}

TEST_F(KxLabelMgrTest, NumbersCountUpPerKindAndAreNeverGivenBack) {
    KxCOMObject first = Place("KxTestPump");
    KxCOMObject second = Place("KxTestPump");
    KxCOMObject valve = Place("KxTestValve");
    EXPECT_EQ(Label(first), "Pump1");
    EXPECT_EQ(Label(second), "Pump2");
    EXPECT_EQ(Label(valve), "Valve1");

    ASSERT_EQ(m_doc->DeleteTopLevelComponent(first, 0), 1);
    ASSERT_EQ(m_doc->DeleteTopLevelComponent(second, 0), 1);
    // No pump is left on the bench, yet the number is 3: it comes from the counter, not from the
    // components present.
    EXPECT_EQ(Label(Place("KxTestPump")), "Pump3");
    EXPECT_EQ(Label(Place("KxTestValve")), "Valve2");
}

TEST_F(KxLabelMgrTest, PrefixesAreComparedExactlyAndKeepTheFirstBase) {
    // "L" and "l" differ only in letter case: two counters.
    EXPECT_EQ(Label(Place("KxTestLamp")), "Lamp1");
    EXPECT_EQ(Label(Place("KxTestLed")), "Led1");
    EXPECT_EQ(Label(Place("KxTestLamp")), "Lamp2");

    KxCOMObject renamed = Make("KxTestLamp");
    P(renamed).labelBase = "Bulb";
    // The entry is found by the prefix "L", so the changed base "Bulb" is ignored, and labelling
    // alone, without placing, uses up number 3.
    m_doc->AssignLabel(renamed);
    EXPECT_EQ(Label(renamed), "Lamp3");
    EXPECT_EQ(m_doc->GetLabels().GetSize(), 2u);
}

TEST_F(KxLabelMgrTest, StoredFormIsVersionCountAndEntries) {
    Place("KxTestPump");
    Place("KxTestPump");
    Place("KxTestLed");
    // Entries stand in order of first use, and the number is the last one handed out, not the
    // next: two pumps store 2.
    EXPECT_EQ(Store(m_doc->GetLabels()), Section(1, {{1, "P", "Pump", 2}, {1, "l", "Led", 1}}));
    KxLabelMgr empty;
    EXPECT_EQ(Store(empty), Section(1, {}));
}

TEST_F(KxLabelMgrTest, NumberingGoesOnAfterReload) {
    Place("KxTestPump");
    Place("KxTestPump");
    ASSERT_EQ(m_doc->DeleteTopLevelComponent(m_doc->GetComponents().back(), 0), 1);
    // Stored after the deletion: one pump remains but the counter is still 2, hence Pump3 below.
    const Bytes stored = Store(m_doc->GetLabels());

    // A new document reads the section: a stored kind goes on, an unused one starts at 1.
    m_doc = std::make_unique<QuorDoc>(*this);
    Load(m_doc->GetLabels(), stored);
    EXPECT_EQ(Label(Place("KxTestPump")), "Pump3");
    EXPECT_EQ(Label(Place("KxTestValve")), "Valve1");
}

TEST_F(KxLabelMgrTest, LoadingAppendsAfterThePresentEntries) {
    Place("KxTestValve");
    Load(m_doc->GetLabels(), Section(1, {{1, "P", "Pump", 7}}));
    ASSERT_EQ(m_doc->GetLabels().GetSize(), 2u);
    EXPECT_EQ(m_doc->GetLabels().GetAt(0).GetPrefix(), "V");
    // FormatLabel shows the stored number itself, so loading 7 gives Pump7 without advancing the
    // counter.
    EXPECT_EQ(m_doc->GetLabels().GetAt(1).FormatLabel(), "Pump7");
}

TEST_F(KxLabelMgrTest, BadSectionsLeaveTheCountersAsTheyWere) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes truncated = Section(1, {{1, "P", "Pump", 2}, {1, "V", "Valve", 3}});
    // Cuts into the last number, so the first entry is complete and the second fails halfway.
    truncated.resize(truncated.size() - 2);
    const Case cases[] = {
        {"manager version 2", Section(2, {{1, "P", "Pump", 2}})},
        {"second entry of version 0", Section(1, {{1, "P", "Pump", 2}, {0, "V", "Valve", 3}})},
        {"negative entry count", Section(1, {}, -5)},
        {"negative number", Section(1, {{1, "P", "Pump", -4}})},
    };
    // One existing counter makes a lost or added entry visible in the size checks.
    Place("KxTestLamp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Load(m_doc->GetLabels(), c.bytes);
            ADD_FAILURE() << "loaded";
        } catch (const char* text) {
            // A refused format is thrown as a plain string, while running out of data gives an
            // ArchiveException, so the truncated section is checked outside this loop.
            EXPECT_STREQ(text, "Unknown file format!");
        }
        EXPECT_EQ(m_doc->GetLabels().GetSize(), 1u);
    }
    EXPECT_THROW(Load(m_doc->GetLabels(), truncated), pf::ArchiveException);
    EXPECT_EQ(m_doc->GetLabels().GetSize(), 1u);
    // The size alone would not show a changed number; Lamp2 proves that the counter still stood at
    // 1.
    EXPECT_EQ(Label(Place("KxTestLamp")), "Lamp2");
}

} // namespace
