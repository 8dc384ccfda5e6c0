#include "framework/app/KxMessageBox.h"

#include "platform/modulestate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace {

// The application's property that marks the rule as set.
constexpr char kRuleProperty[] = "kxOutsideTextPlain";

// Every label is polished before it is first shown or laid out in a shown window, and a tooltip's as
// soon as it is made, before its text: a label left to guess the format (Qt::AutoText) is told plain
// text then, and a text given it before is laid out again as plain text.
class PlainLabels : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish) return false;
        auto* label = qobject_cast<QLabel*>(watched);
        if (label && label->textFormat() == Qt::AutoText) label->setTextFormat(Qt::PlainText);
        return false;
    }
};

} // namespace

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

// Set by the program's own copy of the framework only: a module's copy may be unloaded while the rule
// holds.
void KxKeepOutsideTextPlain() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || AfxGetStaticModuleState() != &pf::MainModule() ||
        application->property(kRuleProperty).toBool())
        return;
    application->setProperty(kRuleProperty, true);
    application->installEventFilter(new PlainLabels(application));
}
