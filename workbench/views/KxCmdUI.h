// The state of one command as its menu items and toolbar buttons show it, asked of the active view,
// its document and the frame in turn before a menu opens and while the program idles.
#pragma once

#include "platform/types.h"

struct KxCmdUI {
    explicit KxCmdUI(UINT id) : m_nID(id) {}

    void Enable(BOOL on = TRUE) {
        m_enabled = on != FALSE;
        m_handled = true;
    }
    // 0 unchecked, 1 checked.
    void SetCheck(int check = 1) {
        m_checked = check;
        m_handled = true;
    }

    UINT m_nID;
    bool m_enabled = true;
    int m_checked = 0;
    // Whether an update handler answered; an unanswered command keeps the state its items have.
    bool m_handled = false;
};
