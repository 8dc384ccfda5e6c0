// Dialogs built from templates, their help and modal runs, placement records and captions.
#include "AppTestSupport.h"
#include "app_test_ids.h"
#include "framework/app/KxWindow.h"
#include "framework/app/KxWindowHold.h"
#include "framework/app/QuorDlg.h"
#include "framework/core/KxMemoryArchive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "testsupport/HeldWindowWatch.h"
#include "testsupport/ScratchFile.h"
#include "testsupport/Waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

using apptest::AppTest;
using Bytes = std::vector<uint8_t>;

// Builds dialogs from templates and checks their controls, modal results, visibility and stored
// placement. The helpers at the top assemble expected records byte by byte and bring a dialog into
// one of three states; most placement tests then store one dialog, load the record into a second
// and compare the two. KxDlg records go through a file archive, while the QuorDlg tests also use a
// memory archive, which has to be switched to loading before it is read. Tests of held windows
// depend on scope: the end of the block ends the hold.
Bytes Int32(int32_t value) {
    Bytes bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// The eight bytes in the machine's own order, to be compared directly with those that the archive
// stored.
Bytes Double(double value) {
    Bytes bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The states a record must tell apart: no window at all, a window in sight, and a window that
// exists but was hidden again after showing.
enum class Shown { never, shown, hidden };

// A dialog in the state never is left without a window, which is not the same as hidden. A failed
// assertion here returns from this helper only; the calling test goes on.
void Prepare(KxDlg& dialog, Shown shown, QPoint position) {
    if (shown == Shown::never) return;
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.move(position);
    dialog.show();
    if (shown == Shown::hidden) dialog.hide();
}

class KxDlgTest : public AppTest {};

TEST_F(KxDlgTest, TheWindowIsBuiltFromTheTemplateWithIdsClassesAndTexts) {
    KxDlg dialog(IDD_SETTINGS);
    EXPECT_FALSE(dialog.IsWindow());
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_TRUE(dialog.IsWindow());
    // A second Create is refused and leaves the existing window in place.
    EXPECT_FALSE(dialog.Create(nullptr)) << "a window exists already";
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Settings") << "translated when initialised";

    struct Expected {
        int id;
        const char* className;
        const char* widget;
        const char* text;
        bool visible;
        bool enabled;
    };
    // The class name is the one the template uses, while the widget is the Qt class standing for
    // it; several kinds of "Button" therefore map to different widgets, and the trackbar is a
    // plain QWidget. Even the group box with id -1 can be looked up.
    const Expected controls[] = {
        {-1, "Button", "QGroupBox", "Setting", true, true},
        {IDC_PRESSURE, "Static", "QLabel", "Pressure", true, true},
        {IDC_VALUE, "Edit", "QLineEdit", "", true, true},
        {IDC_UNIT, "ComboBox", "QComboBox", "", true, true},
        {IDC_APPLY, "Button", "QPushButton", "Apply", true, true},
        {IDC_SLIDER, "msctls_trackbar32", "QWidget", "Slider", true, true},
        {IDC_VARIABLE, "Button", "QCheckBox", "Variable", true, true},
        {IDC_LOWERCASE, "Button", "QCheckBox", "Lower", true, true},
        {IDC_HIDDEN, "Static", "QLabel", "Hidden", false, false},
        {1, "Button", "QPushButton", "OK", true, true},
        {IDC_RADIO_B2, "Button", "QRadioButton", "B2", true, true},
    };
    // A child widget counts as visible only when its parent is shown, so the visibility column can
    // be checked only after this.
    dialog.show();
    for (const Expected& e : controls) {
        SCOPED_TRACE(e.id);
        QWidget* control = dialog.GetDlgItem(e.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(KxGetClassName(control), e.className);
        EXPECT_STREQ(control->metaObject()->className(), e.widget);
        EXPECT_EQ(KxGetWindowText(control), e.text);
        EXPECT_EQ(control->isVisible(), e.visible);
        EXPECT_EQ(control->isEnabled(), e.enabled);
        EXPECT_TRUE(dialog.rect().contains(control->geometry())) << "inside the dialog";
    }
    const auto* unit = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_UNIT));
    EXPECT_FALSE(unit->isEditable());
    EXPECT_EQ(unit->count(), 3) << "items from the string of its id, none selected";
    EXPECT_TRUE(qobject_cast<QPushButton*>(dialog.GetDlgItem(1))->isDefault());
    EXPECT_GT(dialog.GetDlgItem(IDC_APPLY)->x(), dialog.GetDlgItem(IDC_PRESSURE)->geometry().right());
    EXPECT_EQ(dialog.GetDlgItem(12345), nullptr);
}

// A1 and B2 can be checked together because they belong to different groups. Clicking A2 then
// clears A1 and leaves B2 alone, although all the buttons share one dialog.
TEST_F(KxDlgTest, RadioButtonsExcludeEachOtherOnlyWithinTheirGroup) {
    KxDlg dialog(IDD_SETTINGS);
    ASSERT_TRUE(dialog.Create(nullptr));
    auto radio = [&](int id) { return qobject_cast<QRadioButton*>(dialog.GetDlgItem(id)); };
    radio(IDC_RADIO_A1)->click();
    radio(IDC_RADIO_B2)->click();
    EXPECT_TRUE(radio(IDC_RADIO_A1)->isChecked());
    EXPECT_TRUE(radio(IDC_RADIO_B2)->isChecked());
    radio(IDC_RADIO_A2)->click();
    EXPECT_FALSE(radio(IDC_RADIO_A1)->isChecked());
    EXPECT_TRUE(radio(IDC_RADIO_B2)->isChecked());
}

// Clicked through the window, as the pointer does, so that whatever lies on top takes the click.
TEST_F(KxDlgTest, AGroupBoxListedAfterItsControlsLetsTheirClicksThrough) {
    KxDlg dialog(IDD_FRAMED);
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.show();
    // The clicks go to the native window, which has to be on screen before it can take them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, quortest::kWaitMs));
    int applied = 0;
    QObject::connect(qobject_cast<QPushButton*>(dialog.GetDlgItem(IDC_APPLY)), &QPushButton::clicked,
                     [&] { ++applied; });
    // The position is the control's centre in dialog coordinates, and Qt picks the widget found
    // there. Sending the click straight to the control would bypass a group box lying over it.
    for (int id : {IDC_APPLY, IDC_VARIABLE})
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {},
                          dialog.GetDlgItem(id)->geometry().center());
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog.GetDlgItem(IDC_VARIABLE))->isChecked());
}

TEST_F(KxDlgTest, DialogUnitsFollowTheTemplatesFont) {
    KxDlg small(IDD_SETTINGS);
    KxDlg large(IDD_SETTINGS_LARGE);
    ASSERT_TRUE(small.Create(nullptr));
    ASSERT_TRUE(large.Create(nullptr));
    EXPECT_GT(small.width(), 200) << "200 dialog units of an 8-point font";
    // The larger font has to make the dialog more than one and a half times as wide and as high,
    // which leaves room for rounding in the font's measurements.
    EXPECT_GT(large.width(), small.width() * 3 / 2);
    EXPECT_GT(large.height(), small.height() * 3 / 2);
    // The template's 200 by 120 units pass through the same conversion that MapDialogRect offers,
    // so the sizes agree exactly, whatever font the machine has.
    EXPECT_EQ(small.size(), small.MapDialogRect(QRect(0, 0, 200, 120)).size());
    EXPECT_EQ(small.GetDlgItem(IDC_PRESSURE)->geometry(), small.MapDialogRect(QRect(10, 10, 60, 8)));
}

TEST_F(KxDlgTest, AMissingTemplateBuildsNothing) {
    KxDlg dialog(IDD_MISSING);
    EXPECT_FALSE(dialog.Create(nullptr));
    EXPECT_FALSE(dialog.IsWindow());
    // A modal run that cannot build its window returns -1 at once, which differs from both IDOK
    // and IDCANCEL.
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST_F(KxDlgTest, AModalRunEndsWithTheButtonsId) {
    struct Case {
        const char* what;
        std::function<void(QWidget*)> act;
        int result;
    };
    // Buttons 1 and 2 end the run with their own ids, which are IDOK and IDCANCEL; closing the
    // window counts as Cancel. The result starts at 0, so a run that returned nothing useful would
    // match none of them.
    const Case cases[] = {
        {"OK", [](QWidget* w) { qobject_cast<QPushButton*>(static_cast<KxDlg*>(w)->GetDlgItem(1))->click(); },
         IDOK},
        {"Cancel",
         [](QWidget* w) { qobject_cast<QPushButton*>(static_cast<KxDlg*>(w)->GetDlgItem(2))->click(); },
         IDCANCEL},
        {"closed", [](QWidget* w) { w->close(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KxDlg dialog(IDD_SETTINGS);
        int result = 0;
        EXPECT_TRUE(apptest::WithModal([&] { result = dialog.DoModal(); }, c.act));
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(KxDlgTest, F1AsksTheMainWindowForHelpOnTheFocusedControl) {
    KxDlg dialog(IDD_SETTINGS);
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.GetDlgItem(IDC_VALUE)->setFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // The first F1 is sent while no main window is registered and has to be harmless. The single
    // entry expected after the second shows that the first was not kept for later.
    QCoreApplication::sendEvent(&dialog, &f1);
    apptest::FakeMainWindow mainWindow;
    QCoreApplication::sendEvent(&dialog, &f1);
    ASSERT_EQ(mainWindow.helps.size(), 1u);
    EXPECT_EQ(mainWindow.helps[0].iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(mainWindow.helps[0].iCtrlId, IDC_VALUE);
}

TEST_F(KxDlgTest, ThePlacementRecordRestoresANeverShownAShownAndAHiddenDialog) {
    struct Case {
        Shown shown;
        size_t size;
        bool created;
        bool visible;
        int showCommand;
    };
    // Twelve bytes are the int32 version and the double telling whether a window exists; the
    // placement adds 40 when there is one. A hidden dialog is therefore stored with 1.0 and 52
    // bytes, and its being hidden is known from the placement alone.
    const Case cases[] = {
        {Shown::never, 12, false, false, SW_HIDE},
        {Shown::shown, 12 + 40, true, true, SW_SHOW},
        {Shown::hidden, 12 + 40, true, false, SW_HIDE},
    };
    const QPoint position(150, 160);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shown));
        ScratchFile file;
        KxDlg original(IDD_SETTINGS);
        Prepare(original, c.shown, position);
        const Bytes stored = file.Stored([&](pf::Archive& a) { original.Serialize(a); });
        ASSERT_EQ(stored.size(), c.size);
        EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 12),
                  Join({Int32(1), Double(c.created ? 1.0 : 0.0)}));

        KxDlg restored(IDD_SETTINGS);
        file.Loaded(stored, [&](pf::Archive& a) { restored.Serialize(a); });
        EXPECT_EQ(restored.IsWindow(), c.created);
        EXPECT_EQ(restored.isVisible(), c.visible);
        EXPECT_EQ(restored.GetShowCommand(), c.showCommand);
        // Without a window there is no placement to restore, so position and title are left out.
        if (!c.created) continue;
        EXPECT_EQ(restored.pos(), position);
        EXPECT_EQ(restored.windowTitle().toStdString(), "Settings");
    }
}

// While windows are held (a bench's file being read), a dialog its record restores showing is made
// but stays out of sight, and shows once the hold is released; a hold that ends unreleased leaves it
// out of sight. A dialog shown before the hold hides when asked and is not brought back, and a modal
// run shows all the same: it waits for an answer.
TEST_F(KxDlgTest, AHeldDialogStaysOutOfSightUntilReleasedButAModalOneShows) {
    ScratchFile file;
    KxDlg original(IDD_SETTINGS);
    Prepare(original, Shown::shown, QPoint(150, 160));
    const Bytes stored = file.Stored([&](pf::Archive& a) { original.Serialize(a); });
    for (const bool release : {true, false}) {
        SCOPED_TRACE(release ? "released" : "ended unreleased");
        KxDlg before(IDD_SETTINGS);
        // Shown before the hold begins, so that hiding it during the hold can be told apart from a
        // window that was kept back.
        Prepare(before, Shown::shown, QPoint(20, 30));
        KxDlg restored(IDD_SETTINGS);
        {
            KxWindowHold hold;
            file.Loaded(stored, [&](pf::Archive& a) { restored.Serialize(a); });
            EXPECT_TRUE(restored.IsWindow());
            EXPECT_FALSE(restored.isVisible()) << "it showed while held";
            // The stored position is applied even though the window is out of sight, so it appears
            // in the right place once released.
            EXPECT_EQ(restored.pos(), QPoint(150, 160));
            before.hide();
            EXPECT_FALSE(before.isVisible()) << "the hide was kept back";

            // Shown as a modal run shows it (a run kept back would wait for ever).
            KxDlg modal(IDD_SETTINGS);
            ASSERT_TRUE(modal.Create(nullptr));
            // The modal flag has to be set before show, since it is what exempts the window from
            // the hold. DoModal is not used, as it would block the test.
            modal.setModal(true);
            modal.show();
            EXPECT_TRUE(modal.isVisible()) << "the modal window was kept back";
            modal.hide();
            // Releasing is a separate step from leaving the scope: without it the block's end
            // drops the wish to show, and the restored dialog stays hidden.
            if (release) hold.Release();
        }
        EXPECT_EQ(restored.isVisible(), release);
        EXPECT_FALSE(before.isVisible()) << "the dialog hidden while held showed again";
    }
}

// The tests' watch over the hold catches a top-level window the hold does not keep back (a plain
// window) showing while held, and only that: not a dialog the hold keeps back, a modal one, a pop-up,
// nor a window that shows once the hold is over.
TEST_F(KxDlgTest, AWindowThatShowsWhileHeldIsCaughtUnlessTheHoldKeepsItOrItIsModal) {
    std::vector<std::string> caught;
    // The watch is set up before any window shows and lives to the end of the test, so it also
    // sees the window shown after the hold.
    const HeldWindowWatch watch(
        [&](QWidget& window) { caught.push_back(window.windowTitle().toStdString()); });
    QWidget plain;
    plain.setWindowTitle("plain");
    QWidget popup(nullptr, Qt::Popup);
    popup.setWindowTitle("popup");
    QWidget after;
    after.setWindowTitle("after");
    KxDlg kept(IDD_SETTINGS);
    ASSERT_TRUE(kept.Create(nullptr));
    KxDlg modal(IDD_SETTINGS);
    ASSERT_TRUE(modal.Create(nullptr));
    modal.setModal(true);
    {
        // Four windows are shown during the hold, and only the plain one is to be reported. The
        // dialog is kept back, the modal one and the pop-up are allowed to show, and the last
        // window comes after the block.
        KxWindowHold hold;
        kept.show();
        modal.show();
        plain.show();
        popup.show();
        modal.hide();
        popup.hide();
    }
    after.show();
    EXPECT_EQ(caught, std::vector<std::string>{"plain"});
    // The hold ended without a release, so the dialog it kept back is still hidden.
    EXPECT_FALSE(kept.isVisible()) << "the hold let its own dialog show";
}

TEST_F(KxDlgTest, ABadPlacementRecordChangesNothing) {
    const Bytes badVersion = Join({Int32(2), Double(0.0)});
    // The record promises a window but holds only two int32 values of its placement: 20 bytes in
    // all, where 52 are needed.
    const Bytes shortRecord = Join({Int32(1), Double(1.0), Int32(0), Int32(5)});
    ScratchFile file;
    KxDlg dialog(IDD_SETTINGS);
    try {
        file.Loaded(badVersion, [&](pf::Archive& a) { dialog.Serialize(a); });
        // Reached only when Serialize did not throw; the catch block then has nothing to check, so
        // the failure is reported here.
        ADD_FAILURE() << "version 2 accepted";
    } catch (const pf::ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), pf::ArchiveException::badSchema);
    }
    EXPECT_THROW(file.Loaded(shortRecord, [&](pf::Archive& a) { dialog.Serialize(a); }),
                 pf::ArchiveException);
    // The short record claimed that a window exists, yet none was made: the record has to be read
    // whole before anything is created.
    EXPECT_FALSE(dialog.IsWindow());
}

TEST_F(KxDlgTest, AReceivedTranslateMessageRetranslatesTheDialog) {
    // The main window comes first, so that its receiver is already registered when the dialog is
    // created and can own the dialog's receiver.
    apptest::FakeMainWindow mainWindow;
    KxDlg dialog(IDD_SETTINGS);
    ASSERT_TRUE(dialog.Create(nullptr));
    // Spoiling both a control and the title shows that the message renews the whole dialog, not
    // just its caption.
    KxSetWindowText(dialog.GetDlgItem(IDC_PRESSURE), "stale");
    dialog.setWindowTitle("stale");
    // The result counts the receivers reached, here just the dialog's. Posting only queues the
    // message; the texts change when PumpMessages delivers it.
    EXPECT_EQ(pf::PostToOwned(mainWindow.Receiver(), RegisterWindowMessageA("KX_TRANSLATE"), '0', 0), 1);
    pf::PumpMessages();
    EXPECT_EQ(KxGetWindowText(dialog.GetDlgItem(IDC_PRESSURE)), "Pressure");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Settings");
}

class QuorDlgTest : public AppTest {};

TEST_F(QuorDlgTest, TheCaptionIsTheTitlesFirstLineAColonAndTheName) {
    struct Case {
        UINT titleId;
        const char* name;
        const char* caption;
        const char* title;
    };
    // The colon is there even when the name or the title is empty. A dialog's id works as a title
    // id too and gives that dialog's caption, "Settings", while id 0 gives an empty title.
    const Case cases[] = {
        {IDS_TOOL_TITLE, "P1", "Pump H414:P1", "Pump H414"},
        {IDS_TOOL_TITLE, "", "Pump H414:", "Pump H414"},
        {IDD_SETTINGS, "Gauge 3", "Settings:Gauge 3", "Settings"},
        {0, "P1", ":P1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        QuorDlg dialog(IDD_TOOL);
        dialog.SetTitleId(c.titleId);
        dialog.SetName(c.name);
        ASSERT_TRUE(dialog.ShowDialog());
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(dialog.GetTitle(), c.title);
    }
}

TEST_F(QuorDlgTest, ShowDialogPlacesTheWindowOnlyTheFirstTime) {
    QuorDlg dialog(IDD_TOOL);
    EXPECT_EQ(dialog.GetShowCommand(), SW_HIDE);
    ASSERT_TRUE(dialog.ShowDialog());
    // With no main window, beside the work means at the top right of the screen's free area (give or
    // take the frame, which the window has only once shown).
    const QRect area = dialog.screen()->availableGeometry();
    EXPECT_LE(std::abs(dialog.frameGeometry().right() - area.right()), 8);
    EXPECT_LE(std::abs(dialog.frameGeometry().top() - area.top()), 8);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetShowCommand(), SW_SHOW);
    // Stands for the user moving the window. Hiding and showing it again has to keep this place,
    // because the first position is given only once.
    dialog.move(320, 240);
    dialog.hide();
    ASSERT_TRUE(dialog.ShowDialog());
    EXPECT_EQ(dialog.pos(), QPoint(320, 240));
    EXPECT_TRUE(dialog.isVisible());

    QuorDlg missing(IDD_MISSING);
    // With no template there is no window to place or show, so the call reports failure.
    EXPECT_FALSE(missing.ShowDialog());
    EXPECT_FALSE(missing.IsWindow());
}

TEST_F(QuorDlgTest, ThePlacementRecordKeepsTheNameAndTheWindowsState) {
    struct Case {
        Shown shown;
        bool created;
        bool visible;
    };
    const Case cases[] = {
        {Shown::never, false, false}, {Shown::shown, true, true}, {Shown::hidden, true, false}};
    const QPoint position(260, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shown));
        QuorDlg original(IDD_TOOL);
        original.SetTitleId(IDS_TOOL_TITLE);
        original.SetName("Pump 1");
        Prepare(original, c.shown, position);
        KxMemoryArchive archive(16);
        original.SerializePlacement(archive, true);

        // Switching to loading also goes back to the start of the record. It is done again after
        // the two header values are read, so that the restored dialog gets the record from its
        // beginning.
        archive.SetMode(KxMemoryArchive::loading);
        int32_t version = 0;
        // Starts at a value that the record never holds, so a read that leaves it untouched fails
        // in both cases.
        double visible = -1.0;
        archive.ReadInt(version).ReadDouble(visible);
        EXPECT_EQ(version, 1);
        EXPECT_EQ(visible, c.created ? 1.0 : 0.0);
        archive.SetMode(KxMemoryArchive::loading);

        QuorDlg restored(IDD_TOOL);
        restored.SetTitleId(IDS_TOOL_TITLE);
        restored.SerializePlacement(archive, false);
        // The name is stored even when no window exists, unlike the placement. The title is not
        // restored from the record, which is why the title id is set by hand.
        EXPECT_EQ(restored.GetName(), "Pump 1");
        EXPECT_EQ(restored.IsWindow(), c.created);
        EXPECT_EQ(restored.isVisible(), c.visible);
        EXPECT_EQ(restored.GetShowCommand(), c.visible ? SW_SHOW : SW_HIDE);
        if (!c.created) continue;
        EXPECT_EQ(restored.pos(), position);
        EXPECT_EQ(restored.windowTitle().toStdString(), "Pump H414:Pump 1");
    }
}

// A window restored from its record and shown again: one that was showing when stored keeps the
// place it was given; one that was closed opens beside the work, as a window shown the first time
// does, not where it last stood.
TEST_F(QuorDlgTest, ARestoredWindowShownAgainStaysWhereItShowedOrOpensBesideTheWork) {
    const QPoint stored(260, 120);
    for (const Shown shown : {Shown::shown, Shown::hidden}) {
        SCOPED_TRACE(shown == Shown::shown ? "stored showing" : "stored closed");
        QuorDlg original(IDD_TOOL);
        Prepare(original, shown, stored);
        KxMemoryArchive archive(16);
        original.SerializePlacement(archive, true);
        // The record is already written at this point, so hiding the original does not change what
        // was stored.
        original.hide();
        archive.SetMode(KxMemoryArchive::loading);
        QuorDlg restored(IDD_TOOL);
        restored.SerializePlacement(archive, false);
        // The window stored showing is visible after loading. Hiding it first puts both cases in
        // the same state, so any difference in position comes from the record alone.
        restored.hide();
        ASSERT_TRUE(restored.ShowDialog());
        if (shown == Shown::shown) {
            EXPECT_EQ(restored.pos(), stored);
            continue;
        }
        // The place stored with the closed window was 260, 120; landing at the top right instead,
        // within 8 pixels for the frame, shows that a window restored hidden still counts as not
        // yet placed.
        const QRect area = restored.screen()->availableGeometry();
        EXPECT_LE(std::abs(restored.frameGeometry().right() - area.right()), 8);
        EXPECT_LE(std::abs(restored.frameGeometry().top() - area.top()), 8);
    }
}

// A small window restored while held, before the program's main window has first shown (a bench read
// at the start), is transient for it and waits when the hold is released: it shows only once the main
// window has shown, so that a window manager manages the window it names. One released while the
// main window shows shows at once.
TEST_F(QuorDlgTest, ASmallWindowReleasedBeforeTheMainWindowShowsWaitsForIt) {
    QWidget main;
    main.resize(640, 480);
    KxSetMainWnd(&main, 0);
    // The pass with the main window not yet shown has to come first, because that pass shows it
    // and it then stays visible for the second.
    for (const bool mainShown : {false, true}) {
        SCOPED_TRACE(mainShown ? "the main window shown" : "the main window not shown yet");
        KxMemoryArchive archive(16);
        {
            // The original lives only in this block, so that its window is gone before the
            // restored one is examined.
            QuorDlg original(IDD_TOOL);
            Prepare(original, Shown::shown, QPoint(260, 120));
            original.SerializePlacement(archive, true);
        }
        archive.SetMode(KxMemoryArchive::loading);
        QuorDlg restored(IDD_TOOL);
        {
            KxWindowHold hold;
            restored.SerializePlacement(archive, false);
            ASSERT_TRUE(restored.IsWindow());
            hold.Release();
        }
        // The tie to the main window is there in both passes, even while the small window is still
        // waiting to show.
        EXPECT_EQ(restored.windowHandle()->transientParent(), main.windowHandle());
        if (mainShown) {
            EXPECT_TRUE(restored.isVisible()) << "it waited for a main window that shows";
            continue;
        }
        EXPECT_FALSE(restored.isVisible()) << "it showed before the main window";
        // Asked to show again while it waits, it still waits.
        restored.show();
        EXPECT_FALSE(restored.isVisible()) << "it showed before the main window";
        main.show();
        // The small window follows the main window through the event loop, not within show itself,
        // so the test has to wait for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return restored.isVisible(); }, quortest::kWaitMs))
            << "it did not show after the main window";
    }
    // The main window is a local object, so the global pointer to it is cleared before it is
    // destroyed.
    KxSetMainWnd(nullptr, 0);
}

TEST_F(QuorDlgTest, APlacementRecordOfAnotherVersionIsRefused) {
    KxMemoryArchive archive(16);
    // Apart from its version the record is complete, so the refusal can come only from the number
    // 2.
    archive.WriteInt(2).WriteDouble(0.0).WriteString("x");
    archive.SetMode(KxMemoryArchive::loading);
    QuorDlg dialog(IDD_TOOL);
    try {
        dialog.SerializePlacement(archive, false);
        ADD_FAILURE() << "version 2 accepted";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown file format!");
    }
    // The name "x" stands last in the record and was not taken over: the version is checked before
    // anything is applied.
    EXPECT_EQ(dialog.GetName(), "");
}

TEST_F(QuorDlgTest, TheArchiveFormCarriesBothRecordsAndReadsTheOlderVersion) {
    ScratchFile file;
    QuorDlg original(IDD_TOOL);
    original.SetTitleId(IDS_TOOL_TITLE);
    original.SetName("Gauge");
    ASSERT_TRUE(original.ShowDialog());
    original.move(300, 310);
    const Bytes stored = file.Stored([&](pf::Archive& a) { original.Serialize(a); });
    // The first 16 bytes are the outer version 2 in four bytes, then the start of the KxDlg
    // record: its own version 1 in four and 1.0 in eight for an existing window. The memory
    // archive follows after that record.
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 16), Join({Int32(2), Int32(1), Double(1.0)}));

    QuorDlg restored(IDD_TOOL);
    restored.SetTitleId(IDS_TOOL_TITLE);
    file.Loaded(stored, [&](pf::Archive& a) { restored.Serialize(a); });
    EXPECT_TRUE(restored.isVisible());
    EXPECT_EQ(restored.pos(), QPoint(300, 310));
    EXPECT_EQ(restored.windowTitle().toStdString(), "Pump H414:Gauge");

    // Version 1: the memory archive follows the version directly.
    const Bytes placement = file.Stored([&](pf::Archive& a) {
        KxMemoryArchive memory(16);
        memory.WriteInt(1).WriteDouble(0.0).WriteString("Old");
        // Writes the memory archive in its own stored form, which is the same form that QuorDlg
        // reads after its version.
        memory.Serialize(a);
    });
    QuorDlg older(IDD_TOOL);
    // With version 1 in front no KxDlg record is expected. The 0.0 inside means that no window
    // existed, so only the name is taken over.
    file.Loaded(Join({Int32(1), placement}), [&](pf::Archive& a) { older.Serialize(a); });
    EXPECT_EQ(older.GetName(), "Old");
    EXPECT_FALSE(older.IsWindow());

    QuorDlg newer(IDD_TOOL);
    // The placement behind version 3 is valid and would load under version 1; the empty name
    // afterwards shows that it was never applied.
    EXPECT_THROW(file.Loaded(Join({Int32(3), placement}), [&](pf::Archive& a) { newer.Serialize(a); }),
                 pf::ArchiveException);
    EXPECT_EQ(newer.GetName(), "");
}

} // namespace
