// The colour button and its pop-up grid of palette colours, worked with the mouse and the keys, and
// the colours' palette indices as the toolbars store them.
#include "workbench/frames/KxColorCtrl.h"
#include "testsupport/Waits.h"
#include "workbench/frames/KxColorPopup.h"
#include "workbench/frames/KxPaletteColors.h"
#include "workbench/tools/tests/ToolsTestSupport.h"

#include "platform/registry.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace toolstest {
namespace {

// Works a colour button and the grid of 14 cells it pops up with simulated clicks, moves and keys,
// then checks the button's colour and its signals. The fixture puts the button in a shown window,
// and Open clicks it and hands the pop-up to the test. A choice travels from the pop-up to the
// button, which reports the colour with its control id, while a cancel reports the colour it had
// before. The last two tests open no pop-up and check how colours become palette indices and how a
// setting is read and written.
constexpr int kControlId = 32895;
constexpr COLORREF kLightRed = RGB(255, 0, 0);
constexpr COLORREF kDarkRed = RGB(127, 0, 0);
constexpr COLORREF kLightBlue = RGB(0, 0, 255);

class ColorControlTest : public ToolsTest {
protected:
    void SetUp() override {
        // A skip or fatal failure in the base set-up leaves only that function, so it has to be
        // asked for before a widget is made.
        ToolsTest::SetUp();
        // Without an X server there is no application to make windows with.
        if (IsSkipped() || HasFatalFailure()) return;
        m_window = std::make_unique<QWidget>();
        m_window->setGeometry(200, 200, 300, 200);
        // The window is the button's Qt parent and deletes it, so the fixture keeps a bare
        // pointer.
        m_button = new KxColorCtrl(kControlId, m_window.get());
        m_button->move(20, 20);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get(), quortest::kWaitMs));
    }

    // The pop-up, opened with a click as a user opens it.
    KxColorPopup* Open() {
        QTest::mouseClick(m_button, Qt::LeftButton);
        KxColorPopup* popup = m_button->GetPopup();
        // ASSERT needs a function that returns void, so a missing pop-up comes back as null and
        // the callers assert on it.
        EXPECT_NE(popup, nullptr);
        if (popup) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(popup, quortest::kWaitMs));
        }
        return popup;
    }

    std::unique_ptr<QWidget> m_window;
    KxColorCtrl* m_button = nullptr;
};

TEST_F(ColorControlTest, APopupShowsFourteenCellsInTwoRowsWithTheButtonsColourMarked) {
    m_button->SetColor(kLightRed);
    KxColorPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(m_button->IsPopupActive());
    EXPECT_EQ(popup->GetCount(), 14);
    EXPECT_EQ(popup->GetRows(), 2);
    // Eight cells of 18 pixels and a 2-pixel border on each side: 148 wide and 40 high.
    EXPECT_EQ(popup->size(), QSize(8 * 18 + 4, 2 * 18 + 4));
    // Light red has palette index 37 and cell 0 holds index 30, so its cell is 7. The mark is not
    // a selection, which is still empty.
    EXPECT_EQ(popup->GetMarkedCell(), 7);
    EXPECT_EQ(popup->GetCurrentSelection(), KxColorPopup::kNone);
    // 13 = 8 + 5, so the cell is in column 5 of the second row, with its corner at (92, 20).
    EXPECT_EQ(popup->CellRect(13), QRect(2 + 5 * 18, 2 + 18, 18, 18));
    EXPECT_EQ(popup->CellAt(popup->CellRect(9).center()), 9);
    // Just below the button's lower-left corner.
    EXPECT_EQ(popup->pos(), m_button->mapToGlobal(QPoint(0, m_button->height())));
    QTest::keyClick(popup, Qt::Key_Escape);

    // A colour the grid does not have marks no cell.
    m_button->SetColor(RGB(1, 2, 3));
    popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetMarkedCell(), KxColorPopup::kNone);
    QTest::keyClick(popup, Qt::Key_Escape);
}

TEST_F(ColorControlTest, ArrowKeysRunThroughTheGridAndWrapAround) {
    struct Move {
        int from;
        int key;
        int to;
    };
    // Left and Right run through both rows as one ring, so 7 goes on to 8 and 13 to 0. Up and Down
    // step by eight: 3 + 8 is 11, but 6 + 8 = 14 is past the end and gives 0, and 2 - 8 is before
    // the start and gives 13. Tab changes nothing.
    const Move moves[] = {
        {KxColorPopup::kNone, Qt::Key_Left, 0},
        {0, Qt::Key_Right, 1},
        {7, Qt::Key_Right, 8},
        {13, Qt::Key_Right, 0},
        {0, Qt::Key_Left, 13},
        {8, Qt::Key_Left, 7},
        {3, Qt::Key_Down, 11},
        {6, Qt::Key_Down, 0},
        {9, Qt::Key_Up, 1},
        {2, Qt::Key_Up, 13},
        {5, Qt::Key_Tab, 5},
    };
    KxColorPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    for (const Move& move : moves)
        EXPECT_EQ(popup->MoveSelection(move.from, move.key), move.to) << move.from << " key " << move.key;
    QTest::keyClick(popup, Qt::Key_Escape);
}

TEST_F(ColorControlTest, KeysMoveTheSelectionAndEnterAcceptsIt) {
    m_button->SetColor(kLightRed);
    QSignalSpy changed(m_button, &KxColorCtrl::SelectionChanged);
    QSignalSpy closed(m_button, &KxColorCtrl::PopupClosed);
    QSignalSpy accepted(m_button, &KxColorCtrl::SelectionAccepted);
    // QPointer turns null when the pop-up is destroyed, which the last check waits for.
    QPointer<KxColorPopup> popup = Open();
    ASSERT_NE(popup, nullptr);
    // The selection starts empty, not at the marked cell 7, so the two keys reach cells 0 and 1,
    // dark red. Counted from cell 7 they would reach cell 9, yellow.
    QTest::keyClick(popup, Qt::Key_Right);
    QTest::keyClick(popup, Qt::Key_Right);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.back().at(0).toUInt(), kDarkRed);
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted.front().at(0).toUInt(), kDarkRed);
    EXPECT_EQ(accepted.front().at(1).toInt(), kControlId);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(m_button->GetColor(), kDarkRed);
    EXPECT_FALSE(m_button->IsPopupActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup; }, quortest::kWaitMs)) << "the pop-up goes";
}

TEST_F(ColorControlTest, AReleaseOnACellAcceptsItsColour) {
    QSignalSpy accepted(m_button, &KxColorCtrl::SelectionAccepted);
    KxColorPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const QPoint cell = popup->CellRect(10).center();
    QTest::mouseMove(popup, cell);
    // The pop-up gets a release without a press of its own, as at the end of a drag.
    QTest::mouseRelease(popup, Qt::LeftButton, {}, cell);
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted.front().at(0).toUInt(), kLightBlue);
    EXPECT_EQ(m_button->GetColor(), kLightBlue);
}

TEST_F(ColorControlTest, EscapeOrAReleaseOutsideCancelsWithTheInitialColour) {
    m_button->SetColor(kLightRed);
    QSignalSpy cancelled(m_button, &KxColorCtrl::SelectionCancelled);
    QSignalSpy accepted(m_button, &KxColorCtrl::SelectionAccepted);
    KxColorPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Moves the selection first, so that the cancel has something to take back.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Escape);
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled.back().at(0).toUInt(), kLightRed);
    EXPECT_EQ(m_button->GetColor(), kLightRed);

    popup = Open();
    ASSERT_NE(popup, nullptr);
    QTest::mouseMove(popup, popup->CellRect(1).center());
    // 30 pixels past the lower-right corner there is no cell, so the release cancels although the
    // mouse was just over cell 1.
    const QPoint outside(popup->width() + 30, popup->height() + 30);
    QTest::mouseRelease(popup, Qt::LeftButton, {}, outside);
    ASSERT_EQ(cancelled.size(), 2);
    EXPECT_EQ(cancelled.back().at(0).toUInt(), kLightRed);
    EXPECT_EQ(m_button->GetColor(), kLightRed);
    EXPECT_TRUE(accepted.isEmpty());
}

TEST_F(ColorControlTest, APopupNearTheBottomOfTheScreenOpensAboveItsButton) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The button is at (20, 20) in the window, so its top is about 40 pixels above the screen's
    // bottom and its left edge about 80 from the right. The 148 by 40 pop-up fits neither below it
    // nor to its right.
    m_window->move(screen.right() - 100, screen.bottom() - 60);
    // The window system may carry out the move later, and the pop-up is placed by where the button
    // is then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->geometry().bottom() > screen.bottom() - 80; },
                                quortest::kWaitMs));
    KxColorPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const QRect shown = popup->geometry();
    EXPECT_LT(shown.bottom(), m_button->mapToGlobal(QPoint(0, 0)).y()) << "above the button";
    EXPECT_LE(shown.right(), screen.right()) << "moved left onto the screen";
    Shoot(*popup, "colour-popup");
    QTest::keyClick(popup, Qt::Key_Escape);
}

TEST_F(ColorControlTest, PickedColoursAreStoredAsTheirPaletteIndices) {
    struct Case {
        COLORREF colour;
        int index;
    };
    // Only exact colours have an index of their own: red 128 instead of 127 falls back to 30, the
    // index of black.
    const Case cases[] = {
        {RGB(127, 0, 0), 31},     {RGB(0, 127, 0), 32},   {RGB(127, 127, 0), 33}, {RGB(0, 0, 127), 34},
        {RGB(127, 0, 127), 35},   {RGB(0, 127, 127), 36}, {RGB(255, 0, 0), 37},   {RGB(0, 255, 0), 38},
        {RGB(255, 255, 0), 39},   {RGB(0, 0, 255), 40},   {RGB(255, 0, 255), 41}, {RGB(0, 255, 255), 42},
        {RGB(255, 255, 255), 43}, {RGB(0, 0, 0), 30},     {RGB(128, 0, 0), 30},   {RGB(1, 2, 3), 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KxPaletteIndexOfColor(c.colour), c.index) << std::hex << c.colour;
    // Ties the grid's order to the indices, as in 30 + 7 = 37 for light red.
    for (int cell = 0; cell < kxPaletteColorCount; ++cell)
        EXPECT_EQ(KxPaletteIndexOfColor(KxColorPopup::GetCellColor(cell)), kxFirstPaletteColor + cell);
}

TEST_F(ColorControlTest, AColourSettingIsMadeWith30AndAKeyWithoutColourReads0) {
    constexpr char kKey[] = "Software\\Quandrel\\Pexal\\Components\\KxTestType";
    EXPECT_EQ(KxReadColorSetting(kKey), 30);
    EXPECT_EQ(UserValue(kKey, "Color"), "30");
    ASSERT_TRUE(KxWriteColorSetting(kKey, 41));
    EXPECT_EQ(KxReadColorSetting(kKey), 41);
    // Writing Size makes the key exist without a Color value; such a key reads as 0, not 30.
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, std::string(kKey) + "\\Other", "Size", "1"));
    EXPECT_EQ(KxReadColorSetting((std::string(kKey) + "\\Other").c_str()), 0);
}

} // namespace
} // namespace toolstest
