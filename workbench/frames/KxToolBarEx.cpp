/*
 * Builds tool bars button by button and manages a list of them for a main window. In a bar, the
 * actions and m_tooltips are parallel lists: adding, clearing, sorting and retitling go through
 * both, and SortButtons relies on their equal length. KxToolBarArray finds its bars by window
 * title or bar id and passes work on to them. It holds them through QPointer because the frame is
 * their Qt parent and may delete them first; such entries turn null and stay in the list.
 */
#include "workbench/frames/KxToolBarEx.h"

#include "framework/app/KxMenu.h"
#include "framework/core/KxUtf8Prefix.h"
#include "framework/graphics/KxBitmap.h"
#include "platform/resources.h"
#include "platform/text.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QWidgetAction>

namespace {

constexpr QSize kDefaultImageSize(16, 15);

QString SortKey(const std::string& tooltip) {
    return QString::fromStdString(tooltip).toUpper();
}

// The picture's magenta made see-through.
QImage MagentaMask(const QImage& image) {
    KxBitmap mask;
    // A null mask makes KxButtonIcon use the picture without transparency.
    if (!mask.CreateMask(KxBitmap::FromImage(image), KxToolBarEx::kMaskKey)) return QImage();
    return mask.ToImage();
}

} // namespace

KxToolBarEx::KxToolBarEx(QMainWindow* frame, const std::string& title, UINT barId, QSize imageSize)
    : QToolBar(QString::fromStdString(title), frame) {
    setObjectName(QStringLiteral("Bar%1").arg(barId));
    KxSetBarId(this, barId);
    setIconSize(imageSize.isEmpty() ? kDefaultImageSize : imageSize);
}

std::string KxToolBarEx::ToolTipText(const std::string& text) {
    return KxUtf8Prefix(text.substr(0, text.find('\n')), kToolTipLength);
}

void KxToolBarEx::AddButton(UINT commandId, const std::string& tooltip, const QImage& image,
                            const QImage& disabled, const QImage& mask) {
    QAction* action = addAction(QString::fromStdString(ToolTipText(tooltip)));
    KxMenu::SetCommandId(action, commandId);
    action->setToolTip(QString::fromStdString(ToolTipText(tooltip)));
    action->setIcon(KxButtonIcon(image, mask.isNull() ? MagentaMask(image) : mask, disabled));
    // The full text is kept, not the shortened one on the action, because sorting compares it
    // whole.
    m_tooltips.push_back(tooltip);
}

void KxToolBarEx::RemoveAllButtons() {
    clear();
    m_tooltips.clear();
}

void KxToolBarEx::SortButtons() {
    QList<QAction*> buttons = actions();
    // Actions added or removed other than through this class would put the two lists out of step,
    // and the indexes below could then run past the tooltips; such a bar is left unsorted.
    if (static_cast<size_t>(buttons.size()) != m_tooltips.size()) return;
    std::vector<std::string> tooltips = m_tooltips;
    // A stable insertion sort on copies of both lists. Valve, Cylinder, Pump becomes Cylinder,
    // Valve, Pump at i = 1 and Cylinder, Pump, Valve at i = 2. Buttons from kFirstUnsortedCommand
    // on are not taken out, but their tooltips still count when later buttons look for a place.
    for (qsizetype i = 1; i < buttons.size(); ++i) {
        if (KxMenu::GetCommandId(buttons[i]) >= kFirstUnsortedCommand) continue;
        QAction* button = buttons.takeAt(i);
        const std::string tooltip = tooltips[static_cast<size_t>(i)];
        tooltips.erase(tooltips.begin() + i);
        const QString key = SortKey(tooltip);
        qsizetype position = 0;
        // Searching leftwards for the first key not greater than this one puts equal keys behind
        // each other in their old order; when there is none, the button goes to the front.
        for (qsizetype j = i - 1; j >= 0; --j)
            if (SortKey(tooltips[static_cast<size_t>(j)]) <= key) {
                position = j + 1;
                break;
            }
        buttons.insert(position, button);
        tooltips.insert(tooltips.begin() + position, tooltip);
    }
    for (QAction* button : buttons) {
        // The widget has to be fetched while the action is still on the bar, as the bar forgets
        // the pairing on removal.
        QWidget* widget = widgetForAction(button);
        removeAction(button);
        // The bar only schedules its old button's deletion, and until then that button still forwards
        // the action's trigger: one click would send the command twice.
        if (!qobject_cast<QWidgetAction*>(button)) delete widget;
    }
    // Adding the actions again makes the bar build new buttons in the sorted order.
    addActions(buttons);
    m_tooltips = tooltips;
}

void KxToolBarEx::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void KxToolBarEx::ResetToolTips(const std::string& title, const std::vector<std::string>& tooltips) {
    // The title is also the key FindByTitle compares, so from here on the bar is found only under
    // the new one.
    SetTitle(title);
    const QList<QAction*> buttons = actions();
    // Texts are matched by position, so they must come in the bar's present order, which after
    // SortButtons is the sorted one.
    for (qsizetype i = 0; i < buttons.size() && static_cast<size_t>(i) < tooltips.size(); ++i) {
        const std::string& tooltip = tooltips[static_cast<size_t>(i)];
        const QString shown = QString::fromStdString(ToolTipText(tooltip));
        buttons[i]->setText(shown);
        buttons[i]->setToolTip(shown);
        if (static_cast<size_t>(i) < m_tooltips.size()) m_tooltips[static_cast<size_t>(i)] = tooltip;
    }
}

void KxToolBarEx::InsertIntoMenu(QMenu* menu, int position) const {
    if (!menu) return;
    auto* item = new QAction(QString::fromStdString(pf::LoadText(m_menuTextId)), menu);
    KxMenu::SetCommandId(item, GetBarId());
    const QList<QAction*> items = menu->actions();
    // A position outside the menu gives null, which appends the item.
    menu->insertAction(position >= 0 && position < items.size() ? items[position] : nullptr, item);
}

KxToolBarArray::~KxToolBarArray() {
    // A bar that Qt has already deleted with its frame reads as null here, and deleting null does
    // nothing.
    for (const QPointer<KxToolBarEx>& bar : m_bars)
        delete bar.data();
}

bool KxToolBarArray::AddToolBar(QMainWindow* frame, QToolBar* reference, const std::string& title,
                                UINT baseId, QSize imageSize, UINT menuTextId, UINT titleId) {
    // An existing title counts as success, but the bar keeps its own id, image size and text ids.
    if (FindByTitle(title)) return true;
    if (!frame) return false;
    // Entries are not erased when their bar is deleted, so the count keeps growing and an id is
    // not given twice for one base: with base 45000 and two entries, the next bar gets 45002.
    auto* bar = new KxToolBarEx(frame, title, baseId + static_cast<UINT>(m_bars.size()), imageSize);
    bar->SetMenuTextId(menuTextId);
    bar->SetTitleId(titleId);
    frame->addToolBar(reference ? frame->toolBarArea(reference) : Qt::TopToolBarArea, bar);
    bar->show();
    m_bars.emplace_back(bar);
    return true;
}

KxToolBarEx* KxToolBarArray::FindByTitle(const std::string& title) const {
    const QString wanted = QString::fromStdString(title);
    for (const QPointer<KxToolBarEx>& bar : m_bars)
        if (bar && bar->windowTitle() == wanted) return bar;
    return nullptr;
}

KxToolBarEx* KxToolBarArray::FindById(UINT id) const {
    for (const QPointer<KxToolBarEx>& bar : m_bars)
        if (bar && bar->GetBarId() == id) return bar;
    return nullptr;
}

KxToolBarEx* KxToolBarArray::GetAt(int index) const {
    // Null can also come back for an index within GetCount, when the bar there has been deleted.
    return index >= 0 && index < GetCount() ? m_bars[static_cast<size_t>(index)].data() : nullptr;
}

bool KxToolBarArray::AddButtonToBar(const std::string& title, UINT commandId, const std::string& tooltip,
                                    const QImage& image, const QImage& mask) {
    KxToolBarEx* bar = FindByTitle(title);
    if (!bar) return false;
    bar->AddButton(commandId, tooltip, image, QImage(), mask);
    return true;
}

void KxToolBarArray::SortAllButtons() {
    for (const QPointer<KxToolBarEx>& bar : m_bars)
        if (bar) bar->SortButtons();
}

void KxToolBarArray::RemoveAllButtons() {
    // Empties the bars but keeps them, with their ids and titles, ready for new buttons.
    for (const QPointer<KxToolBarEx>& bar : m_bars)
        if (bar) bar->RemoveAllButtons();
}

void KxToolBarArray::EnableAllToolTips(bool enable) {
    // The flag is set on the bars present now; one added later starts with its tooltips on.
    for (const QPointer<KxToolBarEx>& bar : m_bars)
        if (bar) KxSetToolTipsEnabled(bar, enable);
}
