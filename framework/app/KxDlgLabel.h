// A dialog's text item as the label it is.
#pragma once

#include "framework/app/KxDlg.h"

#include <QLabel>

inline QLabel* KxDlgLabel(const KxDlg& dialog, int id) {
    return qobject_cast<QLabel*>(dialog.GetDlgItem(id));
}
