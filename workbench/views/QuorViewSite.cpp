/*
 * Supplies the stock Qt cursors used when a site overrides nothing.
 */
#include "workbench/views/QuorViewSite.h"

#include "workbench/views/QuorUserWndActionRules.h"

#include <QWidget>

void QuorViewSite::SetCursor(QWidget* window, int id) {
    window->setCursor(id == quorui::kCursorArrow ? Qt::ArrowCursor : Qt::PointingHandCursor);
}
