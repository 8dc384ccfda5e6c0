/*
 * Turns a menu resource into a tree of Qt menus and finds items in it by command id. LoadMenu has
 * BuildMenu create the tree and passes it to Attach, which takes it only while no other menu is
 * held. The id travels as a property on each plain item's action, and GetMenuState searches for it
 * and works out the MF_ flags from the action's current state.
 */
#include "framework/app/KxMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QVariant>

namespace {

constexpr char kCommandProperty[] = "kxCommandId";
constexpr UINT kNoItem = 0xFFFFFFFF;

void ApplyFlags(QAction* action, UINT flags) {
    action->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
    if (!(flags & MF_CHECKED)) return;
    // Qt ignores setChecked on an action that is not checkable, so this goes first.
    action->setCheckable(true);
    action->setChecked(true);
}

void AddItems(QMenu* menu, const std::vector<pf::MenuItem>& items) {
    for (const pf::MenuItem& item : items) {
        const QString text = QString::fromStdString(item.text);
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
        } else if (item.flags & MF_POPUP) {
            // The parent menu owns the pop-up, so deleting the top menu frees the whole tree.
            auto* popup = new QMenu(text, menu);
            AddItems(popup, item.items);
            ApplyFlags(menu->addMenu(popup), item.flags);
        } else {
            QAction* action = menu->addAction(text);
            KxMenu::SetCommandId(action, item.id);
            ApplyFlags(action, item.flags);
        }
    }
}

UINT StateOf(const QAction* action) {
    if (action->isSeparator()) return MF_SEPARATOR;
    UINT state = action->menu() ? MF_POPUP : MF_STRING;
    if (!action->isEnabled()) state |= MF_GRAYED;
    if (action->isChecked()) state |= MF_CHECKED;
    return state;
}

} // namespace

KxMenu::~KxMenu() {
    // A menu still held when the application object goes at exit outlives the widgets' world.
    if (QCoreApplication::instance()) delete m_hMenu;
}

BOOL KxMenu::LoadMenu(UINT id) {
    pf::Menu menu;
    if (m_hMenu || !pf::LoadMenu(id, menu)) return FALSE;
    return Attach(BuildMenu(menu));
}

BOOL KxMenu::Attach(QMenu* menu) {
    if (m_hMenu || !menu) return FALSE;
    m_hMenu = menu;
    OnAttach(menu);
    return TRUE;
}

QMenu* KxMenu::Detach() {
    QMenu* menu = m_hMenu;
    // The hook runs before the pointer is cleared, and DestroyMenu deletes only afterwards, so
    // OnDetach still has a live menu to work with.
    if (menu) OnDetach(menu);
    m_hMenu = nullptr;
    return menu;
}

BOOL KxMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    delete Detach();
    return TRUE;
}

QString KxMenu::NameText(const QString& name) {
    // "R&D" becomes "R&&D", which Qt draws as "R&D".
    return QString(name).replace(u'&', QStringLiteral("&&"));
}

UINT KxMenu::GetMenuState(UINT id) const {
    return GetMenuState(m_hMenu, id);
}

UINT KxMenu::GetMenuState(const QMenu* menu, UINT id) {
    if (!menu) return kNoItem;
    for (const QAction* action : menu->actions()) {
        if (GetCommandId(action) == id) return StateOf(action);
        // An action without a pop-up passes null here and gets kNoItem, so the search goes on to
        // the next action.
        const UINT state = GetMenuState(action->menu(), id);
        if (state != kNoItem) return state;
    }
    return kNoItem;
}

UINT KxMenu::GetCommandId(const QAction* action) {
    return action ? action->property(kCommandProperty).toUInt() : 0;
}

void KxMenu::SetCommandId(QAction* action, UINT id) {
    action->setProperty(kCommandProperty, id);
}

QMenu* KxMenu::BuildMenu(const pf::Menu& menu) {
    auto* built = new QMenu;
    AddItems(built, menu.items);
    return built;
}
