/*
 * Copies the items of one Qt menu into another, building new actions and pop-ups in the target so
 * that the source keeps its own. MergeMenu and InsertMenuAt are separate recursions: the first
 * matches pop-ups by title on the top level only and appends below it, the second matches by exact
 * text on each level and can start at a position. Both place what they build through the same
 * local helpers, where a null action means the end of the menu. The remaining functions only read
 * menus.
 */
#include "workbench/frames/KxMenuMerge.h"

#include "framework/app/KxMenu.h"

#include <QAction>
#include <QMenu>

namespace {

// The items before which a merged pop-up goes, compared without '&'.
const QString kInsertBefore[] = {QStringLiteral("Window"), QStringLiteral("?"), QStringLiteral("Help")};

QString WithoutMnemonics(QString text) {
    return text.remove('&');
}

bool IsInsertionPoint(const QString& plainText) {
    for (const QString& name : kInsertBefore)
        if (plainText == name) return true;
    return false;
}

// The action now at position, or null to append.
QAction* ActionAt(const QMenu* menu, int position) {
    const QList<QAction*> actions = menu->actions();
    return position >= 0 && position < actions.size() ? actions[position] : nullptr;
}

// A copy of a command item or separator with its state.
void CopyItem(QMenu* target, QAction* before, const QAction* source) {
    if (source->isSeparator()) {
        target->insertSeparator(before);
        return;
    }
    // The target owns the copy, which takes over text, command id, enabled and check state, but
    // not icon, shortcut or signal connections.
    auto* action = new QAction(source->text(), target);
    KxMenu::SetCommandId(action, KxMenu::GetCommandId(source));
    action->setEnabled(source->isEnabled());
    action->setCheckable(source->isCheckable());
    action->setChecked(source->isChecked());
    target->insertAction(before, action);
}

QMenu* NewPopup(QMenu* parent, const QAction* source) {
    // The parent owns the pop-up from here on, but it shows in the menu only once InsertPopup has
    // added its action.
    auto* popup = new QMenu(source->text(), parent);
    return popup;
}

void InsertPopup(QMenu* target, QAction* before, QMenu* popup, const QAction* source) {
    QAction* action = target->insertMenu(before, popup);
    action->setEnabled(source->isEnabled());
}

} // namespace

int KxMenuMerge::MergeMenu(QMenu* target, const QMenu* source, BOOL byTitle) {
    return MergeMenuLevel(target, source, byTitle);
}

int KxMenuMerge::MergeMenuLevel(QMenu* target, const QMenu* source, BOOL byTitle) {
    if (!target) return 0;
    // Returning before the separator is added keeps an empty source from leaving a lone line at
    // the target's end.
    if (!source || source->actions().isEmpty()) return 1;
    if (!byTitle && !target->actions().isEmpty()) target->addSeparator();
    for (const QAction* item : source->actions()) {
        if (!item->menu()) {
            CopyItem(target, nullptr, item);
            continue;
        }
        // The target is searched anew for each pop-up, so those inserted earlier count too. With
        // File, Window, Help in the target, Tools and then Extras both go before Window and keep
        // their order: File, Tools, Extras, Window, Help.
        QAction* insertBefore = nullptr;
        QMenu* match = nullptr;
        if (byTitle) {
            const QString title = WithoutMnemonics(item->text());
            for (QAction* candidate : target->actions()) {
                const QString candidateText = WithoutMnemonics(candidate->text());
                if (!insertBefore && IsInsertionPoint(candidateText)) insertBefore = candidate;
                if (candidateText == title && candidate->menu()) {
                    match = candidate->menu();
                    break;
                }
            }
        }
        if (match) {
            // FALSE appends behind a separator: a matched pop-up of 3 items that receives 2 ends
            // with 6 entries.
            if (!MergeMenuLevel(match, item->menu(), FALSE)) return 0;
            continue;
        }
        QMenu* popup = NewPopup(target, item);
        if (!MergeMenuLevel(popup, item->menu(), FALSE)) return 0;
        InsertPopup(target, insertBefore, popup, item);
    }
    return 1;
}

void KxMenuMerge::InsertMenuAt(QMenu* target, const QMenu* source, int mode, int position) {
    if (!target || !source) return;
    // -1 stands for appending: ActionAt turns it into null, and the loop then leaves it unchanged.
    if (mode == 0) position = -1;
    if (mode == 1 && (position < 0 || position >= target->actions().size())) position = -1;
    for (const QAction* item : source->actions()) {
        if (item->menu()) {
            QMenu* same = nullptr;
            for (QAction* candidate : target->actions())
                if (candidate->menu() && candidate->text() == item->text()) {
                    same = candidate->menu();
                    break;
                }
            if (same) {
                // The nested items go to the end of the existing pop-up, without the separator
                // that MergeMenuLevel would put first.
                InsertMenuAt(same, item->menu(), 0, -1);
            } else {
                QMenu* popup = NewPopup(target, item);
                InsertMenuAt(popup, item->menu(), 0, -1);
                InsertPopup(target, ActionAt(target, position), popup, item);
            }
        } else if (item->isSeparator()) {
            target->insertSeparator(ActionAt(target, position));
        } else {
            const UINT id = KxMenu::GetCommandId(item);
            if (id != 0 && id != 0xFFFFFFFF) CopyItem(target, ActionAt(target, position), item);
        }
        if (position != -1) ++position;
    }
}

int KxMenuMerge::FindItemByText(const QMenu* menu, const QString& text) {
    if (!menu) return -1;
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i]->text() == text) return i;
    return -1;
}

UINT KxMenuMerge::FirstCommandId(const QMenu* menu) {
    if (!menu) return 0;
    for (const QAction* action : menu->actions()) {
        // A pop-up without an id yields 0, and the search goes on with the item after it.
        const UINT id = action->menu() ? FirstCommandId(action->menu()) : KxMenu::GetCommandId(action);
        if (id != 0) return id;
    }
    return 0;
}

int KxMenuMerge::FindCommandMenu(QMenu* start, UINT id, QMenu** found) {
    if (!start) return 0;
    for (const QAction* action : start->actions()) {
        if (action->menu() && FindCommandMenu(action->menu(), id, found)) return 1;
        if (!action->menu() && !action->isSeparator() && KxMenu::GetCommandId(action) == id) {
            // Only the call whose menu holds the command directly writes found, so the caller gets
            // the innermost menu; found may be null for a mere test and is left alone on failure.
            if (found) *found = start;
            return 1;
        }
    }
    return 0;
}
