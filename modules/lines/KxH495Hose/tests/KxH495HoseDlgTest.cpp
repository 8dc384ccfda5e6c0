// The properties dialog, driven while it runs modally: editing one hose, editing the defaults of new
// hoses, cancelling, and its texts.
#include "HoseTestSupport.h"

#include "../KxH495HoseDlg.h"
#include "platform/messages.h"
#include "testsupport/WindowLayout.h"

#include <gmock/gmock.h>

#include <QComboBox>
#include <QScreen>

#include <cstdlib>

namespace {

using hosetest::MakeComponent;

using hosetest::kKey;

using Driver = hosetest::DialogDriver<KxH495HoseDlg>;

// Makes a choice as a user would, through the two combo boxes. The colour box is looked up by its
// control id, 1006, and colorEntry is a position in the list, not a palette index.
void Choose(KxH495HoseDlg& dialog, int size, int colorEntry) {
    dialog.GetSizeList()->setCurrentIndex(size);
    auto* colors = qobject_cast<QComboBox*>(dialog.GetDlgItem(1006));
    ASSERT_NE(colors, nullptr);
    colors->setCurrentIndex(colorEntry);
}

// Runs the dialog on a hose of its own with an empty private registry, so a test can tell whether
// defaults were written.
class KxH495HoseDlgTest : public hosetest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        m_component = MakeComponent(m_hose);
    }

    KxH495Hose* m_hose = nullptr;
    // Holds the COM object that the hose lives in; m_hose is only a plain pointer into it.
    KxCOMObject m_component;
};

TEST_F(KxH495HoseDlgTest, EditingAHoseShowsItsSettingsAndAppliesTheChoice) {
    // Palette index 33 is entry 3 of the list, which the driver checks below.
    m_hose->SetProperty(kxColorProperty, 33);
    // The driver has to exist before ShowProperties, which does not return until the dialog
    // closes. The checks in the lambda run while it is open.
    Driver driver([](KxH495HoseDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Properties - Hydraulic hose");
        ASSERT_EQ(dialog.GetSizeList()->count(), 2);
        EXPECT_EQ(dialog.GetSizeList()->itemText(0), "Reduced");
        EXPECT_EQ(dialog.GetSizeList()->itemText(1), "Actual");
        EXPECT_EQ(dialog.GetSizeList()->currentIndex(), 0);
        EXPECT_EQ(dialog.GetColorList().GetSelectedIndex(), 3);
        EXPECT_EQ(dialog.windowType(), Qt::Tool);
        // Beside the work, as every small window opens: with no main window, the top right of the
        // screen's free area (give or take the frame), not a fixed place over the bench.
        const QRect area = dialog.screen()->availableGeometry();
        EXPECT_LE(std::abs(dialog.frameGeometry().right() - area.right()), 8);
        EXPECT_LE(std::abs(dialog.frameGeometry().top() - area.top()), 8);
        EXPECT_THAT(apptest::LayoutFaults(dialog), testing::IsEmpty());
        Choose(dialog, 1, 7);
        dialog.accept();
    });
    // Mode 1 edits the hose itself.
    m_hose->ShowProperties(0, 1);
    EXPECT_TRUE(driver.Ran());
    EXPECT_EQ(m_hose->GetSize(), 1);
    // The new size and colour must also reach the tube that is drawn, not just the hose's own
    // fields.
    EXPECT_EQ(m_hose->Tube().GetSize(), 6.25);
    EXPECT_EQ(m_hose->GetColorIndex(), 37);
    EXPECT_EQ(m_hose->Tube().GetColorIndex(), 37);
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CURRENT_USER, kKey)) << "one hose's choice is no default";
}

TEST_F(KxH495HoseDlgTest, TheDefaultsModeWritesTheRegistryAndLeavesTheHose) {
    // The stored size differs from the hose's 0, so the entry shown proves where it was read from.
    WriteDefault(kKey, "Size", "1");
    Driver driver([](KxH495HoseDlg& dialog) {
        EXPECT_EQ(dialog.GetSizeList()->currentIndex(), 1) << "the stored default";
        Choose(dialog, 0, 3);
        dialog.accept();
    });
    // A mode other than 1 works on the defaults: entry 3 is written as 33, while the hose keeps
    // colour 30 and size 0.
    m_hose->ShowProperties(0, 0);
    EXPECT_TRUE(driver.Ran());
    EXPECT_EQ(ReadValue(kKey, "Color"), "33");
    EXPECT_EQ(ReadValue(kKey, "Size"), "0");
    EXPECT_EQ(m_hose->GetColorIndex(), 30);
    EXPECT_EQ(m_hose->GetSize(), 0);
}

TEST_F(KxH495HoseDlgTest, WithoutStoredDefaultsTheDefaultsModeCreatesThem) {
    // With no key to read, the size falls back to entry 0.
    Driver driver([](KxH495HoseDlg& dialog) {
        EXPECT_EQ(dialog.GetSizeList()->currentIndex(), 0);
        Choose(dialog, 1, 13);
        dialog.accept();
    });
    // Mode 2 takes the same path as mode 0. The key does not exist yet, so accepting has to create
    // it; entry 13 is stored as 43.
    m_hose->ShowProperties(0, 2);
    EXPECT_TRUE(driver.Ran());
    EXPECT_EQ(ReadValue(kKey, "Color"), "43");
    EXPECT_EQ(ReadValue(kKey, "Size"), "1");
}

// Covers both modes in turn, with a driver for each dialog. Neither the hose nor the registry may
// take the choice, since both are written only on accept.
TEST_F(KxH495HoseDlgTest, CancelChangesNothing) {
    Driver driver([](KxH495HoseDlg& dialog) {
        Choose(dialog, 1, 9);
        dialog.reject();
    });
    m_hose->ShowProperties(0, 1);
    EXPECT_TRUE(driver.Ran());
    Driver defaults([](KxH495HoseDlg& dialog) {
        Choose(dialog, 1, 9);
        dialog.reject();
    });
    m_hose->ShowProperties(0, 0);
    EXPECT_TRUE(defaults.Ran());
    EXPECT_EQ(m_hose->GetSize(), 0);
    EXPECT_EQ(m_hose->GetColorIndex(), 30);
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CURRENT_USER, kKey));
}

TEST_F(KxH495HoseDlgTest, AColourOutsideTheListBecomesPaletteIndexZero) {
    // Index 55 has no entry in the list, so nothing is selected. Accepting without a choice then
    // replaces 55 by 0.
    m_hose->SetProperty(kxColorProperty, 55);
    Driver driver([](KxH495HoseDlg& dialog) {
        EXPECT_EQ(dialog.GetColorList().GetSelectedIndex(), -1);
        dialog.accept();
    });
    m_hose->ShowProperties(0, 1);
    EXPECT_TRUE(driver.Ran());
    EXPECT_EQ(m_hose->GetColorIndex(), 0);
}

TEST_F(KxH495HoseDlgTest, TheContextMenusPropertiesCommandOpensTheDialog) {
    Driver driver([](KxH495HoseDlg& dialog) { dialog.reject(); });
    std::string result;
    // 42103 is the properties command of the hose menu. The driver closes the dialog at once,
    // since it only matters that it opened.
    m_component.OnCommand(42103, result);
    EXPECT_TRUE(driver.Ran());
}

// The language switch fills the texts again; the size shown is the hose's again.
class TranslatedDlg : public KxH495HoseDlg {
public:
    using KxH495HoseDlg::KxH495HoseDlg;
    using KxH495HoseDlg::OnMessage;
};

TEST_F(KxH495HoseDlgTest, TheLanguageMessageFillsTheTextsAgain) {
    // The dialog is given size 1 while the hose itself has 0, so the entry selected after the
    // refill comes from the value passed in.
    TranslatedDlg dialog(1, 30, 1, m_hose);
    // Created without a modal loop, so the test can send the message directly and needs no driver.
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.setWindowTitle("stale");
    dialog.GetSizeList()->setItemText(0, "stale");
    dialog.OnMessage(RegisterWindowMessageA("KX_TRANSLATE"), 0, 0);
    EXPECT_EQ(dialog.windowTitle(), "Properties - Hydraulic hose");
    EXPECT_EQ(dialog.GetSizeList()->itemText(0), "Reduced");
    EXPECT_EQ(dialog.GetSizeList()->currentIndex(), 1);
}

} // namespace
