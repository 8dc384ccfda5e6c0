// The property record: what is written, what older versions give, and what is refused.
#include "controls/knob/KxBtnProperties.h"
#include "platform/rcparse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The record a dialog template carries, as the template author writes it in a resource script.
std::vector<BYTE> TemplateData(const std::string& data) {
    // The data goes into the block that follows a control statement, as a list separated by
    // commas. A plain number takes 16 bits and one with L takes 32; a string gives its characters
    // with no terminator, so in the records below a length comes before each text, as in 6,
    // "Direct".
    const std::string script =
        "1 DIALOG 0, 0, 62, 108\nBEGIN\n"
        "CONTROL \"\", 57343, \"{CBFD53AF-2D0C-11D2-9E2F-000021B84552}\", 0, 7, 9, 48, 61\n"
        "BEGIN " +
        data + " END\nEND\n";
    // Ignores the requested name and gives the text above. It captures by reference, which is fine
    // because the parse finishes before this function returns.
    pf::ScriptReader reader = [&](const std::string&, std::string& bytes, std::string&) {
        bytes = script;
        return true;
    };
    pf::ResourceLibrary library;
    std::string error;
    EXPECT_TRUE(pf::ParseResourceScript("knob.rc", reader, pf::ScriptKind::Module, library, error)) << error;
    // Dialog 1 and its single control are the ones in the script. The bytes are returned as a
    // copy, since the library ends with this function.
    return library.dialogs[1].controls.at(0).data;
}

// Gives every stored property a value other than its default, so a field lost or left unread by
// Save or Load shows up. The negative numbers check the sign, and the empty right-hand text checks
// a length of 0.
KxBtnProperties Changed() {
    KxBtnProperties p;
    p.m_dragType = "Step";
    p.m_thickMarkVisible = false;
    p.m_minAngle = -45;
    p.m_maxAngle = 405;
    p.m_thickMarkDegre = 15;
    p.m_fineStep = 3;
    p.m_fineVisible = false;
    p.m_txtFineLeft = "Low";
    p.m_txtFineRight = "";
    p.m_precision = 9;
    p.m_rayon = 22;
    p.m_position = -4;
    p.m_drawBackground = true;
    p.m_minThick = -1;
    p.m_maxThick = 360;
    p.m_invert = true;
    return p;
}

// Covers the properties the record carries. DrawAtTop, FineStepFloat and the two tooltip settings
// are left out, as they are not stored; a new stored property has to be added here and in Changed.
void ExpectStoredEqual(const KxBtnProperties& a, const KxBtnProperties& b) {
    EXPECT_EQ(a.m_dragType, b.m_dragType);
    EXPECT_EQ(a.m_thickMarkVisible, b.m_thickMarkVisible);
    EXPECT_EQ(a.m_minAngle, b.m_minAngle);
    EXPECT_EQ(a.m_maxAngle, b.m_maxAngle);
    EXPECT_EQ(a.m_thickMarkDegre, b.m_thickMarkDegre);
    EXPECT_EQ(a.m_fineStep, b.m_fineStep);
    EXPECT_EQ(a.m_fineVisible, b.m_fineVisible);
    EXPECT_EQ(a.m_txtFineLeft, b.m_txtFineLeft);
    EXPECT_EQ(a.m_txtFineRight, b.m_txtFineRight);
    EXPECT_EQ(a.m_precision, b.m_precision);
    EXPECT_EQ(a.m_rayon, b.m_rayon);
    EXPECT_EQ(a.m_position, b.m_position);
    EXPECT_EQ(a.m_drawBackground, b.m_drawBackground);
    EXPECT_EQ(a.m_minThick, b.m_minThick);
    EXPECT_EQ(a.m_maxThick, b.m_maxThick);
    EXPECT_EQ(a.m_invert, b.m_invert);
}

// The default properties in the form of each version.
const char kCommon[] = "6, \"Direct\", 1, 30L, 330L, 30, 30, 1, 3, \"Min\", 3, \"Max\", 5, 15, 0, 0";
} // namespace

TEST(KxBtnRecord, DefaultRecordIsTheTemplateForm) {
    // Compares the bytes, so the order and the width of the fields are fixed: the version, the
    // common part, MinThick and MaxThick in 32 bits, then Invert in 16.
    EXPECT_EQ(KxBtnProperties().Save(), TemplateData(std::string("0x00050000L, ") + kCommon + ", 0L, 7L, 0"));
}

TEST(KxBtnRecord, RoundTripKeepsStoredPropertiesAndResetsTheOthers) {
    KxBtnProperties stored = Changed();
    stored.m_drawAtTop = true;
    stored.m_fineStepFloat = 2.5f;
    stored.m_toolTipText = "Pressure";
    stored.m_showToolTip = false;
    const std::vector<BYTE> record = stored.Save();

    // Starts away from the defaults, to tell a property that Load resets from one it leaves alone.
    KxBtnProperties loaded;
    loaded.m_drawAtTop = true;
    loaded.m_fineStepFloat = 12.0f;
    loaded.m_toolTipText = "kept";
    loaded.m_showToolTip = false;
    ASSERT_TRUE(loaded.Load(record.data(), record.size()));
    ExpectStoredEqual(loaded, stored);
    EXPECT_FALSE(loaded.m_drawAtTop);
    // 30 is the reset value: not the 2.5 of the saved object, not the 12 held before, and not
    // taken from the stored FineStep of 3.
    EXPECT_EQ(loaded.m_fineStepFloat, 30.0f);
    EXPECT_EQ(loaded.m_toolTipText, "kept"); // not part of the record
    EXPECT_FALSE(loaded.m_showToolTip);
}

TEST(KxBtnRecord, OlderVersionsTakeTheLoadDefaults) {
    struct Case {
        const char* version;
        const char* tail;
        int32_t minThick, maxThick;
    };
    // Versions before 4 end after the common part, so the thick marks come from the defaults 0 and
    // 7. Version 4 adds both in 32 bits, where 0xFFFFFFFF reads as -1. Invert first appears in
    // version 5.
    const Case cases[] = {
        {"0x00010000L", "", 0, 7},
        {"0x00030002L", "", 0, 7},
        {"0x00040000L", ", 0xFFFFFFFFL, 360L", -1, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        KxBtnProperties p = Changed(); // Invert and the thick marks set before loading
        const std::vector<BYTE> data = TemplateData(std::string(c.version) + ", " + kCommon + c.tail);
        ASSERT_TRUE(p.Load(data.data(), data.size()));
        EXPECT_EQ(p.m_minThick, c.minThick);
        EXPECT_EQ(p.m_maxThick, c.maxThick);
        EXPECT_FALSE(p.m_invert);
        EXPECT_EQ(p.m_dragType, "Direct");
        EXPECT_EQ(p.m_maxAngle, 330);
    }
}

TEST(KxBtnRecord, VersionFiveCarriesInvert) {
    KxBtnProperties p;
    const std::vector<BYTE> data = TemplateData(std::string("0x00050000L, ") + kCommon + ", 0L, 7L, 1");
    ASSERT_TRUE(p.Load(data.data(), data.size()));
    EXPECT_TRUE(p.m_invert);
}

TEST(KxBtnRecord, RefusedRecordsChangeNothing) {
    const std::string v5 = "0x00050000L, ";
    // The fields from Precision to Invert, shared by the records whose fault lies earlier.
    const std::string rest = ", 5, 15, 0, 0, 0L, 7L, 0";
    const std::string
        records
            [] =
                {
                    "0L, " + std::string(kCommon) + ", 0L, 7L, 0",          // no version
                    "0x00050001L, " + std::string(kCommon) + ", 0L, 7L, 0", // newer than known
                    "0x00060000L, " + std::string(kCommon) + ", 0L, 7L, 0", // newer than known
                    v5 + "6, \"Direct\", 1, 30L, 30L, 30, 30, 1, 3, \"Min\", 3, \"Max\"" +
                        rest, // Max equal to Min
                    v5 + "6, \"Direct\", 1, 30L, 330L, 0, 30, 1, 3, \"Min\", 3, \"Max\"" +
                        rest, // no tick spacing
                    v5 + "6, \"Direct\", 1, 30L, 330L, 30, 30, 1, 3, \"Min\", 3, \"Max\", 0, 15, 0, 0, 0L, "
                         "7L, 0", // precision
                                  // 0
                    v5 + "200, \"Direct\", 1, 30L, 330L, 30, 30, 1, 3, \"Min\", 3, \"Max\"" +
                        rest,                                               // text past the end
                    "0x00040000L, " + std::string(kCommon) + ", 0L, 7L, 1", // bytes beyond a version 4 record
                };
    // A record is taken whole or not at all. The zero Precision comes after a drag type and angles
    // that are good, so Load must not change the object before it has checked everything. The last
    // record shows that leftover bytes are refused too.
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        KxBtnProperties p = Changed();
        const std::vector<BYTE> data = TemplateData(record);
        EXPECT_FALSE(p.Load(data.data(), data.size()));
        ExpectStoredEqual(p, Changed());
    }
}

// Cuts the record at every length short of the full one. One of them ends just before Invert,
// where a version 4 record would be complete, but the version number says 5 and the load is
// refused.
TEST(KxBtnRecord, EveryTruncationIsRefused) {
    const std::vector<BYTE> record = Changed().Save();
    for (size_t size = 0; size < record.size(); ++size) {
        KxBtnProperties p;
        EXPECT_FALSE(p.Load(record.data(), size)) << size;
        ExpectStoredEqual(p, KxBtnProperties());
    }
    KxBtnProperties p;
    // A null pointer with size 0 is refused as well; in the loop above, size 0 came with a valid
    // pointer.
    EXPECT_FALSE(p.Load(nullptr, 0));
}
