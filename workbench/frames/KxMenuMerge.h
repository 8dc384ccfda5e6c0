// The main program's menu merging: module and tools menus copied into the main menu, and items found
// by text or by command. Works on any menu; texts compare exactly, '&' included unless said.
#pragma once

#include "platform/types.h"

#include <QString>

class QMenu;

class KxMenuMerge {
public:
    // Copies the source's items into the target. byTitle: a source pop-up whose title (without
    // '&') names a pop-up of the target is merged into it; other pop-ups are inserted before the
    // target's "Window", "?" or "Help" item. Without byTitle a non-empty target gets a separator
    // first. 1 on success, 0 when a menu cannot be built; what was copied until then stays.
    static int MergeMenu(QMenu* target, const QMenu* source, BOOL byTitle);
    // Inserts the source's items into the target at position: mode 0 appends; mode 1 appends when
    // the position is not inside the target. A pop-up whose text the target has is merged into it.
    static void InsertMenuAt(QMenu* target, const QMenu* source, int mode, int position);
    // Position of the first item with that text, or -1.
    static int FindItemByText(const QMenu* menu, const QString& text);
    // The first command id, depth first; 0 when none.
    static UINT FirstCommandId(const QMenu* menu);
    // 1, and the menu holding the command in found, when start or one of its pop-ups has it; else 0.
    static int FindCommandMenu(QMenu* start, UINT id, QMenu** found);

private:
    static int MergeMenuLevel(QMenu* target, const QMenu* source, BOOL byTitle);
};
