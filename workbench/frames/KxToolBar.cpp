/*
 * Builds a tool bar from a toolbar resource and a bitmap strip, and lets widgets take the place of
 * single buttons. LoadToolBar makes one action per resource entry and stores the command id on it;
 * FindButton and IndexOf search by that id, and ReplaceButton passes an id on to the widget's
 * action. It therefore has to run before AddComboBox or AddControl can find a button to replace.
 * The bar id and tooltip flag are dynamic properties, which lets the free functions work on any
 * QToolBar.
 */
#include "workbench/frames/KxToolBar.h"

#include "framework/app/KxMenu.h"
#include "framework/graphics/KxBitmap.h"
#include "platform/resources.h"
#include "platform/text.h"

#include <QAbstractItemView>
#include <QBitmap>
#include <QComboBox>
#include <QMainWindow>
#include <QVariant>
#include <QWidgetAction>

namespace {

constexpr char kBarIdProperty[] = "kxBarId";
constexpr char kToolTipsProperty[] = "kxToolTipsEnabled";
// The light grey of the toolbar bitmaps shows the button face.
constexpr DWORD kButtonFaceKey = 0xC0C0C0;
// The width a control takes in place of its button.
constexpr int kControlWidth = 40;

// The line after "\n" of a command's string: its tooltip.
QString ToolTipOf(UINT id) {
    const std::string text = pf::LoadText(id);
    const size_t newline = text.find('\n');
    return QString::fromStdString(newline == std::string::npos ? std::string() : text.substr(newline + 1));
}

} // namespace

UINT KxGetBarId(const QToolBar* bar) {
    // A bar on which the property was never set gives an invalid variant, which converts to 0.
    return bar ? bar->property(kBarIdProperty).toUInt() : 0;
}

void KxSetBarId(QToolBar* bar, UINT id) {
    bar->setProperty(kBarIdProperty, id);
}

bool KxGetToolTipsEnabled(const QToolBar* bar) {
    const QVariant enabled = bar->property(kToolTipsProperty);
    return !enabled.isValid() || enabled.toBool();
}

void KxSetToolTipsEnabled(QToolBar* bar, bool enable) {
    bar->setProperty(kToolTipsProperty, enable);
}

QIcon KxButtonIcon(const QImage& image, const QImage& mask, const QImage& disabled) {
    if (image.isNull()) return QIcon();
    QPixmap picture = QPixmap::fromImage(image);
    // A mask of another size is ignored, and the picture then shows without transparency.
    if (!mask.isNull() && mask.size() == image.size()) picture.setMask(QBitmap::fromImage(mask));
    QIcon icon(picture);
    if (!disabled.isNull()) {
        QPixmap grey = QPixmap::fromImage(disabled);
        if (!mask.isNull() && mask.size() == disabled.size()) grey.setMask(QBitmap::fromImage(mask));
        icon.addPixmap(grey, QIcon::Disabled);
    }
    return icon;
}

KxToolBar::KxToolBar(QMainWindow* frame, UINT id, const std::string& title)
    : QToolBar(QString::fromStdString(title), frame) {
    // QMainWindow identifies tool bars by object name when it saves and restores its layout, so
    // the name is made from the bar id.
    setObjectName(QStringLiteral("Bar%1").arg(id));
    KxSetBarId(this, id);
}

bool KxToolBar::LoadToolBar() {
    const UINT id = GetBarId();
    pf::Toolbar resource;
    if (!pf::LoadToolbar(id, resource)) return false;
    setIconSize(QSize(resource.buttonWidth, resource.buttonHeight));
    KxBitmap strip;
    strip.LoadBitmap(static_cast<int>(id));
    const QImage pictures = strip.ToImage();
    KxBitmap mask;
    mask.CreateMask(strip, kButtonFaceKey);
    const QImage masks = mask.ToImage();
    // Counts pictures rather than entries, since a separator has none in the strip. With buttons
    // 16 wide and the entries command, separator, command, the second command's picture starts at
    // x = 16, not 32.
    int image = 0;
    for (const UINT command : resource.buttons) {
        if (command == 0) {
            addSeparator();
            continue;
        }
        const QString tip = ToolTipOf(command);
        QAction* action = addAction(tip.isEmpty() ? QString::number(command) : tip);
        KxMenu::SetCommandId(action, command);
        const QRect piece(image * resource.buttonWidth, 0, resource.buttonWidth, resource.buttonHeight);
        // When the strip is too short for this piece, the action gets no icon and the loop carries
        // on, so the result is still true.
        if (pictures.rect().contains(piece))
            action->setIcon(KxButtonIcon(pictures.copy(piece), masks.copy(piece)));
        ++image;
    }
    return true;
}

QAction* KxToolBar::FindButton(UINT commandId) const {
    const int index = IndexOf(commandId);
    return index < 0 ? nullptr : actions()[index];
}

int KxToolBar::IndexOf(UINT commandId) const {
    const QList<QAction*> buttons = actions();
    for (qsizetype i = 0; i < buttons.size(); ++i)
        if (KxMenu::GetCommandId(buttons[i]) == commandId) return static_cast<int>(i);
    return -1;
}

bool KxToolBar::AddComboBox(QComboBox* combo, int index, UINT commandId, int width, int dropHeight) {
    combo->setFixedWidth(width);
    // The drop height in pixels becomes a number of rows: a font height of 14 gives rows of 16,
    // and a height of 100 then shows 6 rows. Both limits of 1 keep the division valid and at least
    // one row visible.
    const int rowHeight = std::max(1, combo->fontMetrics().height() + 2);
    combo->setMaxVisibleItems(std::max(1, dropHeight / rowHeight));
    return ReplaceButton(index, commandId, combo);
}

bool KxToolBar::AddControl(QWidget* control, int index, UINT commandId) {
    control->setFixedWidth(std::max(kControlWidth, control->minimumSizeHint().width()));
    return ReplaceButton(index, commandId, control);
}

bool KxToolBar::ReplaceButton(int index, UINT commandId, QWidget* widget) {
    const QList<QAction*> buttons = actions();
    // The index counts separators as well, as they are actions too. Failing here, before the
    // holder exists, leaves the widget with the caller.
    if (index < 0 || index >= buttons.size()) return false;
    QAction* old = buttons[index];
    auto* holder = new QWidgetAction(this);
    // The holder takes ownership of the widget, so the widget is deleted along with the bar's
    // action.
    holder->setDefaultWidget(widget);
    KxMenu::SetCommandId(holder, commandId);
    // Inserting before the old action and then removing it puts the holder at the same index, so
    // the indexes of the other buttons stay valid.
    insertAction(old, holder);
    removeAction(old);
    delete old;
    return true;
}
