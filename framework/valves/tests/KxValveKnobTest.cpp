// The record the single-setting valve knobs share, in a file.
#include "ValveTestSupport.h"

#include "framework/knob/KxGenericAdjustKnobDlg.h"
#include "framework/valves/KxValveKnob.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

constexpr double kInitialPercent = 40.0;

// The record does not depend on how a knob looks.
class TestKnob : public KxValveKnob {
public:
    using KxValveKnob::KxValveKnob;
    void DrawGeometry(int) override {}
};

class ValveKnobArchive : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quor-valveknob-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_knob.SetValue(kInitialPercent, 0);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    void Store(const std::function<void(pf::Archive&)>& write) {
        pf::File file((m_folder / "knob").string(), pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        write(archive);
        archive.Close();
    }
    void Load() {
        pf::File file((m_folder / "knob").string(), pf::File::modeRead);
        pf::Archive archive(file, pf::Archive::load);
        m_knob.Serialize(archive);
    }
    double Percent() const { return m_knob.GetValue(0) * 100.0; }

    fs::path m_folder;
    TestKnob m_knob{nullptr};
};

TEST_F(ValveKnobArchive, TheCurrentRecordWrapsTheFrameworkKnobsRecordAndReadsBack) {
    TestKnob written(nullptr);
    written.SetValue(75.0, 0);
    Store([&](pf::Archive& archive) { written.Serialize(archive); });
    {
        pf::File file((m_folder / "knob").string(), pf::File::modeRead);
        int32_t versions[2] = {};
        ASSERT_EQ(file.Read(versions, sizeof versions), sizeof versions);
        EXPECT_EQ(versions[0], 2);
        EXPECT_EQ(versions[1], 1);
    }
    EXPECT_NO_THROW(Load());
    EXPECT_FALSE(m_knob.GetDialog()->IsWindow());
}

TEST_F(ValveKnobArchive, AnOlderRecordWithoutAWindowRestoresOnlyTheValue) {
    Store([](pf::Archive& archive) { archive << int32_t{1} << 30.0 << int32_t{0}; });
    Load();
    EXPECT_DOUBLE_EQ(Percent(), 30.0);
    EXPECT_FALSE(m_knob.GetDialog()->IsWindow());
}

TEST_F(ValveKnobArchive, AnOlderRecordWithAWindowOffTheDesktopOpensItAtTheDefaultPlace) {
    Store([](pf::Archive& archive) {
        archive << int32_t{1} << 30.0 << int32_t{1};
        archive << int32_t{44} << int32_t{0} << int32_t{1} << int32_t{-1} << int32_t{-1} << int32_t{-1}
                << int32_t{-1} << int32_t{50000} << int32_t{50000} << int32_t{50100} << int32_t{50170};
    });
    Load();
    EXPECT_DOUBLE_EQ(Percent(), 30.0);
    KxGenericAdjustKnobDlg& dialog = *m_knob.GetDialog();
    ASSERT_TRUE(dialog.IsWindow());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.pos(), QPoint(200, 200));
}

TEST_F(ValveKnobArchive, ShortOrUnknownRecordsChangeNothing) {
    const std::function<void(pf::Archive&)> records[] = {
        [](pf::Archive& a) { a << int32_t{1} << 30.0 << int32_t{1} << int32_t{44} << int32_t{0}; },
        [](pf::Archive& a) { a << int32_t{1} << 30.0; },
        [](pf::Archive& a) { a << int32_t{3} << int32_t{1}; },
    };
    for (const auto& record : records) {
        Store(record);
        EXPECT_ANY_THROW(Load());
        EXPECT_NEAR(Percent(), kInitialPercent, 1e-9);
        EXPECT_FALSE(m_knob.GetDialog()->IsWindow());
    }
}

TEST_F(ValveKnobArchive, AnUnknownVersionIsRefusedWithTheFormatMessage) {
    Store([](pf::Archive& a) { a << int32_t{3} << int32_t{1}; });
    try {
        Load();
        FAIL() << "version 3 was read";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown file format!");
    }
}

} // namespace
