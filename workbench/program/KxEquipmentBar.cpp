#include "workbench/program/KxEquipmentBar.h"

#include "framework/app/KxRegKey.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/program/KxCatalogue.h"
#include "workbench/views/KxCmdUI.h"

#include <QEvent>
#include <QHeaderView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr char kSizeKey[] = "Software\\Quandrel\\Quor\\ELBDim";
constexpr char kHeightValue[] = "ELBHeight";
constexpr char kWidthValue[] = "ELBWidth";
// At most as often as the frame refreshes its toolbars.
constexpr int kUpdateIntervalMs = 250;
// The text of an entry that cannot be placed at the moment.
const QColor kUnavailableText(192, 192, 192);

// Draws the items of unavailable entries in light grey while the tree is enabled; a selected item
// keeps the selection's colours.
class KxComponentsListDelegate final : public QStyledItemDelegate {
public:
    explicit KxComponentsListDelegate(KxComponentsListTree& tree)
        : QStyledItemDelegate(&tree), m_tree(tree) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected || !m_tree.isEnabled()) return;
        const KxGuiComponent* entry = m_tree.EntryOf(index);
        if (entry && !entry->available) option->palette.setColor(QPalette::Text, kUnavailableText);
    }

private:
    KxComponentsListTree& m_tree;
};

// Reads one size value; a missing one is written with its default.
int ReadSize(KxRegKey& key, const char* name, int fallback) {
    int value = 0;
    if (key.ReadBinaryInteger(value, name)) return value;
    key.SetDWordValue(&fallback, name);
    return fallback;
}

} // namespace

KxComponentsListTree::KxComponentsListTree(KxCatalogue& catalogue,
                                           const std::vector<KxGuiComponent*>& entries, QWidget* parent)
    : QTreeWidget(parent), m_catalogue(catalogue), m_entries(entries) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new KxComponentsListDelegate(*this));
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelChanged(); });
}

KxGuiComponent* KxComponentsListTree::EntryOf(const QTreeWidgetItem* item) const {
    return KxCatalogue::FindEntryOfTreeItem(m_entries, item);
}

void KxComponentsListTree::RepaintNow() {
    viewport()->repaint();
}

void KxComponentsListTree::OnSelChanged() {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (!selected.isEmpty() && !EntryOf(selected.front())) clearSelection();
}

void KxComponentsListTree::mousePressEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (m_catalogue.OnTreeItemClicked(item)) clearSelection();
}

KxComponentsListDlg::KxComponentsListDlg(KxCatalogue& catalogue, const std::vector<KxGuiComponent*>& entries,
                                         KxMainFrame& frame)
    : QDockWidget(&frame), m_frame(frame), m_client(new QWidget(this)),
      m_tree(new KxComponentsListTree(catalogue, entries, m_client)),
      m_update(this, kUpdateIntervalMs, [this] { UpdateTreeState(); }) {
    setAllowedAreas(Qt::NoDockWidgetArea);
    setWidget(m_client);
    m_client->installEventFilter(this);
    m_tree->move(1, 1);
    // Docked, it takes the width it had: its tree area has no size of its own to ask for, and the
    // dock gave it a few pixels, which cut every name. Floated, it takes back its whole size.
    // After the dock has placed it, which it does once the change is told.
    connect(this, &QDockWidget::topLevelChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { ApplySize(m_width, m_height); }); });
    m_update.Start();
}

KxComponentsListDlg::~KxComponentsListDlg() {
    SaveSize();
}

void KxComponentsListDlg::UpdateTreeState() {
    KxCmdUI ui(KxComponentsListTree::kControlId);
    m_frame.UpdateCmdUI(ui);
    if (ui.m_handled) m_tree->setEnabled(ui.m_enabled);
}

void KxComponentsListDlg::ApplySize(int width, int height) {
    m_width = width;
    m_height = height;
    m_floated = false;
    // The bar's frame around the tree area keeps its own size; docked, the frame's layout sets the
    // height.
    const QSize frame = size() - m_client->size();
    if (isFloating())
        resize(frame + QSize(width, height));
    else if (auto* main = qobject_cast<QMainWindow*>(parentWidget()))
        main->resizeDocks({this}, {frame.width() + width}, Qt::Horizontal);
    OnSize(m_client->width(), m_client->height());
}

// The size kept is the floating bar's, as the user sized it: docked, the frame's layout sets it (and
// may squeeze it for a while, in a small main window), and the first size after floating is the
// docked one, which the bar then leaves for its own.
void KxComponentsListDlg::OnSize(int width, int height) {
    m_tree->setGeometry(1, 1, std::max(0, width - kTreeMargin), std::max(0, height - kTreeMargin));
    const bool floated = m_floated;
    m_floated = isFloating();
    if (!floated || !m_floated) return;
    m_width = width;
    m_height = height;
}

bool KxComponentsListDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        OnSize(size.width(), size.height());
    }
    return QDockWidget::eventFilter(watched, event);
}

void KxComponentsListDlg::LoadSize() {
    KxRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, kSizeKey, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE))
        key.Create(HKEY_CURRENT_USER, kSizeKey);
    m_height = ReadSize(key, kHeightValue, kDefaultHeight);
    m_width = ReadSize(key, kWidthValue, kDefaultWidth);
}

void KxComponentsListDlg::SaveSize() const {
    KxRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, kSizeKey, KEY_SET_VALUE)) return;
    key.SetDWordValue(&m_height, kHeightValue);
    key.SetDWordValue(&m_width, kWidthValue);
}
