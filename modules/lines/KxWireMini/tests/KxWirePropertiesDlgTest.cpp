// The wire's colour dialog, driven while it runs modally: one wire's colour from its context menu,
// the default colour of new wires in every other mode, cancelling, and its title.
#include "../KxWirePropertiesDlg.h"
#include "../KxWireMini.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "testsupport/BenchChangeCount.h"
#include "testsupport/CircuitTestSupport.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/WindowLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QScreen>

#include <cstdlib>
#include <string>
#include <tuple>

namespace {

using Driver = circuittest::DialogDriver<KxWirePropertiesDlg>;

::testing::Environment* const g_environment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxWireMini_test").WithRegistry());

constexpr char kDefaultsKey[] = "Software\\Quandrel\\Pexal\\Components\\KxWireMini";
constexpr char kTitle[] = "Properties - Mini banana plug wire";
constexpr int kPropertiesCommand = 42103;

std::string StoredDefault() {
    std::string value = "<missing>";
    pf::RegReadString(HKEY_CURRENT_USER, kDefaultsKey, "Color", value);
    return value;
}

void Choose(KxWirePropertiesDlg& dialog, int entry) {
    auto* list = qobject_cast<QComboBox*>(dialog.GetDlgItem(1001));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 14);
    list->setCurrentIndex(entry);
}

class KxWirePropertiesDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::RegDeleteTree(HKEY_CURRENT_USER, kDefaultsKey);
        m_wire.Initialize();
    }

    KxWireMini m_wire{nullptr, 1};
};

// The context menu's "Properties" edits this wire: a tool window beside the work, as every small
// window opens, with the wire's entry selected and every text whole; OK colours the plugs and the tube
// and leaves the default alone.
TEST_F(KxWirePropertiesDlgTest, TheContextMenuEditsTheWiresColour) {
    m_wire.SetColor(35);
    Driver driver([](KxWirePropertiesDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), kTitle);
        EXPECT_EQ(dialog.windowType(), Qt::Tool);
        // With no main window, beside the work is the top right of the screen's free area (give or
        // take the frame).
        const QRect area = dialog.screen()->availableGeometry();
        EXPECT_LE(std::abs(dialog.frameGeometry().right() - area.right()), 8);
        EXPECT_LE(std::abs(dialog.frameGeometry().top() - area.top()), 8);
        EXPECT_THAT(apptest::LayoutFaults(dialog), testing::IsEmpty());
        EXPECT_EQ(dialog.GetColorList().GetSelectedIndex(), 5);
        Choose(dialog, 0);
        dialog.accept();
    });
    std::string result;
    m_wire.OnCommand(kPropertiesCommand, result);
    EXPECT_TRUE(driver.Ran());
    EXPECT_EQ(m_wire.GetColorIndex(), 30);
    EXPECT_EQ(m_wire.GetPlug(0).GetBody().GetColor().GetIndex(), 30);
    EXPECT_EQ(m_wire.GetPlug(1).GetBody().GetColor().GetIndex(), 30);
    EXPECT_EQ(StoredDefault(), "37") << "one wire's colour is no default";
}

// Any other mode edits the default colour of new wires and leaves this one as it is.
TEST_F(KxWirePropertiesDlgTest, TheOtherModesEditTheDefaultOfNewWires) {
    for (const auto& [mode, entry, stored] : {std::tuple(0, 13, "43"), std::tuple(2, 4, "34")}) {
        SCOPED_TRACE(mode);
        Driver driver([entry = entry](KxWirePropertiesDlg& dialog) {
            EXPECT_EQ(dialog.windowType(), Qt::Dialog) << "an ordinary dialog";
            EXPECT_THAT(apptest::LayoutFaults(dialog), testing::IsEmpty());
            EXPECT_EQ(dialog.GetColorList().GetSelectedIndex(), 7) << "the wire's own colour, 37";
            Choose(dialog, entry);
            dialog.accept();
        });
        m_wire.ShowProperties(0, mode);
        EXPECT_TRUE(driver.Ran());
        EXPECT_EQ(StoredDefault(), stored);
        EXPECT_EQ(m_wire.GetColorIndex(), 37);
        KxWireMini next(nullptr, 1);
        next.Initialize();
        EXPECT_EQ(next.GetColorIndex(), 30 + entry) << "a new wire takes it";
    }
}

TEST_F(KxWirePropertiesDlgTest, CancelChangesNothingInEitherMode) {
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        Driver driver([](KxWirePropertiesDlg& dialog) {
            Choose(dialog, 2);
            dialog.reject();
        });
        m_wire.ShowProperties(0, mode);
        EXPECT_TRUE(driver.Ran());
        EXPECT_EQ(m_wire.GetColorIndex(), 37);
        EXPECT_EQ(StoredDefault(), "37");
    }
}

// A colour the list does not hold selects nothing; OK then gives palette colour 0.
TEST_F(KxWirePropertiesDlgTest, AColourOutsideTheListBecomesPaletteColourZero) {
    m_wire.SetColor(55);
    Driver driver([](KxWirePropertiesDlg& dialog) {
        EXPECT_EQ(dialog.GetColorList().GetSelectedIndex(), -1);
        dialog.accept();
    });
    m_wire.ShowProperties(0, 1);
    EXPECT_TRUE(driver.Ran());
    EXPECT_EQ(m_wire.GetColorIndex(), 0);
}

// OK on a colour other than the wire's tells the main window that the bench changed; OK on the wire's
// own colour, Cancel and the default colour of new wires do not.
TEST_F(KxWirePropertiesDlgTest, OkOnAnotherColourOfTheWireMarksTheBench) {
    quortest::BenchChangeCount bench;
    struct Case {
        int mode;
        int entry;
        bool ok;
        int changes;
    };
    // The wire's colour, 37, is entry 7.
    for (const Case& c :
         {Case{1, 7, true, 0}, Case{1, 2, false, 0}, Case{0, 2, true, 0}, Case{1, 2, true, 1}}) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << c.mode << ", entry " << c.entry << (c.ok ? ", OK" : ", Cancel"));
        bench.changes = 0;
        Driver driver([&](KxWirePropertiesDlg& dialog) {
            Choose(dialog, c.entry);
            c.ok ? dialog.accept() : dialog.reject();
        });
        m_wire.ShowProperties(0, c.mode);
        EXPECT_TRUE(driver.Ran());
        EXPECT_EQ(bench.changes, c.changes);
    }
}

class TranslatedDlg : public KxWirePropertiesDlg {
public:
    using KxWirePropertiesDlg::KxWirePropertiesDlg;
    using KxWirePropertiesDlg::OnMessage;
};

TEST_F(KxWirePropertiesDlgTest, TheLanguageMessageSetsTheTitleAgain) {
    TranslatedDlg dialog(37, 1, &m_wire);
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_EQ(dialog.windowTitle(), kTitle);
    dialog.setWindowTitle("stale");
    dialog.OnMessage(RegisterWindowMessageA("KX_TRANSLATE"), 0, 0);
    EXPECT_EQ(dialog.windowTitle(), kTitle);
}

} // namespace
