// The record the single-setting valve knobs share, in a file: one typed suite that every knob class
// built on KxValveKnob runs where that class is built. A knob class T is made as T(owner, drawFlags)
// and starts at T::initialPercent.
#pragma once

#include "framework/knob/KxGenericAdjustKnobDlg.h"
#include "framework/valves/KxValveKnob.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "testsupport/CircuitTestSupport.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <filesystem>
#include <functional>
#include <limits>

namespace valveknobtest {

// Writes knob records to a file and loads them into a knob that starts at its initial setting.
// Each test has its own folder and m_knob, but a test that loads in a loop reuses that one knob,
// so a refused load must leave it untouched for the next case too.
template <class TKnob> class ValveKnobRecord : public testing::Test {
protected:
    void SetUp() override {
        m_folder = circuittest::MakeTempFolder("quor-valveknob");
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The callback writes the raw fields itself, which lets a test build records of older versions
    // or damaged ones.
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
    // GetValue answers a fraction, while SetValue and the record take a percent: a stored 30.0 is
    // 0.3 there and 30 here.
    double Percent() const { return m_knob.GetValue(0) * 100.0; }

    std::filesystem::path m_folder;
    TKnob m_knob{nullptr, 1};
};

TYPED_TEST_SUITE_P(ValveKnobRecord);

// Version 2 wraps the framework knob's record (its dialog's placement), which reads back.
TYPED_TEST_P(ValveKnobRecord, TheCurrentRecordWrapsTheFrameworkKnobsRecordAndReadsBack) {
    TypeParam written(nullptr, 1);
    written.SetValue(75.0, 0);
    this->Store([&](pf::Archive& archive) { written.Serialize(archive); });
    {
        // Read without an archive to see the leading numbers as stored: the outer record's version
        // 2, then the wrapped record's 1.
        pf::File file((this->m_folder / "knob").string(), pf::File::modeRead);
        int32_t versions[2] = {};
        ASSERT_EQ(file.Read(versions, sizeof versions), sizeof versions);
        EXPECT_EQ(versions[0], 2);
        EXPECT_EQ(versions[1], 1);
    }
    EXPECT_NO_THROW(this->Load());
    EXPECT_FALSE(this->m_knob.GetDialog()->IsWindow());
}

TYPED_TEST_P(ValveKnobRecord, AnOlderRecordWithoutAWindowRestoresOnlyTheValue) {
    // Version, percent, then 0 for no window; no placement follows the flag.
    this->Store([](pf::Archive& archive) { archive << int32_t{1} << 30.0 << int32_t{0}; });
    this->Load();
    EXPECT_DOUBLE_EQ(this->Percent(), 30.0);
    EXPECT_FALSE(this->m_knob.GetDialog()->IsWindow());
}

TYPED_TEST_P(ValveKnobRecord, AnOlderRecordWithAWindowOffTheDesktopOpensItAtTheDefaultPlace) {
    this->Store([](pf::Archive& archive) {
        archive << int32_t{1} << 30.0 << int32_t{1};
        // Eleven int32 values make up the 44 bytes that the first one states. The last four are
        // the window's rectangle, from 50000,50000 to 50100,50170, far off the desktop.
        archive << int32_t{44} << int32_t{0} << int32_t{1} << int32_t{-1} << int32_t{-1} << int32_t{-1}
                << int32_t{-1} << int32_t{50000} << int32_t{50000} << int32_t{50100} << int32_t{50170};
    });
    this->Load();
    EXPECT_DOUBLE_EQ(this->Percent(), 30.0);
    KxGenericAdjustKnobDlg& dialog = *this->m_knob.GetDialog();
    ASSERT_TRUE(dialog.IsWindow());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.pos(), QPoint(200, 200));
}

TYPED_TEST_P(ValveKnobRecord, ShortOrUnknownRecordsChangeNothing) {
    // The first record stops inside the window placement, the second before the window flag, and
    // the third has an unknown version. The first two carry a valid 30 %, so the value must not be
    // applied before the rest has been read.
    const std::function<void(pf::Archive&)> records[] = {
        [](pf::Archive& a) { a << int32_t{1} << 30.0 << int32_t{1} << int32_t{44} << int32_t{0}; },
        [](pf::Archive& a) { a << int32_t{1} << 30.0; },
        [](pf::Archive& a) { a << int32_t{3} << int32_t{1}; },
    };
    for (const auto& record : records) {
        this->Store(record);
        EXPECT_ANY_THROW(this->Load());
        EXPECT_NEAR(this->Percent(), TypeParam::initialPercent, 1e-9);
        EXPECT_FALSE(this->m_knob.GetDialog()->IsWindow());
    }
}

// A setting that is no number or lies outside the knob's 0..100 % is damage: the record is refused.
TYPED_TEST_P(ValveKnobRecord, ASettingOutsideTheKnobsRangeIsRefused) {
    // -0.5 and 100.5 lie just beyond the two ends. NaN is neither below 0 nor above 100, so a
    // range check made of those two comparisons alone would let it through.
    const double settings[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), -0.5, 100.5, 1e300};
    for (double setting : settings) {
        // Its bytes as a file may hold them: the archive itself stores no value that is no number.
        this->Store([setting](pf::Archive& a) {
            a << int32_t{1};
            a.Write(&setting, sizeof setting);
            // The closing flag completes the record, leaving the setting as the only reason to
            // refuse it.
            a << int32_t{0};
        });
        EXPECT_ANY_THROW(this->Load()) << setting;
        EXPECT_NEAR(this->Percent(), TypeParam::initialPercent, 1e-9) << setting;
    }
}

TYPED_TEST_P(ValveKnobRecord, AnUnknownVersionIsRefusedWithTheFormatMessage) {
    this->Store([](pf::Archive& a) { a << int32_t{3} << int32_t{1}; });
    try {
        this->Load();
        FAIL() << "version 3 was read";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown file format!");
    }
}

// A new TYPED_TEST_P must be named here too, since googletest instantiates the suite from this
// list.
REGISTER_TYPED_TEST_SUITE_P(ValveKnobRecord, TheCurrentRecordWrapsTheFrameworkKnobsRecordAndReadsBack,
                            AnOlderRecordWithoutAWindowRestoresOnlyTheValue,
                            AnOlderRecordWithAWindowOffTheDesktopOpensItAtTheDefaultPlace,
                            ShortOrUnknownRecordsChangeNothing, ASettingOutsideTheKnobsRangeIsRefused,
                            AnUnknownVersionIsRefusedWithTheFormatMessage);

} // namespace valveknobtest
