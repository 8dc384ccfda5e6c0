// The program's message boxes and its rule for outside text, for every program and module. Texts
// name files, folders, benches, modules and pages that come from outside, and Qt takes a text that
// looks like markup for rich text: it would show tags as formatting and load any picture the text
// names, from a named pipe as well, which blocks the interface for good, or from an endless device,
// which swells the program without end. Qt's own dialogs show such names too (the file dialog's
// boxes, its side bar's tooltips), so the rule holds for the whole process, not per dialog.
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

// Sets the process's rule for outside text, once, kept to the process's end (the program's
// application sets it at its start): every label that was not set to rich text on purpose, Qt's own
// among them (message boxes, tooltips, the dialogs' texts), shows its text as it stands, and so
// loads no picture its text names. The text engine reads a picture from a file before it asks any
// resource provider, so the rule is that no outside text is read as markup at all: the program's own
// rich texts set Qt::RichText and hold none, and the help window reads a page's files itself.
void KxKeepOutsideTextPlain();
