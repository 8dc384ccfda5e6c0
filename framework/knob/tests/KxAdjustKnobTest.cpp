// The knob sub-part: the setting kept without a window, the click that opens the dialog, the
// setting read by the calculator's threads while the user turns the knob, and the stored states.
#include "KnobTestSupport.h"
#include "knob_test_ids.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/knob/KxSingleAdjustKnob.h"
#include "platform/exceptions.h"

#include <QCheckBox>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace {

using namespace knobtest;

// The empty DrawGeometry lets the knob be created and clicked without any drawing. Tests that pass
// 1 for variableMode get the dialog with the check box they look up.
class TestKnob : public KxSingleAdjustKnob {
public:
    explicit TestKnob(int variableMode = 0) : KxSingleAdjustKnob(nullptr, variableMode) {}
    void DrawGeometry(int) override {}
};

// Derives from the generic knob directly and so has no dialog: it reaches the branches where a
// call finds none.
class BareKnob : public KxGenericAdjustKnob {
public:
    BareKnob() : KxGenericAdjustKnob(nullptr) {}
    void DrawGeometry(int) override {}
};

class AdjustKnobTest : public ::testing::Test {
protected:
    // Objects released with deleteLater go only when their DeferredDelete event is delivered, and
    // no test here runs an event loop. The null receiver takes the pending deletions of all
    // objects, while mainWindow still exists, since the fixture's members go after TearDown.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static void Click(KxSubPart& part, std::string& action) {
        part.OnButtonDown(0, POINT{}, KxPoint3D(), KxUIntArray(), action, 0);
    }

    FakeMainWindow mainWindow;
};

// Tells three outcomes apart in one string: a thrown C string gives its own text, another
// exception or none a fixed phrase, so a failed comparison prints what happened instead.
std::string ThrownText(const std::function<void()>& action) {
    try {
        action();
    } catch (const char* text) {
        return text;
    } catch (...) {
        return "another exception";
    }
    return "nothing thrown";
}

TEST_F(AdjustKnobTest, WithoutAWindowTheSettingIsKeptAndReadAsAFractionWithinOne) {
    struct Case {
        double percent;
        double fraction;
    };
    // 71.4 is a plain division by 100; 150 and -20 lie outside the travel and are held at its
    // ends, 1.0 and 0.0.
    const Case cases[] = {{71.4, 0.714}, {0.0, 0.0}, {150.0, 1.0}, {-20.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        TestKnob knob;
        knob.SetValue(c.percent, 0);
        EXPECT_DOUBLE_EQ(knob.GetValue(0), c.fraction);
        EXPECT_FALSE(knob.GetDialog()->IsWindow());
    }
    TestKnob knob;
    knob.SetValue(40.0, 0);
    // NaN compares false with both limits, so clamping by two comparisons would let it through;
    // the 40 set before must remain.
    knob.SetValue(std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_DOUBLE_EQ(knob.GetValue(0), 0.4) << "a value that is no number is refused";
    // Setting the missing row 1 must not spill into row 0, which still reads 0.4.
    knob.SetValue(60.0, 1);
    EXPECT_DOUBLE_EQ(knob.GetValue(1), 0.0) << "no such row";
    EXPECT_DOUBLE_EQ(knob.GetValue(0), 0.4);
}

// The setting in turns: the fraction over the knob's travel, which an inverted row does not change.
TEST_F(AdjustKnobTest, TheScaledValueIsTheSettingInTurnsOfTheKnob) {
    TestKnob knob;
    KxKnobRow& row = *knob.GetDialog()->GetRow(0);
    row.m_minAngle = 30;
    row.m_maxAngle = 1770;
    // The travel is 1770 - 30 = 1740 degrees, about 4.833 turns; 5 percent of it is 87 degrees,
    // about 0.242 turns. The start angle of 30 does not count, so 0 percent gives 0 turns.
    for (const auto& [percent, turns] :
         {std::pair{100.0, 1740.0 / 360.0}, {5.0, 0.05 * 1740.0 / 360.0}, {0.0, 0.0}}) {
        knob.SetValue(percent, 0);
        EXPECT_DOUBLE_EQ(knob.GetScaledValue(0), turns) << percent;
    }
    row.m_inverted = 1;
    knob.SetValue(100.0, 0);
    EXPECT_DOUBLE_EQ(knob.GetScaledValue(0), 1740.0 / 360.0);
    EXPECT_DOUBLE_EQ(knob.GetScaledValue(1), 0.0) << "no such row";
    EXPECT_DOUBLE_EQ(BareKnob().GetScaledValue(0), 0.0) << "no dialog";
}

TEST_F(AdjustKnobTest, AKnobWithoutADialogAnswersNothingAndStoresOnlyItsVersion) {
    BareKnob knob;
    std::string action = "KEEP";
    Click(knob, action);
    knob.SetValue(50.0, 0);
    knob.SetLanguage(1);
    EXPECT_DOUBLE_EQ(knob.GetValue(0), 0.0);
    KxMemoryArchive archive(16);
    // With no dialog the state is the version alone: once the archive is switched to loading, the
    // first read gives 1 and the second runs out of data and throws.
    knob.SerializeState(archive, true);
    archive.SetMode(KxMemoryArchive::loading);
    int32_t version = 0;
    archive.ReadInt(version);
    EXPECT_EQ(version, 1);
    EXPECT_THROW(archive.ReadInt(version), pf::ArchiveException);
}

// The click answers that it only opened a window: the view marks no change for it.
TEST_F(AdjustKnobTest, AClickOpensTheDialogAndAnswersThatItOpenedAWindow) {
    TestKnob knob;
    // Titles, caption and value are all set while there is no window, so the checks after the
    // click show that opening it brings them in.
    knob.SetDialogTitleId(IDS_DIALOG_TITLE);
    knob.SetCaptionId(IDS_RELIEF_TITLE, 0);
    knob.SetTitle("RV1");
    knob.SetValue(30.0, 0);
    std::string action = "KEEP";
    Click(knob, action);
    EXPECT_EQ(action, kxOpenedWindow);
    KxGenericAdjustKnobDlg* dialog = knob.GetDialog();
    ASSERT_TRUE(dialog->IsWindow());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Relief Valve H401:RV1");
    EXPECT_EQ(KxGetWindowText(dialog->GetDlgItem(IDC_KX_KNOB_GROUP)), "Relief");
    EXPECT_NEAR(dialog->GetRow(0)->m_knob.GetValue(), 30.0, 1e-4);

    knob.SetTitle("RV2");
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Relief Valve H401:RV2");
    // Without a foreign text in its place the title would already match, and the check could not
    // show that SetLanguage composes it anew.
    dialog->setWindowTitle("stale");
    knob.SetLanguage(0);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Relief Valve H401:RV2");
}

TEST_F(AdjustKnobTest, TheCalculatorsThreadsSeeTheSettingWhileTheUserTurnsTheKnob) {
    TestKnob knob;
    knob.SetValue(10.0, 0);
    std::string action;
    Click(knob, action);
    QWidget* widget = knob.GetDialog()->GetDlgItem(IDC_KX_KNOB);

    std::atomic<bool> done{false};
    std::atomic<bool> ordered{true};
    std::atomic<bool> inRange{true};
    std::thread calculator([&] {
        double last = 0.0;
        while (!done) {
            const double value = knob.GetValue(0);
            // The twenty clicks only raise the setting, from 10 to 30 percent at one percent a
            // click, so a read below the one before it would be a wrong value. The 1e-9 allows for
            // rounding.
            if (value < last - 1e-9) ordered = false;
            if (value < 0.0 || value > 1.0) inRange = false;
            last = value;
        }
    });
    for (int i = 0; i < 20; ++i)
        ClickFineButton(widget, true);
    // Must come before the join, or the loop in the thread never ends.
    done = true;
    calculator.join();
    EXPECT_TRUE(ordered) << "every read is a setting the knob had";
    EXPECT_TRUE(inRange);

    double seen = -1.0;
    // The last setting must also reach a thread started after the turning. The join orders the
    // write of seen before the check, so a plain double is enough, and the initial -1 cannot pass
    // for a setting.
    std::thread reader([&] { seen = knob.GetValue(0); });
    reader.join();
    EXPECT_NEAR(seen, 0.30, 1e-4);
}

TEST_F(AdjustKnobTest, TheKnobsInvertPropertyReachesTheControl) {
    for (int invert : {0, 1}) {
        SCOPED_TRACE(invert);
        TestKnob knob;
        knob.SetInvert(&invert);
        std::string action;
        Click(knob, action);
        QWidget* widget = knob.GetDialog()->GetDlgItem(IDC_KX_KNOB);
        // To the left of the centre is a fifth of the way along the travel, or four fifths inverted.
        const QPoint left = KnobCentre(widget) - QPoint(10, 0);
        // Press and release fall on one spot, so the position alone sets the value. The release
        // names NoButton as the held buttons because Qt reports their state after the event.
        Mouse(widget, left, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        Mouse(widget, left, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        EXPECT_NEAR(knob.GetValue(0), invert ? 0.8 : 0.2, 1e-4);
    }
}

struct StoredDialog {
    bool shown;
    bool hiddenAgain;
};

TEST_F(AdjustKnobTest, TheStateStoresAndRestoresTheDialogsPlacementValueAndBox) {
    // Shown and still open, shown and then hidden, never shown: the last has no window and so no
    // placement to restore.
    const StoredDialog cases[] = {{true, false}, {true, true}, {false, false}};
    for (const StoredDialog& c : cases) {
        SCOPED_TRACE(testing::Message() << "shown " << c.shown << " hidden again " << c.hiddenAgain);
        TestKnob stored(1);
        stored.SetValue(33.0, 0);
        stored.GetSingleDialog()->SetVariableCheck(1);
        if (c.shown) {
            std::string action;
            Click(stored, action);
            stored.GetDialog()->move(300, 250);
            if (c.hiddenAgain) stored.GetDialog()->hide();
        }
        KxMemoryArchive archive(16);
        stored.SerializeState(archive, true);
        archive.SetMode(KxMemoryArchive::loading);

        TestKnob loaded(1);
        loaded.SerializeState(archive, false);
        KxSingleAdjustKnobDlg* dialog = loaded.GetSingleDialog();
        EXPECT_NEAR(loaded.GetValue(0), 0.33, 1e-6);
        EXPECT_EQ(dialog->GetVariableCheck(), 1);
        // Loading makes a window only if the stored dialog had one, even a hidden one; without it
        // there is no position or control to compare.
        EXPECT_EQ(dialog->IsWindow(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(dialog->pos(), QPoint(300, 250));
        EXPECT_EQ(dialog->isVisible(), !c.hiddenAgain);
        EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog->GetDlgItem(IDC_KX_KNOB_VARIABLE))->isChecked());
        EXPECT_TRUE(Edit(*dialog)->isEnabled());
        EXPECT_EQ(EditText(*dialog), "33%");
    }
}

// A state record by hand: the knob's version, the dialog's, a never-shown QuorDlg record, the row
// values, then the check state and the window flag.
KxMemoryArchive* StateRecord(int32_t knobVersion, int32_t dialogVersion,
                             std::initializer_list<double> values) {
    // The caller owns the archive; the tests put it straight into a unique_ptr.
    auto* archive = new KxMemoryArchive(16);
    archive->WriteInt(knobVersion).WriteInt(dialogVersion);
    archive->WriteInt(1).WriteDouble(0.0).WriteString("RV9");
    archive->WriteInt(static_cast<int32_t>(values.size()));
    for (double value : values)
        archive->WriteDouble(value);
    archive->WriteInt(1).WriteDouble(0.0);
    archive->SetMode(KxMemoryArchive::loading);
    return archive;
}

TEST_F(AdjustKnobTest, StoredValuesBeyondTheDialogsRowsAreReadAndDropped) {
    std::unique_ptr<KxMemoryArchive> archive(StateRecord(1, 1, {40.0, 50.0, 60.0}));
    TestKnob knob(1);
    // The dialog has one row and takes the 40. The 50 and 60 must still be consumed, because the
    // check state comes right behind them: stopping after one value would read it out of the bytes
    // of 50.
    knob.SerializeState(*archive, false);
    EXPECT_NEAR(knob.GetValue(0), 0.4, 1e-9);
    EXPECT_EQ(knob.GetSingleDialog()->GetVariableCheck(), 1) << "what follows the values is read in step";
    EXPECT_EQ(knob.GetDialog()->GetName(), "RV9");
}

// A setting that is no number or lies outside 0..100 % was not written by a knob: the record is
// refused and the knob keeps its setting.
TEST_F(AdjustKnobTest, StoredSettingsOutsideTheKnobsRangeAreRefused) {
    for (double setting : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(),
                           -1.0, 101.0, 1e300}) {
        SCOPED_TRACE(setting);
        std::unique_ptr<KxMemoryArchive> archive(StateRecord(1, 1, {setting}));
        TestKnob knob(1);
        EXPECT_ANY_THROW(knob.SerializeState(*archive, false));
        // A new knob stands at 10 percent, and the failed load must leave it there.
        EXPECT_NEAR(knob.GetValue(0), 0.1, 1e-9);
    }
}

// A knob turned to an end by steps can stop a rounding error past it, and the program saved that: read
// back, it is the end, not a damaged record.
TEST_F(AdjustKnobTest, AStoredSettingARoundingErrorPastAnEndIsThatEnd) {
    for (const auto& [stored, taken] : {std::pair{-1.1842379282265398e-15, 0.0}, std::pair{100.0 + 1e-12, 1.0}}) {
        SCOPED_TRACE(stored);
        std::unique_ptr<KxMemoryArchive> archive(StateRecord(1, 1, {stored}));
        TestKnob knob(1);
        EXPECT_NO_THROW(knob.SerializeState(*archive, false));
        // EXPECT_DOUBLE_EQ allows four units in the last place, so a setting merely passed through
        // would fail: 100 + 1e-12 percent would read as about 1 + 1e-14.
        EXPECT_DOUBLE_EQ(knob.GetValue(0), taken);
    }
}

TEST_F(AdjustKnobTest, UnknownStateVersionsAreRefused) {
    // Each case raises one of the two versions, so both checks are reached: the knob's own and,
    // behind a valid knob version, the dialog's.
    for (const auto& [knobVersion, dialogVersion] : {std::pair{2, 1}, std::pair{1, 2}}) {
        SCOPED_TRACE(testing::Message() << knobVersion << " " << dialogVersion);
        std::unique_ptr<KxMemoryArchive> archive(StateRecord(knobVersion, dialogVersion, {40.0}));
        TestKnob knob(1);
        EXPECT_EQ(ThrownText([&] { knob.SerializeState(*archive, false); }), "Unknown file format!");
        EXPECT_NEAR(knob.GetValue(0), 0.1, 1e-9);
    }
}

TEST_F(AdjustKnobTest, TheArchiveFormRoundTripsTheWindowPlacement) {
    ScratchFile file;
    TestKnob stored;
    std::string action;
    Click(stored, action);
    stored.GetDialog()->move(320, 240);
    const Bytes bytes = file.Stored([&](pf::Archive& a) { stored.Serialize(a); });
    ASSERT_GE(bytes.size(), 8u);
    int32_t versions[2];
    std::memcpy(versions, bytes.data(), sizeof versions);
    EXPECT_EQ(versions[0], 1);
    EXPECT_EQ(versions[1], 3);

    TestKnob loaded;
    file.Loaded(bytes, [&](pf::Archive& a) { loaded.Serialize(a); });
    ASSERT_TRUE(loaded.GetDialog()->IsWindow());
    EXPECT_EQ(loaded.GetDialog()->pos(), QPoint(320, 240));
    EXPECT_TRUE(loaded.GetDialog()->isVisible());

    Bytes unknown = bytes;
    // The version's lowest byte comes first, so this turns the knob's version 1 into 2 and leaves
    // the rest of the record valid.
    unknown[0] = 2;
    TestKnob refused;
    EXPECT_EQ(ThrownText([&] { file.Loaded(unknown, [&](pf::Archive& a) { refused.Serialize(a); }); }),
              "Unknown file format!");
}

// Older dialog records: version 2 after a KxDlg record of a window never shown, and version 1.
Bytes Placement(int32_t showCmd, RECT normal) {
    Bytes bytes;
    for (int32_t value : {0, showCmd, -1, -1, -1, -1})
        Append(bytes, value);
    // The explicit type keeps each edge at four bytes in the record, whatever the width of LONG.
    for (LONG value : {normal.left, normal.top, normal.right, normal.bottom})
        Append<int32_t>(bytes, value);
    return bytes;
}

Bytes NameOf(const std::string& name) {
    // The archive writes the string itself, so the records built by hand need not repeat its
    // encoding.
    ScratchFile file;
    return file.Stored([&](pf::Archive& a) { a << std::string_view(name); });
}

Bytes Version2(double visible, const Bytes& placement, const std::string& name) {
    Bytes bytes;
    Append<int32_t>(bytes, 2);
    Append<int32_t>(bytes, 1);
    Append(bytes, 0.0);
    // The flag decides whether a placement follows: with 0.0 the test passes an empty one, and the
    // name comes directly after.
    Append(bytes, visible);
    bytes.insert(bytes.end(), placement.begin(), placement.end());
    const Bytes text = NameOf(name);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

TEST_F(AdjustKnobTest, OlderDialogRecordsAreReadAndOffDesktopPlacementsComeBack) {
    ScratchFile file;
    const RECT offDesktop{5000, 5000, 5100, 5170};
    const RECT onDesktop{150, 120, 250, 290};

    KxSingleAdjustKnobDlg hidden(0);
    file.Loaded(Version2(0.0, {}, "RV1"), [&](pf::Archive& a) { hidden.Serialize(a); });
    EXPECT_FALSE(hidden.IsWindow());

    KxSingleAdjustKnobDlg away(0);
    away.SetTitleId(IDS_DIALOG_TITLE);
    file.Loaded(Version2(1.0, Placement(SW_SHOW, offDesktop), "RV2"),
                [&](pf::Archive& a) { away.Serialize(a); });
    ASSERT_TRUE(away.IsWindow());
    // The stored corner 5000,5000 is off the desktop, so the window comes up at 200,200 instead;
    // the record at 150,120 further down keeps its place.
    EXPECT_EQ(away.pos(), QPoint(200, 200));
    EXPECT_TRUE(away.isVisible());
    EXPECT_EQ(away.windowTitle().toStdString(), "Relief Valve H401:RV2");

    KxSingleAdjustKnobDlg first(0);
    Bytes version1;
    Append<int32_t>(version1, 1);
    const Bytes placement = Placement(SW_HIDE, onDesktop);
    version1.insert(version1.end(), placement.begin(), placement.end());
    file.Loaded(version1, [&](pf::Archive& a) { first.Serialize(a); });
    ASSERT_TRUE(first.IsWindow());
    EXPECT_EQ(first.pos(), QPoint(150, 120));
    EXPECT_TRUE(first.isVisible()) << "a version 1 record always shows the window";

    Bytes version4 = version1;
    // 4 lies above 3, the version that is written now. The refusal is an ArchiveException here,
    // unlike the text thrown for an unknown knob version, and leaves no window behind.
    version4[0] = 4;
    KxSingleAdjustKnobDlg refused(0);
    EXPECT_THROW(file.Loaded(version4, [&](pf::Archive& a) { refused.Serialize(a); }), pf::ArchiveException);
    EXPECT_FALSE(refused.IsWindow());
}

} // namespace
