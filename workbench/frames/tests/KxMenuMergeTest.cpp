// Merging module and tools menus into the main menu, and finding items.
#include "workbench/frames/tests/FramesTestSupport.h"

#include "framework/app/KxMenu.h"
#include "workbench/frames/KxMenuMerge.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

// A menu from a compact description: "Text=id" command items, "-" separators, and "Title{...}"
// pop-ups.
QMenu* Build(const std::vector<std::string>& items, QMenu* menu = new QMenu) {
    for (const std::string& item : items) {
        if (item == "-") {
            menu->addSeparator();
            continue;
        }
        // Without "=" the position is npos, and substr then returns the whole item as its text.
        // Such an item gets no command id.
        const size_t equals = item.find('=');
        QAction* action = menu->addAction(QString::fromStdString(item.substr(0, equals)));
        if (equals != std::string::npos) KxMenu::SetCommandId(action, std::stoul(item.substr(equals + 1)));
    }
    return menu;
}

// The pop-up is made a child of the menu because QMenu::addMenu does not take ownership. As a
// child it is deleted together with the menu.
QMenu* AddPopup(QMenu* menu, const char* title, const std::vector<std::string>& items) {
    auto* popup = new QMenu(QString::fromUtf8(title), menu);
    Build(items, popup);
    menu->addMenu(popup);
    return popup;
}

// "Text=id", "-" or "Title{...}" for each item.
std::string Describe(const QMenu* menu) {
    // Pop-ups are described recursively, and titles keep their "&", so one string comparison
    // checks order, nesting, mnemonics and command ids together.
    std::string text;
    for (const QAction* action : menu->actions()) {
        if (!text.empty()) text += ' ';
        if (action->isSeparator())
            text += '-';
        else if (action->menu())
            text += action->text().toStdString() + '{' + Describe(action->menu()) + '}';
        else
            text += action->text().toStdString() + '=' + std::to_string(KxMenu::GetCommandId(action));
    }
    return text;
}

// A small main menu with File, Tools and Help in that order. Tests rely on the order, for example
// when they take item 1 as Tools.
struct MainMenu {
    MainMenu() {
        AddPopup(&menu, "&File", {"&New=57600"});
        AddPopup(&menu, "&Tools", {"&Options=32823"});
        AddPopup(&menu, "&Help", {"&Contents=32825"});
    }
    QMenu menu;
};

} // namespace

TEST_F(FrameTest, MergingByTitleJoinsExistingPopupsAndInsertsNewOnesBeforeHelp) {
    MainMenu main;
    QMenu source;
    AddPopup(&source, "&Tools", {"&Gauge=42001", "&Meter=42002"});
    AddPopup(&source, "&Equipment", {"&Pump=40001"});
    // "&Tools" exists in both menus, so its items join the old ones behind a separator.
    // "&Equipment" is new and becomes a pop-up of its own in front of Help.
    ASSERT_EQ(KxMenuMerge::MergeMenu(&main.menu, &source, TRUE), 1);
    EXPECT_EQ(Describe(&main.menu), "&File{&New=57600} &Tools{&Options=32823 - &Gauge=42001 &Meter=42002} "
                                    "&Equipment{&Pump=40001} &Help{&Contents=32825}");
}

TEST_F(FrameTest, MergingComparesTitlesWithoutMnemonicsButCaseSensitively) {
    MainMenu main;
    AddPopup(&main.menu, "&Window", {});
    QMenu source;
    // "T&ools" and "&Tools" are both "Tools" once the mnemonic is removed, so they join. "&tools"
    // differs in case and becomes a separate pop-up.
    AddPopup(&source, "T&ools", {"&Gauge=42001"});
    AddPopup(&source, "&tools", {"&Other=42003"});
    ASSERT_EQ(KxMenuMerge::MergeMenu(&main.menu, &source, TRUE), 1);
    // "Help" comes before "Window" in this menu, so new pop-ups go before "Help".
    EXPECT_EQ(Describe(&main.menu),
              "&File{&New=57600} &Tools{&Options=32823 - &Gauge=42001} &tools{&Other=42003} "
              "&Help{&Contents=32825} &Window{}");
}

TEST_F(FrameTest, MergingWithoutTitlesAppendsAfterASeparator) {
    QMenu target;
    Build({"&Cut=57635"}, &target);
    QMenu source;
    Build({"&Copy=57634", "-"}, &source);
    AddPopup(&source, "&More", {"&Paste=57637"});
    ASSERT_EQ(KxMenuMerge::MergeMenu(&target, &source, FALSE), 1);
    EXPECT_EQ(Describe(&target), "&Cut=57635 - &Copy=57634 - &More{&Paste=57637}");

    QMenu empty;
    // An empty source must not leave a trailing separator behind, so the description stays exactly
    // as it was.
    ASSERT_EQ(KxMenuMerge::MergeMenu(&target, &empty, FALSE), 1);
    EXPECT_EQ(Describe(&target), "&Cut=57635 - &Copy=57634 - &More{&Paste=57637}");
}

TEST_F(FrameTest, MergedItemsKeepTheirState) {
    QMenu target;
    QMenu source;
    Build({"&Lock=32900"}, &source);
    source.actions()[0]->setEnabled(false);
    // Qt ignores setChecked on an action that is not checkable, so this has to come first.
    source.actions()[0]->setCheckable(true);
    source.actions()[0]->setChecked(true);
    ASSERT_EQ(KxMenuMerge::MergeMenu(&target, &source, FALSE), 1);
    EXPECT_EQ(KxMenu::GetMenuState(&target, 32900), MF_GRAYED | MF_CHECKED);
}

TEST_F(FrameTest, InsertMenuAtPlacesItemsAndJoinsPopupsOfTheSameText) {
    struct Case {
        int mode;
        int position;
        const char* expected;
    };
    // Mode 0 appends and ignores the position. Mode 1 inserts at it: position 1 lands after "&A",
    // while 7 lies beyond the three items and appends. Mode 2, tried at position 0, puts the items
    // in front. The "&View" items join the existing pop-up in each case, without a separator.
    const Case cases[] = {
        {0, 1, "&A=1 &B=2 &View{&Grid=10 &Axes=11} &Y=5 - &Z=6"},
        {1, 1, "&A=1 &Y=5 - &Z=6 &B=2 &View{&Grid=10 &Axes=11}"},
        {1, 7, "&A=1 &B=2 &View{&Grid=10 &Axes=11} &Y=5 - &Z=6"},
        {2, 0, "&Y=5 - &Z=6 &A=1 &B=2 &View{&Grid=10 &Axes=11}"},
    };
    for (const Case& entry : cases) {
        QMenu target;
        Build({"&A=1", "&B=2"}, &target);
        AddPopup(&target, "&View", {"&Grid=10"});
        QMenu source;
        // "&Skipped" has command id 0 without being a separator, and it is missing from every
        // expected result: such items are not inserted.
        Build({"&Y=5", "-", "&Z=6", "&Skipped=0"}, &source);
        AddPopup(&source, "&View", {"&Axes=11"});
        KxMenuMerge::InsertMenuAt(&target, &source, entry.mode, entry.position);
        EXPECT_EQ(Describe(&target), entry.expected) << entry.mode << " " << entry.position;
    }
    QMenu target;
    // A null source is accepted and leaves the target unchanged.
    KxMenuMerge::InsertMenuAt(&target, nullptr, 0, 0);
    EXPECT_TRUE(target.actions().isEmpty());
}

TEST_F(FrameTest, ItemsAreFoundByTextAndByCommand) {
    MainMenu main;
    QMenu* tools = main.menu.actions()[1]->menu();
    QMenu* nested = AddPopup(tools, "&Nested", {"-", "&Deep=42100"});
    EXPECT_EQ(KxMenuMerge::FindItemByText(&main.menu, QStringLiteral("&Help")), 2);
    // This lookup compares the text with its mnemonic, unlike merging by title, which ignores it.
    EXPECT_EQ(KxMenuMerge::FindItemByText(&main.menu, QStringLiteral("Help")), -1);
    EXPECT_EQ(KxMenuMerge::FindItemByText(&main.menu, QStringLiteral("&Edit")), -1);

    EXPECT_EQ(KxMenuMerge::FirstCommandId(&main.menu), 57600u);
    // The leading separator is passed over and the first real command counts. Zero, as in the next
    // case, means that the menu holds no command at all.
    EXPECT_EQ(KxMenuMerge::FirstCommandId(nested), 42100u);
    QMenu none;
    AddPopup(&none, "&Empty", {"-"});
    EXPECT_EQ(KxMenuMerge::FirstCommandId(&none), 0u);

    QMenu* found = nullptr;
    // The menu handed back is the one that directly contains the command, here the nested pop-up
    // and not the "&Tools" menu around it.
    EXPECT_EQ(KxMenuMerge::FindCommandMenu(&main.menu, 42100, &found), 1);
    EXPECT_EQ(found, nested);
    EXPECT_EQ(KxMenuMerge::FindCommandMenu(&main.menu, 32823, &found), 1);
    EXPECT_EQ(found, tools);
    EXPECT_EQ(KxMenuMerge::FindCommandMenu(&main.menu, 99, &found), 0);
}

TEST_F(FrameTest, PopupsMergedIntoTheApplicationMenuAppearInTheMenuBar) {
    QMenu source;
    AddPopup(&source, "&Equipment", {"&Pump=40001"});
    // The merge goes into the live application menu. "&Window" comes before "&Help" there, so the
    // new pop-up is placed in front of "&Window".
    ASSERT_EQ(KxMenuMerge::MergeMenu(app->GetAppMenu().GetMenu(), &source, TRUE), 1);
    QCoreApplication::processEvents();
    QStringList titles;
    for (const QAction* action : frame->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles.join(' ').toStdString(), "&File &Edit &View &Tools &Equipment &Window &Help");
}
