#include "framework/app/KxMessageBox.h"

#include <QTextDocument>

std::unique_ptr<QMessageBox> KxMakeMessageBox(QWidget* parent, const QString& caption, const QString& text,
                                              QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
    auto box = std::make_unique<QMessageBox>(icon, caption, QString(), buttons, parent);
    // Before the text: a box set up with rich-looking text lays it out as rich text at once.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    if (defaultButton != QMessageBox::NoButton) box->setDefaultButton(defaultButton);
    return box;
}

QMessageBox::StandardButton KxMessageBox(QWidget* parent, const QString& caption, const QString& text,
                                         QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) {
    const std::unique_ptr<QMessageBox> box =
        KxMakeMessageBox(parent, caption, text, icon, buttons, defaultButton);
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

QString KxPlainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}
