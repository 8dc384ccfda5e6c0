// The framework's menu: one Qt menu built from a menu resource, its actions carrying the resource's
// command ids. The menu is destroyed with the object unless it was detached.
#pragma once

#include "platform/resources.h"
#include "platform/types.h"

class QAction;
class QMenu;
class QString;

class KxMenu {
public:
    KxMenu() = default;
    virtual ~KxMenu();
    KxMenu(const KxMenu&) = delete;
    KxMenu& operator=(const KxMenu&) = delete;

    // The menu resource of that id, from the running module's resources (its language pack first).
    // FALSE, and nothing held, when no resource has the id or a menu is held already.
    BOOL LoadMenu(UINT id);
    // FALSE when a menu is held already.
    BOOL Attach(QMenu* menu);
    // Lets go of the menu without destroying it.
    QMenu* Detach();
    BOOL DestroyMenu();
    QMenu* GetMenu() const { return m_hMenu; }

    // The MF_ flags of the item with that command id, searched through every pop-up; 0xFFFFFFFF
    // when no item has it.
    UINT GetMenuState(UINT id) const;
    static UINT GetMenuState(const QMenu* menu, UINT id);
    // The command id an action carries; 0 for separators, pop-ups and actions given none.
    static UINT GetCommandId(const QAction* action);
    static void SetCommandId(QAction* action, UINT id);
    // A name (a bench's, a file's) as a menu item's text shows it as written: a lone '&' there would
    // mark the next character as the item's key and vanish.
    static QString NameText(const QString& name);
    // A new menu with the items of the resource; the caller owns it.
    static QMenu* BuildMenu(const pf::Menu& menu);

protected:
    // A menu has become or stopped being this object's.
    virtual void OnAttach(QMenu* menu) {}
    virtual void OnDetach(QMenu* menu) {}

    QMenu* m_hMenu = nullptr;
};
