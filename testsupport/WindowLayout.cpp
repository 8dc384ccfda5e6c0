/*
 * Measures the direct child controls of a window and returns one line of text for each layout
 * fault. LayoutFaults first gathers the controls that show, then checks each one alone against the
 * size Needed works out and against the window's rectangle, and last compares them in pairs, where
 * Frames excuses a group box around its contents. Nothing is changed or kept between calls, and an
 * empty result means no fault was found.
 */
#include "testsupport/WindowLayout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <sstream>

namespace apptest {
namespace {

// The room a push button's frame and a group's title indent take on each side, pixels.
constexpr int kButtonMargin = 3;
constexpr int kTitleIndent = 8;
// An edit box's and a list's frame and cursor room, on each side.
constexpr int kEditMargin = 2;

std::string Name(const QWidget& control) {
    std::ostringstream name;
    name << control.metaObject()->className();
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(&control)) text = label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(&control)) text = button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(&control)) text = group->title();
    if (auto* edit = qobject_cast<const QLineEdit*>(&control)) text = edit->text();
    if (auto* list = qobject_cast<const QComboBox*>(&control)) text = list->currentText();
    if (!text.isEmpty()) name << " \"" << text.toStdString() << "\"";
    const QRect at = control.geometry();
    name << " at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    return name.str();
}

// The width and height the control's text needs, with the room its frame takes; empty when it
// shows no text of its own.
QSize Needed(const QWidget& control) {
    const QFontMetrics metrics = control.fontMetrics();
    // sideRoom counts twice, once for each side: a group title 40 pixels wide with an indent of 8
    // needs 56. The height is that of a single line.
    const auto size = [&](const QString& text, int sideRoom) {
        return QSize(metrics.horizontalAdvance(text) + 2 * sideRoom, metrics.height());
    };
    if (auto* label = qobject_cast<const QLabel*>(&control)) {
        // A wrapped label has no one width to compare, and a label with a pixmap is not judged by
        // its text. The default QSize returned here is -1 by -1, so isValid() is false and the
        // caller skips the text check.
        if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull()) return {};
        return size(label->text(), label->margin() + label->frameWidth());
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        if (button->text().isEmpty()) return {};
        // Check and radio boxes need their indicator besides the text; push buttons their frame.
        const QSize hint = button->sizeHint();
        const QSize text = size(button->text(), kButtonMargin);
        return QSize(qobject_cast<const QPushButton*>(button) ? text.width() : hint.width(), text.height());
    }
    if (auto* group = qobject_cast<const QGroupBox*>(&control))
        return group->title().isEmpty() ? QSize() : size(group->title(), kTitleIndent);
    if (auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        const QMargins margins = edit->textMargins();
        return size(edit->text(), kEditMargin + margins.left() + margins.right()) + QSize(0, 2 * kEditMargin);
    }
    if (auto* list = qobject_cast<const QComboBox*>(&control)) {
        // The widest entry counts, not the current one, so that whichever is chosen fits: entries
        // up to 80 pixels and an arrow of 16 need 80 + 16 + 4 = 100.
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(list->itemText(i)));
        // The arrow takes the room of a scroll bar at the right.
        const int arrow = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        return QSize(widest + arrow + 2 * kEditMargin, metrics.height());
    }
    return {};
}

// Only full containment counts: a control that crosses the group box's border is still an overlap.
bool Frames(const QWidget& outer, const QWidget& inner) {
    return qobject_cast<const QGroupBox*>(&outer) && outer.geometry().contains(inner.geometry());
}

} // namespace

std::vector<std::string> LayoutFaults(const QWidget& window) {
    std::vector<std::string> faults;
    std::vector<const QWidget*> controls;
    // children() does not descend into nested widgets, so all geometries compared below share the
    // window's coordinates. isVisibleTo also accepts controls of a window not shown yet, unless
    // they were hidden themselves.
    for (const QObject* child : window.children()) {
        auto* control = qobject_cast<const QWidget*>(child);
        if (control && !control->isWindow() && control->isVisibleTo(&window)) controls.push_back(control);
    }
    const QRect inside = window.rect();
    for (const QWidget* control : controls) {
        const QSize needed = Needed(*control);
        if (needed.isValid() && (needed.width() > control->width() || needed.height() > control->height()))
            faults.push_back("text cut: " + Name(*control) + ", needs " + std::to_string(needed.width()) +
                             "x" + std::to_string(needed.height()));
        if (!inside.contains(control->geometry())) faults.push_back("beyond the window: " + Name(*control));
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const QWidget& a = *controls[i];
            const QWidget& b = *controls[j];
            // Controls that merely touch do not intersect: one at x 0, 50 wide, ends at pixel 49,
            // and its neighbour may start at 50.
            if (!a.geometry().intersects(b.geometry()) || Frames(a, b) || Frames(b, a)) continue;
            faults.push_back("overlap: " + Name(a) + " and " + Name(b));
        }
    return faults;
}

} // namespace apptest
