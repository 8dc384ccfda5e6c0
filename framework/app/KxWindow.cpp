/*
 * Keeps the main-window mark, receiver, control id and class as dynamic Qt properties, with no
 * variable of its own, so each value lasts as long as its widget. Setting the main window marks
 * one top-level widget and stores its receiver on it; asking for the main receiver finds that mark
 * first, then reads the receiver. A property never set converts to false, 0 or empty text, which
 * serves as the answer for "none". Window texts instead go straight to and from the widget, by its
 * kind, as UTF-8 strings.
 */
#include "framework/app/KxWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThread>
#include <QVariant>

namespace {

constexpr char kMainWndProperty[] = "kxMainWnd";
constexpr char kReceiverProperty[] = "kxReceiver";
constexpr char kCtrlIdProperty[] = "kxCtrlId";
constexpr char kClassProperty[] = "kxClass";

// Also false while no application object exists, so the main-window functions do nothing that
// early.
bool OnUserInterfaceThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Shifts bind tighter than &, so each byte is moved down and then masked: 0x00FF8000 gives red 0,
// green 128, blue 255.
QColor KxToQColor(COLORREF colour) {
    return QColor(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
}

// Alpha is dropped, so a translucent colour does not survive a round trip.
COLORREF KxFromQColor(const QColor& colour) {
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()),
               static_cast<BYTE>(colour.blue()));
}

void KxSetMainWnd(QWidget* window, pf::ReceiverId receiver) {
    if (!OnUserInterfaceThread()) return;
    // Clearing every mark first leaves at most one marked window; a null window therefore just
    // unsets the main window. The former one keeps its receiver property.
    for (QWidget* widget : QApplication::topLevelWidgets())
        widget->setProperty(kMainWndProperty, QVariant());
    if (!window) return;
    window->setProperty(kMainWndProperty, true);
    KxSetReceiver(window, receiver);
}

// Looked up among the live top-level widgets, so a destroyed main window is never answered.
QWidget* KxGetMainWnd() {
    if (!OnUserInterfaceThread()) return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->property(kMainWndProperty).toBool()) return widget;
    return nullptr;
}

pf::ReceiverId KxGetMainReceiver() {
    return KxGetReceiver(KxGetMainWnd());
}

pf::ReceiverId KxGetReceiver(const QWidget* window) {
    return window ? window->property(kReceiverProperty).toULongLong() : 0;
}

// Unlike the getter, this needs a non-null window.
void KxSetReceiver(QWidget* window, pf::ReceiverId receiver) {
    window->setProperty(kReceiverProperty, QVariant::fromValue<qulonglong>(receiver));
}

int KxGetDlgCtrlID(const QWidget* control) {
    return control ? control->property(kCtrlIdProperty).toInt() : 0;
}

void KxSetDlgCtrlID(QWidget* control, int id) {
    control->setProperty(kCtrlIdProperty, id);
}

std::string KxGetClassName(const QWidget* control) {
    return control ? control->property(kClassProperty).toString().toStdString() : std::string();
}

void KxSetClassName(QWidget* control, const std::string& className) {
    control->setProperty(kClassProperty, Text(className));
}

std::string KxGetWindowText(const QWidget* window) {
    if (!window) return {};
    // Tested before the widget kinds, so a label or button shown as a top-level window answers
    // with its caption.
    if (window->isWindow()) return window->windowTitle().toStdString();
    if (auto* button = qobject_cast<const QAbstractButton*>(window)) return button->text().toStdString();
    if (auto* group = qobject_cast<const QGroupBox*>(window)) return group->title().toStdString();
    if (auto* label = qobject_cast<const QLabel*>(window)) return label->text().toStdString();
    if (auto* edit = qobject_cast<const QLineEdit*>(window)) return edit->text().toStdString();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(window)) return edit->toPlainText().toStdString();
    if (auto* combo = qobject_cast<const QComboBox*>(window)) return combo->currentText().toStdString();
    return window->windowTitle().toStdString();
}

void KxSetWindowText(QWidget* window, const std::string& text) {
    if (!window) return;
    if (window->isWindow()) return window->setWindowTitle(Text(text));
    if (auto* button = qobject_cast<QAbstractButton*>(window)) return button->setText(Text(text));
    if (auto* group = qobject_cast<QGroupBox*>(window)) return group->setTitle(Text(text));
    if (auto* label = qobject_cast<QLabel*>(window)) return label->setText(Text(text));
    if (auto* edit = qobject_cast<QLineEdit*>(window)) return edit->setText(Text(text));
    if (auto* edit = qobject_cast<QPlainTextEdit*>(window)) return edit->setPlainText(Text(text));
    if (auto* combo = qobject_cast<QComboBox*>(window)) {
        // A combo box that is not editable keeps its selection: the text is ignored, and the
        // return keeps it from becoming a window title.
        if (combo->isEditable()) combo->setEditText(Text(text));
        return;
    }
    window->setWindowTitle(Text(text));
}
