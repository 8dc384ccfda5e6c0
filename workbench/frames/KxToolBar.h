// The toolbar base of the main frame's own bars (the standard toolbar and the Default Colors
// toolbar): a bar built from a toolbar resource and its bitmap, whose buttons can give way to a
// drop-down list or to a control (a colour button), each keeping the command id of the button it
// replaces. Every bar of the main frame keeps its control-bar id and whether it shows tooltips on
// itself.
#pragma once

#include "framework/app/KxWindow.h"
#include "platform/types.h"

#include <QImage>
#include <QToolBar>

#include <string>

class QComboBox;
class QMainWindow;

// The control-bar id of a bar (128 the standard toolbar, 255 the colour bar, 45000 + index the tools
// toolbars); 0 when it has none.
UINT KxGetBarId(const QToolBar* bar);
void KxSetBarId(QToolBar* bar, UINT id);
// Whether the bar shows its tooltips; true until they are switched off. A floating bar is its own
// window here, so the flag holds wherever the bar is.
bool KxGetToolTipsEnabled(const QToolBar* bar);
void KxSetToolTipsEnabled(QToolBar* bar, bool enable);

// The picture a button shows: the image with the mask's white pixels see-through (a null mask: the
// image as it is), and the disabled look from the disabled image when there is one.
QIcon KxButtonIcon(const QImage& image, const QImage& mask = QImage(), const QImage& disabled = QImage());

class KxToolBar : public QToolBar {
public:
    // A bar of the frame with that control-bar id, titled.
    KxToolBar(QMainWindow* frame, UINT id, const std::string& title);

    // The buttons of the toolbar resource of the bar's id, their pictures cut from the bitmap of the
    // same id (its light grey see-through); a button without a picture shows its tooltip. False when
    // the resource is missing.
    bool LoadToolBar();
    // The button that carries the command; null when none.
    QAction* FindButton(UINT commandId) const;
    // The button at index gives way to the list, width pixels wide, whose drop-down is dropHeight
    // high; false when there is no such button.
    bool AddComboBox(QComboBox* combo, int index, UINT commandId, int width, int dropHeight);
    // The button at index gives way to the control; false when there is no such button.
    bool AddControl(QWidget* control, int index, UINT commandId);
    // The index of the button of that command; -1 when none.
    int IndexOf(UINT commandId) const;
    UINT GetBarId() const { return KxGetBarId(this); }

private:
    bool ReplaceButton(int index, UINT commandId, QWidget* widget);
};
