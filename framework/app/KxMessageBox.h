// The program's message boxes and tooltips, for every program and module. Their texts name files,
// benches, modules and pages that come from outside, and Qt takes a text that looks like markup for
// rich text: it would show tags as formatting and load any picture the text names, from a named
// pipe as well, which blocks the interface for good. So a box shows its text as it stands, and a
// tooltip that Qt would read as rich text is handed over escaped.
#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

// A box with the caption, the text shown as plain text, the icon and the buttons; not yet shown.
std::unique_ptr<QMessageBox>
KxMakeMessageBox(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon,
                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The same box shown modally: the button the user chose.
QMessageBox::StandardButton KxMessageBox(QWidget* parent, const QString& caption, const QString& text,
                                         QMessageBox::Icon icon,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// A tooltip's text that shows as it stands: unchanged unless Qt would read it as rich text.
QString KxPlainToolTip(const QString& text);
