#include "workbench/frames/KxFrameTools.h"

#include "framework/app/KxMenu.h"
#include "framework/graphics/KxBitmap.h"
#include "platform/resources.h"
#include "workbench/QuorIds.h"
#include "workbench/views/QuorUserWndActionRules.h"

#include <QAction>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QVariant>
#include <QWidgetAction>

#include <algorithm>

namespace {

constexpr char kBarIdProperty[] = "kxBarId";
constexpr char kToolTipsProperty[] = "kxToolTipsEnabled";

// The standard toolbar's control-bar id is its toolbar resource's.
constexpr UINT kStandardBarId = IDR_MAINFRAME;
constexpr UINT kColorBarId = 255;
// Toolbar pictures paint this grey where the button face shows through.
constexpr QRgb kButtonFaceKey = qRgb(192, 192, 192);

constexpr int kIdCancel = 2;

std::string LoadText(UINT id) {
    std::string text;
    pf::LoadString(id, text);
    return text;
}

// The line after "\n" of a command's string: its tooltip.
QString ToolTipOf(UINT id) {
    const std::string text = LoadText(id);
    const size_t newline = text.find('\n');
    return QString::fromStdString(newline == std::string::npos ? std::string() : text.substr(newline + 1));
}

// The interaction-mode buttons of the standard toolbar, checked one at a time.
bool IsModeCommand(UINT id) {
    using quorui::kModeCommands;
    return std::find(std::begin(kModeCommands), std::end(kModeCommands), id) != std::end(kModeCommands);
}

// The pictures of the toolbar's buttons: the bitmap of the same id cut into button-sized pieces, the
// key grey made transparent. Empty when the program carries no bitmap for it.
QImage LoadStrip(UINT id) {
    KxBitmap bitmap;
    if (!bitmap.LoadBitmap(static_cast<int>(id))) return {};
    QImage image(bitmap.GetBits().data(), bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetWidthBytes(),
                 QImage::Format_RGB32);
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x)
            if ((copy.pixel(x, y) & 0xFFFFFF) == (kButtonFaceKey & 0xFFFFFF)) copy.setPixel(x, y, 0);
    return copy;
}

QToolBar* BuildBar(QMainWindow* frame, UINT id, UINT titleId, const pf::Toolbar* resource) {
    auto* bar = new QToolBar(QString::fromStdString(LoadText(titleId)), frame);
    bar->setObjectName(QStringLiteral("Bar%1").arg(id));
    KxSetBarId(bar, id);
    if (!resource) return bar;
    bar->setIconSize(QSize(resource->buttonWidth, resource->buttonHeight));
    const QImage strip = LoadStrip(id);
    int image = 0;
    for (const UINT command : resource->buttons) {
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        const QString tip = ToolTipOf(command);
        QAction* action = bar->addAction(tip.isEmpty() ? QString::number(command) : tip);
        KxMenu::SetCommandId(action, command);
        action->setCheckable(IsModeCommand(command));
        const QRect piece(image * resource->buttonWidth, 0, resource->buttonWidth, resource->buttonHeight);
        if (!strip.isNull() && strip.rect().contains(piece))
            action->setIcon(QPixmap::fromImage(strip.copy(piece)));
        ++image;
    }
    return bar;
}

} // namespace

UINT KxGetBarId(const QToolBar* bar) {
    return bar ? bar->property(kBarIdProperty).toUInt() : 0;
}

void KxSetBarId(QToolBar* bar, UINT id) {
    bar->setProperty(kBarIdProperty, id);
}

bool KxGetToolTipsEnabled(const QToolBar* bar) {
    const QVariant enabled = bar->property(kToolTipsProperty);
    return !enabled.isValid() || enabled.toBool();
}

KxFrameTools::~KxFrameTools() = default;

QToolBar* KxFrameTools::CreateStandardBar(QMainWindow* frame) {
    pf::Toolbar resource;
    if (!pf::LoadToolbar(kStandardBarId, resource)) return nullptr;
    return BuildBar(frame, kStandardBarId, IDS_TOOLBAR, &resource);
}

QToolBar* KxFrameTools::CreateColorBar(QMainWindow* frame) {
    pf::Toolbar resource;
    const bool loaded = pf::LoadToolbar(kColorBarId, resource);
    return BuildBar(frame, kColorBarId, IDS_COLOR_BAR_TITLE, loaded ? &resource : nullptr);
}

BOOL KxFrameTools::SetToolTipsEnabled(QToolBar* bar, BOOL enable) {
    if (!bar) return FALSE;
    bar->setProperty(kToolTipsProperty, enable != FALSE);
    return TRUE;
}

bool KxFrameTools::AddToolBar(QMainWindow* frame, QToolBar* dockNextTo, const std::string& title, int baseId,
                              QSize imageSize, UINT menuTextId, UINT titleId) {
    if (FindByTitle(title)) return true;
    const UINT id = static_cast<UINT>(baseId) + static_cast<UINT>(m_bars.size());
    auto* bar = new QToolBar(QString::fromStdString(title), frame);
    bar->setObjectName(QStringLiteral("Bar%1").arg(id));
    bar->setIconSize(imageSize);
    KxSetBarId(bar, id);
    frame->addToolBar(dockNextTo ? frame->toolBarArea(dockNextTo) : Qt::TopToolBarArea, bar);
    bar->show();
    m_bars.push_back({bar, id, titleId, menuTextId, imageSize});
    return true;
}

bool KxFrameTools::AddButtonToBar(const std::string& title, UINT commandId, const std::string& tip,
                                  const QPixmap& image) {
    QToolBar* bar = FindByTitle(title);
    if (!bar) return false;
    QAction* action = bar->addAction(QString::fromStdString(tip));
    KxMenu::SetCommandId(action, commandId);
    action->setToolTip(QString::fromStdString(tip));
    if (!image.isNull()) action->setIcon(image);
    return true;
}

QToolBar* KxFrameTools::FindByTitle(const std::string& title) const {
    const QString wanted = QString::fromStdString(title);
    for (const ToolBar& entry : m_bars)
        if (entry.bar->windowTitle() == wanted) return entry.bar;
    return nullptr;
}

QToolBar* KxFrameTools::FindById(UINT id) const {
    for (const ToolBar& entry : m_bars)
        if (entry.id == id) return entry.bar;
    return nullptr;
}

QToolBar* KxFrameTools::GetToolBar(int index) const {
    return index >= 0 && index < GetToolBarCount() ? m_bars[static_cast<size_t>(index)].bar : nullptr;
}

const KxFrameTools::ToolBar* KxFrameTools::Find(const QToolBar* bar) const {
    for (const ToolBar& entry : m_bars)
        if (entry.bar == bar) return &entry;
    return nullptr;
}

UINT KxFrameTools::GetTitleId(const QToolBar* bar) const {
    const ToolBar* entry = Find(bar);
    return entry ? entry->titleId : 0;
}

UINT KxFrameTools::GetMenuTextId(const QToolBar* bar) const {
    const ToolBar* entry = Find(bar);
    return entry ? entry->menuTextId : 0;
}

void KxFrameTools::SetTitle(QToolBar* bar, const std::string& title) {
    if (bar) bar->setWindowTitle(QString::fromStdString(title));
}

void KxFrameTools::InsertIntoMenu(const QToolBar* bar, QMenu* menu, int position) {
    const ToolBar* entry = Find(bar);
    if (!entry || !menu) return;
    auto* action = new QAction(QString::fromStdString(LoadText(entry->menuTextId)), menu);
    KxMenu::SetCommandId(action, entry->id);
    const QList<QAction*> actions = menu->actions();
    menu->insertAction(position >= 0 && position < actions.size() ? actions[position] : nullptr, action);
}

void KxFrameTools::SortAllButtons() {
    for (const ToolBar& entry : m_bars) {
        QList<QAction*> actions = entry.bar->actions();
        std::stable_sort(actions.begin(), actions.end(), [](const QAction* a, const QAction* b) {
            return KxMenu::GetCommandId(a) < KxMenu::GetCommandId(b);
        });
        for (QAction* action : actions) {
            QWidget* button = entry.bar->widgetForAction(action);
            entry.bar->removeAction(action);
            // The bar only schedules its old button's deletion, and until then that button still
            // forwards the action's trigger: one click would send the command twice.
            if (!qobject_cast<QWidgetAction*>(action)) delete button;
        }
        entry.bar->addActions(actions);
    }
}

void KxFrameTools::RemoveAllButtons() {
    for (const ToolBar& entry : m_bars)
        entry.bar->clear();
}

BOOL KxFrameTools::EnableAllToolTips(BOOL enable) {
    BOOL result = TRUE;
    for (const ToolBar& entry : m_bars)
        result = SetToolTipsEnabled(entry.bar, enable) && result;
    return result;
}

int KxFrameTools::RunWindowsList(const std::vector<std::string>& titles) {
    QStringList items;
    for (const std::string& title : titles)
        items << QString::fromStdString(title);
    bool chosen = false;
    const QString item = QInputDialog::getItem(nullptr, QString(), QString(), items, 0, false, &chosen);
    if (!chosen) return kIdCancel;
    return static_cast<int>(ID_FIRST_WINDOW) + static_cast<int>(items.indexOf(item));
}
