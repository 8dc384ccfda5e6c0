// Interaction modes and the enabling of the frame's commands, with no document, an idle one and a
// busy one.
#include "workbench/frames/tests/FramesTestSupport.h"

#include "framework/app/KxMenu.h"
#include "testsupport/Waits.h"
#include "workbench/frames/KxMenuMerge.h"

#include <QAction>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolTip>

namespace {

// Pairs a mode number with the command that selects it, so one loop can send the command and check
// the mode the frame reports.
struct ModeCase {
    int mode;
    UINT command;
};

// The command numbers do not follow the mode order: mode 0 is 32857 and mode 2 is 32856. That is
// why each pair is written out instead of computed.
const ModeCase kModes[] = {{0, 32857}, {1, 32858}, {2, 32856}, {3, 32855}, {4, 32854},
                           {5, 32878}, {6, 32880}, {7, 32890}, {8, 32859}};
// These stay available without a document, while kFileCommands need one. A busy document blocks
// both groups.
const UINT kNewOpen[] = {57600, 57601};
const UINT kFileCommands[] = {57607, 57609, 57606, 57603, 57604, 57602};

// Looks at the bar's own actions and stops at the first match. The tests dereference the result
// directly, so they must ask for commands that the bar holds.
QAction* ToolBarAction(QToolBar* bar, UINT id) {
    for (QAction* action : bar->actions())
        if (KxMenu::GetCommandId(action) == id) return action;
    return nullptr;
}

// Searches depth first: an item's own id is compared before its sub-menu is entered, and the first
// match in menu order wins.
QAction* MenuAction(QMenu* menu, UINT id) {
    for (QAction* action : menu->actions()) {
        if (KxMenu::GetCommandId(action) == id) return action;
        if (action->menu())
            if (QAction* found = MenuAction(action->menu(), id)) return found;
    }
    return nullptr;
}

} // namespace

TEST_F(FrameTest, WithoutDocumentOnlyNewAndOpenAreEnabledAndModesAreDisabled) {
    for (UINT id : kNewOpen)
        EXPECT_TRUE(StateOf(id).m_enabled) << id;
    for (UINT id : kFileCommands)
        EXPECT_FALSE(StateOf(id).m_enabled) << id;
    for (const ModeCase& entry : kModes) {
        const KxCmdUI ui = StateOf(entry.command);
        EXPECT_FALSE(ui.m_enabled) << entry.command;
        // The check mark is independent of enabling. With no document every mode command is
        // disabled, yet Select still carries the mark because it is the frame's current mode.
        EXPECT_EQ(ui.m_checked, entry.mode == KX_MODE_SELECT ? 1 : 0) << entry.command;
    }
    EXPECT_FALSE(StateOf(32892).m_enabled);
    EXPECT_FALSE(StateOf(32900).m_enabled);
    EXPECT_FALSE(StateOf(40123).m_enabled);
    EXPECT_FALSE(StateOf(1113).m_enabled);
    EXPECT_TRUE(StateOf(43001).m_enabled);
    // Undo and Redo.
    for (UINT id : {57643u, 57644u}) {
        // Handled and enabled are tested apart: the frame answers for these commands even though
        // they have nothing to act on.
        const KxCmdUI ui = StateOf(id);
        EXPECT_TRUE(ui.m_handled) << id;
        EXPECT_FALSE(ui.m_enabled) << id;
    }
}

TEST_F(FrameTest, EachModeCommandSwitchesTheModeAndMovesTheCheckMark) {
    TestDocument document;
    OpenView(document);
    for (const ModeCase& entry : kModes) {
        ASSERT_TRUE(frame->OnCommand(entry.command));
        EXPECT_EQ(frame->GetMode(), entry.mode);
        // A mode command sets both the current mode and the chosen one. The chosen mode is what
        // RestoreMode goes back to later.
        EXPECT_EQ(frame->GetChosenMode(), entry.mode);
        for (const ModeCase& other : kModes) {
            const KxCmdUI ui = StateOf(other.command);
            EXPECT_EQ(ui.m_checked, other.mode == entry.mode ? 1 : 0)
                << entry.command << " " << other.command;
            // 32854 is left out because its enabling also depends on a selected component, and
            // this document has none. OnCommand still carries it out, which is why its mode and
            // check mark are tested like the others.
            if (other.command != 32854) {
                EXPECT_TRUE(ui.m_enabled) << other.command;
            }
        }
        // The buttons are refreshed by an explicit call, so the check does not depend on when the
        // event loop would update them.
        frame->OnUpdateToolBarsCmdUI();
        EXPECT_TRUE(ToolBarAction(frame->GetStandardToolBar(), entry.command)->isChecked()) << entry.command;
    }
}

TEST_F(FrameTest, MenuItemsFollowTheCommandStatesWhenTheMenuOpens) {
    QMenu* menu = app->GetAppMenu().GetMenu();
    QAction* camera = MenuAction(menu, 32858);
    QAction* save = MenuAction(menu, 57603);
    ASSERT_TRUE(camera && save);
    QMenu* mode = nullptr;
    QMenu* file = nullptr;
    // UpdateMenu is given the pop-up that holds the items, so the owning menus are looked up by
    // command first, without relying on their position or title.
    ASSERT_TRUE(KxMenuMerge::FindCommandMenu(menu, 32858, &mode));
    ASSERT_TRUE(KxMenuMerge::FindCommandMenu(menu, 57603, &file));
    frame->UpdateMenu(mode);
    EXPECT_FALSE(camera->isEnabled());

    TestDocument document;
    OpenView(document);
    ASSERT_TRUE(frame->OnCommand(32858));
    frame->UpdateMenu(mode);
    frame->UpdateMenu(file);
    EXPECT_TRUE(camera->isEnabled());
    EXPECT_TRUE(camera->isChecked());
    EXPECT_TRUE(save->isEnabled());
}

TEST_F(FrameTest, BusyDocumentDisablesNewOpenAndTheFileCommands) {
    TestDocument document;
    OpenView(document);
    // The three busy bits are tried one at a time and then together: 0x1 | 0x2 | 0x20 = 0x23. Any
    // one of them is enough to disable the commands.
    for (int busy : {0x1, 0x2, 0x20, 0x23}) {
        document.flags = busy;
        for (UINT id : kNewOpen)
            EXPECT_FALSE(StateOf(id).m_enabled) << busy << " " << id;
        for (UINT id : kFileCommands)
            EXPECT_FALSE(StateOf(id).m_enabled) << busy << " " << id;
    }
    // Bits outside the busy mask leave the document free.
    document.flags = 0x400 | 0x10;
    for (UINT id : kNewOpen)
        EXPECT_TRUE(StateOf(id).m_enabled) << id;
    for (UINT id : kFileCommands)
        EXPECT_TRUE(StateOf(id).m_enabled) << id;
}

TEST_F(FrameTest, RotateNeedsAnIdleDocumentWithASelectedComponent) {
    TestDocument document;
    OpenView(document);
    // An idle document is not enough by itself: with nothing selected, Rotate stays disabled.
    EXPECT_FALSE(StateOf(32854).m_enabled);
    FakeComponent& component = NewComponent();
    // It lacks the graphic interface, so it counts as rotatable.
    document.selected = component.Proxy();
    EXPECT_TRUE(StateOf(32854).m_enabled);
    document.flags = KX_OP_DRAGGING;
    EXPECT_FALSE(StateOf(32854).m_enabled);
    // The other modes stay available while busy.
    EXPECT_TRUE(StateOf(32858).m_enabled);
}

TEST_F(FrameTest, LeavingHighlightNodesSwitchesTheHighlightingOffOnlyWhenItIsAllThatIsShown) {
    TestDocument document;
    TestView* view = OpenView(document);
    ASSERT_TRUE(frame->OnCommand(32890));
    EXPECT_EQ(document.highlightsBegun, 1);
    EXPECT_EQ(frame->GetMode(), KX_MODE_HIGHLIGHT_NODES);
    // Taken after the highlighting has begun, so only redraws caused by leaving the mode can raise
    // the count above it.
    const int updates = view->updates;
    ASSERT_TRUE(frame->OnCommand(32858));
    EXPECT_EQ(document.highlightsEnded, 1);
    EXPECT_GT(view->updates, updates);

    // The mode is already Camera here, so the flags decide. Placing is set beside the highlight
    // flag, and the count of ended highlights must stay at 1.
    document.flags = KX_OP_NODE_HIGHLIGHT | KX_OP_PLACING;
    ASSERT_TRUE(frame->OnCommand(32858));
    EXPECT_EQ(document.highlightsEnded, 1);
    EXPECT_EQ(frame->GetMode(), KX_MODE_CAMERA);
}

TEST_F(FrameTest, RestoreModeReturnsToTheChosenModeOrSelect) {
    TestDocument document;
    OpenView(document);
    // Modes 0 to 8 are valid. The neighbours on either side, 9 and -1, fall back to 0, which is
    // Select.
    const std::pair<int, int> cases[] = {{1, 1}, {5, 5}, {8, 8}, {0, 0}, {9, 0}, {-1, 0}};
    for (const auto& [chosen, expected] : cases) {
        frame->SetChosenMode(chosen);
        // Moves the current mode away without touching the chosen one, so RestoreMode has
        // something to undo.
        frame->SetRotateMode();
        frame->RestoreMode();
        EXPECT_EQ(frame->GetMode(), expected) << chosen;
    }
}

TEST_F(FrameTest, RotateCommandAndNewDocumentTouchOnlyTheMode) {
    TestDocument document;
    OpenView(document);
    ASSERT_TRUE(frame->OnCommand(32858));
    // Unlike 32854, this command turns Rotate on without recording it as chosen. Camera therefore
    // remains the mode to return to, and ResetMode leaves it alone too.
    ASSERT_TRUE(frame->OnCommand(32819));
    EXPECT_EQ(frame->GetMode(), KX_MODE_ROTATE);
    EXPECT_EQ(frame->GetChosenMode(), KX_MODE_CAMERA);
    frame->ResetMode();
    EXPECT_EQ(frame->GetMode(), KX_MODE_SELECT);
    EXPECT_EQ(frame->GetChosenMode(), KX_MODE_CAMERA);
}

TEST_F(FrameTest, ResetToolBarStateDisablesRotateAndDeleteAndEnablesZoomRegionAndMove) {
    TestDocument document;
    OpenView(document);
    QToolBar* bar = frame->GetStandardToolBar();
    // Both buttons are disabled by hand first, otherwise finding them enabled afterwards would not
    // show that the reset did it. Mode 6 is entered for the same reason, to make the return to
    // Select a real change.
    ToolBarAction(bar, 32878)->setEnabled(false);
    ToolBarAction(bar, 32880)->setEnabled(false);
    frame->OnCommand(32880);
    frame->ResetToolBarState();
    EXPECT_EQ(frame->GetMode(), KX_MODE_SELECT);
    EXPECT_FALSE(ToolBarAction(bar, 32819)->isEnabled());
    EXPECT_FALSE(ToolBarAction(bar, 32868)->isEnabled());
    EXPECT_TRUE(ToolBarAction(bar, 32878)->isEnabled());
    EXPECT_TRUE(ToolBarAction(bar, 32880)->isEnabled());
    EXPECT_FALSE(ToolBarAction(bar, 32880)->isChecked());
}

TEST_F(FrameTest, ToolTipsComeFromTheCommandStringAndFitTheirBuffer) {
    std::string text = "kept";
    frame->OnNeedToolTipText(32858, text);
    EXPECT_EQ(text, "Camera");
    // Catalogue, instrument and tools buttons carry their own text.
    for (UINT id : {40000u, 41999u, 42500u, 42599u, 42700u, 42899u}) {
        text = "own tip";
        frame->OnNeedToolTipText(id, text);
        EXPECT_EQ(text, "own tip") << id;
    }
    text = std::string(200, 'x');
    frame->OnNeedToolTipText(40001, text);
    // One byte of the buffer is kept for the terminating zero. The limit applies to a button's own
    // text as well, since 40001 lies in a range that keeps its tip.
    EXPECT_EQ(text.size(), KxMainFrame::kToolTipBufferSize - 1);
    // A character is never cut in half.
    text = std::string(78, 'x') + "\xC3\xA9\xC3\xA9";
    // The text is 78 + 2 + 2 = 82 bytes long. A 79th byte would be the first half of a two-byte
    // character, so the cut falls back to 78.
    frame->OnNeedToolTipText(40001, text);
    EXPECT_EQ(text, std::string(78, 'x'));
    EXPECT_EQ(frame->GetMessageString(57600), "Create a new workbench");
}

TEST_F(FrameTest, ToolBarButtonsShowTheirToolTipUnlessSwitchedOff) {
    QToolBar* bar = frame->GetStandardToolBar();
    QWidget* button = bar->widgetForAction(ToolBarAction(bar, 32858));
    ASSERT_NE(button, nullptr);
    // The event goes to the bar, not to the button, so the position must be in the bar's
    // coordinates. The button's geometry already is, being relative to its parent.
    const QPoint pos = button->geometry().center();
    QHelpEvent help(QEvent::ToolTip, pos, bar->mapToGlobal(pos));
    QCoreApplication::sendEvent(bar, &help);
    EXPECT_EQ(QToolTip::text().toStdString(), "Camera");
    QToolTip::hideText();
    // Qt hides a tool tip after a short delay. Without the wait, a tip left over from the first
    // event could be mistaken for one shown by the second.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible() && QToolTip::text().isEmpty(); },
                                quortest::kWaitMs));
    frame->EnableAllToolTips(FALSE);
    QHelpEvent again(QEvent::ToolTip, pos, bar->mapToGlobal(pos));
    QCoreApplication::sendEvent(bar, &again);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().isEmpty());
}

TEST_F(FrameTest, StatusPaneShowsTheMainsNetwork) {
    frame->UpdateStatusPanes();
    QLabel* pane = frame->GetStatusPane();
    EXPECT_EQ(pane->text().toStdString(), " AC Network : 220V - 50Hz");

    // In a font that needs more than the pane's designed width, a narrow window with a long prompt
    // beside the pane still leaves its whole text in view.
    QFont font = pane->font();
    font.setPixelSize(24);
    pane->setFont(font);
    frame->UpdateStatusPanes();
    frame->show();
    frame->resize(200, 300);
    frame->statusBar()->showMessage(QString(200, 'x'));
    QCoreApplication::processEvents();
    // Forces the pending layout through, so that the pane's width is measured after the resize and
    // the long message have taken effect.
    frame->statusBar()->layout()->activate();
    const int needed = pane->fontMetrics().horizontalAdvance(pane->text());
    // Guards the premise: if the text needed no more than 140 pixels, the check below would pass
    // without proving anything.
    ASSERT_GT(needed, 140);
    EXPECT_GE(pane->contentsRect().width(), needed);
}

TEST_F(FrameTest, UnitsLanguageAndToolTipsReachTheActiveDocumentAndItsViews) {
    TestDocument document;
    TestView* first = OpenView(document);
    // A second view of the same document shows that the setting reaches each of its views and not
    // just the active one.
    TestView* second = OpenView(document);
    frame->ApplyUnitsToActiveDoc();
    EXPECT_EQ(document.units, 2);
    EXPECT_GT(first->updates, 0);
    EXPECT_TRUE(frame->EnableAllToolTips(FALSE));
    EXPECT_FALSE(first->toolTips);
    EXPECT_FALSE(second->toolTips);
    EXPECT_FALSE(KxGetToolTipsEnabled(frame->GetStandardToolBar()));
    EXPECT_FALSE(KxGetToolTipsEnabled(frame->GetColorBar()));
    frame->ApplyLanguage();
    EXPECT_EQ(document.language, '0');
}
