// The frame's bars: tools and category toolbars, their items in the View menu, and the bar layout
// kept per user in the registry.
#include "workbench/frames/KxMainFrame.h"

#include "framework/app/KxApp.h"
#include "framework/app/KxRegKey.h"
#include "framework/graphics/KxBitmap.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "workbench/QuorIds.h"

#include <QDockWidget>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr UINT kFirstManagerBarId = 42900;
constexpr UINT kLastManagerBarId = 42999;
constexpr UINT kColorBarId = 255;
// The Equipment List's id as a bar, its dialog template's: its section keeps it shown or closed.
constexpr int kEquipmentBarId = 229;
constexpr QSize kToolsImageSize(24, 24);
constexpr QSize kInstrumentsImageSize(16, 15);
// A bar id that older versions saved and that moved.
constexpr int kOldBarId = 165;
constexpr int kNewBarId = 45123;

constexpr char kMaker[] = "Quandrel";
constexpr char kDefaultProfile[] = "Quor";
constexpr char kToolbarsKey[] = "Toolbars";

// Category toolbars of catalogue components: a component belongs to the categories whose word its
// name holds, or whose letter follows "Kx" in its model name.
struct Category {
    const char* word;
    char modelLetter;
    UINT titleId;
    UINT menuTextId;
    bool masked;
};

constexpr Category kCategories[] = {
    {"Hydraulics", 'H', IDS_HYDRAULICS_TITLE, IDS_HYDRAULICS_MENU, true},
    {"Pneumatics", 'P', IDS_PNEUMATICS_TITLE, IDS_PNEUMATICS_MENU, true},
    {"Electromechanical", 'E', IDS_ELECTROMECHANICAL_TITLE, IDS_ELECTROMECHANICAL_MENU, false},
};
// The button pictures of the masked categories show through where they are this grey.
constexpr DWORD kMaskKey = 0xC0C0C0;

// The dock areas saved as sections that list their bars row by row (0 starts a new row).
struct DockArea {
    Qt::ToolBarArea area;
    int barId;
};

constexpr DockArea kDockAreas[] = {
    {Qt::TopToolBarArea, 0xE81B},
    {Qt::LeftToolBarArea, 0xE81C},
    {Qt::RightToolBarArea, 0xE81D},
    {Qt::BottomToolBarArea, 0xE81E},
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool BelongsTo(const std::string& name, const Category& category) {
    if (Lower(name).find(Lower(category.word)) != std::string::npos) return true;
    return name.size() > 2 && name.compare(0, 2, "Kx") == 0 && name[2] == category.modelLetter;
}

std::string BaseKey() {
    const KxApp* app = AfxGetApp();
    const std::string profile = app && !app->GetModuleName().empty() ? app->GetModuleName() : kDefaultProfile;
    char key[256];
    std::snprintf(key, sizeof key, "Software\\%s\\%s", kMaker, profile.c_str());
    return key;
}

std::string SummaryName(const char* section) {
    return std::string(section) + "-Summary";
}

std::string BarName(const char* section, int index) {
    char name[256];
    std::snprintf(name, sizeof name, "%s-Bar%d", section, index);
    return name;
}

std::string EntryName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "Bar#%d", index);
    return name;
}

int ReadInt(KxRegKey& key, const char* name, int fallback = 0) {
    int value = fallback;
    return key.ReadBinaryInteger(value, name) ? value : fallback;
}

void WriteInt(KxRegKey& key, const char* name, int value) {
    key.SetDWordValue(&value, name);
}

bool IsToolsOrManagerId(UINT id) {
    return (id >= ID_FIRST_TOOLS_BAR && id <= ID_LAST_TOOLS_BAR) ||
           (id >= kFirstManagerBarId && id <= kLastManagerBarId);
}

// The mask of a masked category's picture; none for the others.
QImage CategoryMask(const QImage& bitmap, bool masked) {
    KxBitmap mask;
    if (!masked || !mask.CreateMask(KxBitmap::FromImage(bitmap), kMaskKey)) return QImage();
    return mask.ToImage();
}

// The bars of one dock area in their order, 0 before each bar that starts a new row.
std::vector<int> DockRows(const QMainWindow* frame, Qt::ToolBarArea area) {
    std::vector<QToolBar*> bars;
    for (QToolBar* bar : frame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (KxGetBarId(bar) && frame->toolBarArea(bar) == area && !bar->isFloating()) bars.push_back(bar);
    const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
    std::sort(bars.begin(), bars.end(), [horizontal](const QToolBar* a, const QToolBar* b) {
        const QPoint pa = a->pos();
        const QPoint pb = b->pos();
        return horizontal ? std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x())
                          : std::pair(pa.x(), pa.y()) < std::pair(pb.x(), pb.y());
    });
    std::vector<int> rows;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (i > 0 && frame->toolBarBreak(bars[i])) rows.push_back(0);
        rows.push_back(static_cast<int>(KxGetBarId(bars[i])));
    }
    return rows;
}

} // namespace

void KxMainFrame::EnsureToolBar(UINT titleId, UINT menuTextId) {
    const std::string title = pf::LoadText(titleId);
    if (m_tools->FindByTitle(title)) return;
    const bool instruments = titleId == IDS_INSTRUMENTS_TITLE;
    if (instruments) m_instrumentsBarId = ID_FIRST_TOOLS_BAR + static_cast<UINT>(m_tools->GetToolBarCount());
    const QSize size = instruments ? kInstrumentsImageSize : kToolsImageSize;
    if (!m_tools->AddToolBar(this, m_standardBar, title, static_cast<int>(ID_FIRST_TOOLS_BAR), size,
                             menuTextId, titleId))
        return;
    if (QToolBar* bar = m_tools->FindByTitle(title)) HookToolBar(bar);
}

void KxMainFrame::EnsureCategoryToolBars(const std::string& name) {
    for (const Category& category : kCategories)
        if (BelongsTo(name, category)) EnsureToolBar(category.titleId, category.menuTextId);
}

void KxMainFrame::AddComponentButton(const std::string& name, UINT commandId, const std::string& tooltip,
                                     const QImage& bitmap) {
    for (const Category& category : kCategories)
        if (BelongsTo(name, category))
            m_tools->AddButtonToBar(pf::LoadText(category.titleId), commandId, tooltip, bitmap,
                                    CategoryMask(bitmap, category.masked));
}

void KxMainFrame::AddComponentType(KxGuiComponent& entry) {
    m_tools->AddComponentType(entry);
}

void KxMainFrame::AddToolButton(UINT titleId, UINT commandId, const std::string& tooltip,
                                const QImage& image) {
    m_tools->AddButtonToBar(pf::LoadText(titleId), commandId, tooltip, image);
}

void KxMainFrame::AddManagerToolBar(QToolBar* bar, QToolBar* reference) {
    addToolBar(reference ? toolBarArea(reference) : Qt::TopToolBarArea, bar);
    bar->show();
    HookToolBar(bar);
}

QToolBar* KxMainFrame::FindToolBarByTitle(const std::string& title) const {
    return m_tools->FindByTitle(title);
}

QToolBar* KxMainFrame::FindToolBarById(UINT id) const {
    return m_tools->FindById(id);
}

void KxMainFrame::TranslateToolBarTitles() {
    for (int i = 0; i < m_tools->GetToolBarCount(); ++i) {
        QToolBar* bar = m_tools->GetToolBar(i);
        m_tools->SetTitle(bar, pf::LoadText(m_tools->GetTitleId(bar)));
    }
}

void KxMainFrame::SortToolBarButtons() {
    m_tools->SortAllButtons();
}

void KxMainFrame::ClearToolBars() {
    m_tools->RemoveAllButtons();
    m_tools->ClearComponentTypes();
}

void KxMainFrame::AddToolBarsToViewMenu(int which) {
    QMenu* menu = AppMenu();
    if (!menu) return;
    const QString viewTitle = QString::fromStdString(pf::LoadText(IDS_VIEW_MENU));
    QMenu* view = nullptr;
    const QList<QAction*> actions = menu->actions();
    for (auto it = actions.rbegin(); it != actions.rend() && !view; ++it)
        if ((*it)->menu() && (*it)->text() == viewTitle) view = (*it)->menu();
    if (!view) return;
    if (which == 1) {
        if (const QToolBar* instruments = m_tools->FindById(m_instrumentsBarId))
            m_tools->InsertIntoMenu(instruments, view, 1);
        return;
    }
    if (m_tools->GetToolBarCount() == 0) return;
    auto* popup = new QMenu(QString::fromStdString(pf::LoadText(IDS_EQUIPMENT_BAR_MENU)), view);
    for (int i = 0; i < m_tools->GetToolBarCount(); ++i) {
        const QToolBar* bar = m_tools->GetToolBar(i);
        if (KxGetBarId(bar) != m_instrumentsBarId) m_tools->InsertIntoMenu(bar, popup, -1);
    }
    view->insertMenu(view->actions().isEmpty() ? nullptr : view->actions().front(), popup);
}

void KxMainFrame::MigrateToolBarIds() {
    const std::string toolbars = BaseKey() + "\\" + kToolbarsKey;
    for (const std::string& name : pf::RegSubKeys(HKEY_CURRENT_USER, toolbars)) {
        KxRegKey key;
        if (!key.Open(HKEY_CURRENT_USER, (toolbars + "\\" + name).c_str())) continue;
        if (ReadInt(key, "BarID") == kOldBarId) WriteInt(key, "BarID", kNewBarId);
        const int count = ReadInt(key, "Bars");
        for (int i = 0; i < count; ++i)
            if (ReadInt(key, EntryName(i).c_str()) == kOldBarId)
                WriteInt(key, EntryName(i).c_str(), kNewBarId);
    }
}

void KxMainFrame::LoadToolBarState(const char* section) {
    m_tools->CheckSavedToolBarState();
    // The sections of bars this run lacks go, and those after them move up, in one write.
    std::optional<pf::RegWriteBatch> batch(std::in_place);
    const std::string base = BaseKey() + "\\";
    KxRegKey summary;
    const int count =
        summary.Open(HKEY_CURRENT_USER, (base + SummaryName(section)).c_str()) ? ReadInt(summary, "Bars") : 0;
    auto unknownToolsBar = [this](int id) {
        const UINT bar = static_cast<UINT>(id);
        return IsToolsOrManagerId(bar) && !FindBar(bar);
    };
    int dropped = 0;
    for (int j = 0; j < count; ++j) {
        const std::string name = base + BarName(section, j);
        bool drop = false;
        {
            KxRegKey key;
            const bool open = key.Open(HKEY_CURRENT_USER, name.c_str(), KEY_READ);
            const int id = open ? ReadInt(key, "BarID") : 0;
            drop = id == 0 || unknownToolsBar(id);
            const int entries = open ? ReadInt(key, "Bars") : 0;
            for (int i = 0; i < entries && !drop; ++i) {
                const int entry = ReadInt(key, EntryName(i).c_str());
                drop = static_cast<UINT>(entry) >= ID_FIRST_TOOLS_BAR &&
                       static_cast<UINT>(entry) <= ID_LAST_TOOLS_BAR &&
                       !m_tools->FindById(static_cast<UINT>(entry));
            }
        }
        if (drop) {
            DeleteRegistryTree(HKEY_CURRENT_USER, name.c_str());
            ++dropped;
        } else if (dropped > 0) {
            MoveRegistryTree(HKEY_CURRENT_USER, name.c_str(), HKEY_CURRENT_USER,
                             (base + BarName(section, j - dropped)).c_str());
        }
    }
    if (dropped > 0) WriteInt(summary, "Bars", count - dropped);
    summary.Close();
    batch.reset();
    if (!m_links.GetEquipmentBar()) return;
    RestoreBarState(section);
    // Read once the frame shows and has laid the bars out: the rows' order is read from their places.
    m_layoutStored = false;
    QTimer::singleShot(0, this, [this] {
        m_storedLayout = CurrentBarLayout();
        m_layoutStored = true;
    });
}

// The layout: each dock area's bars row by row, then each bar's visibility.
void KxMainFrame::RestoreBarState(const char* section) {
    const std::string base = BaseKey() + "\\";
    KxRegKey summary;
    if (!summary.Open(HKEY_CURRENT_USER, (base + SummaryName(section)).c_str(), KEY_READ)) return;
    const int count = ReadInt(summary, "Bars");
    std::vector<std::pair<QWidget*, bool>> shown;
    for (int j = 0; j < count; ++j) {
        KxRegKey key;
        if (!key.Open(HKEY_CURRENT_USER, (base + BarName(section, j)).c_str(), KEY_READ)) continue;
        const int id = ReadInt(key, "BarID");
        const auto dock = std::find_if(std::begin(kDockAreas), std::end(kDockAreas),
                                       [id](const DockArea& area) { return area.barId == id; });
        if (dock == std::end(kDockAreas)) {
            QWidget* bar = id == kEquipmentBarId ? m_links.GetEquipmentBar() : FindBar(static_cast<UINT>(id));
            if (bar) shown.emplace_back(bar, ReadInt(key, "Visible", 1));
            // A layout saved without the value had the bar floating, as it starts.
            if (auto* docking = qobject_cast<QDockWidget*>(bar))
                docking->setFloating(ReadInt(key, "Floating", 1));
            continue;
        }
        const int entries = ReadInt(key, "Bars");
        for (int i = 0; i < entries; ++i) {
            const int entry = ReadInt(key, EntryName(i).c_str());
            QToolBar* bar = entry ? FindBar(static_cast<UINT>(entry)) : nullptr;
            if (entry == 0 && i > 0) addToolBarBreak(dock->area);
            if (bar) addToolBar(dock->area, bar);
        }
    }
    for (const auto& [bar, visible] : shown)
        bar->setVisible(visible);
}

QToolBar* KxMainFrame::FindBar(UINT id) const {
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (KxGetBarId(bar) == id) return bar;
    return nullptr;
}

KxMainFrame::BarLayout KxMainFrame::CurrentBarLayout() const {
    BarLayout layout;
    for (const DockArea& dock : kDockAreas) {
        const std::vector<int> rows = DockRows(this, dock.area);
        if (rows.empty()) continue;
        auto& bar = layout.emplace_back();
        bar.emplace_back("BarID", dock.barId);
        bar.emplace_back("Bars", static_cast<int>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            bar.emplace_back(EntryName(static_cast<int>(i)), rows[i]);
    }
    std::vector<std::pair<int, const QWidget*>> bars;
    for (const QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (KxGetBarId(bar)) bars.emplace_back(static_cast<int>(KxGetBarId(bar)), bar);
    if (const QWidget* equipment = m_links.GetEquipmentBar()) bars.emplace_back(kEquipmentBarId, equipment);
    for (const auto& [id, widget] : bars) {
        auto& bar = layout.emplace_back();
        bar.emplace_back("BarID", id);
        bar.emplace_back("Visible", widget->isVisibleTo(this) ? 1 : 0);
        if (auto* docking = qobject_cast<const QDockWidget*>(widget))
            bar.emplace_back("Floating", docking->isFloating());
    }
    return layout;
}

void KxMainFrame::SaveToolBarState(const char* section) {
    const BarLayout layout = CurrentBarLayout();
    if (m_layoutStored && layout == m_storedLayout) return;
    // The layout is written in one piece, and not at all when it is the one the settings hold.
    const pf::RegWriteBatch batch;
    const std::string base = BaseKey() + "\\";
    // The sections of an earlier layout go first, so none is left behind a shorter one.
    {
        KxRegKey old;
        const int count = old.Open(HKEY_CURRENT_USER, (base + SummaryName(section)).c_str(), KEY_READ)
                              ? ReadInt(old, "Bars")
                              : 0;
        old.Close();
        for (int j = 0; j < count; ++j)
            DeleteRegistryTree(HKEY_CURRENT_USER, (base + BarName(section, j)).c_str());
        // Written again last, as the first save wrote it, so that the same layout is the same text.
        DeleteRegistryTree(HKEY_CURRENT_USER, (base + SummaryName(section)).c_str());
    }
    int index = 0;
    for (const auto& values : layout) {
        KxRegKey key;
        if (!key.Create(HKEY_CURRENT_USER, (base + BarName(section, index++)).c_str())) continue;
        for (const auto& [name, value] : values)
            WriteInt(key, name.c_str(), value);
    }
    KxRegKey summary;
    if (summary.Create(HKEY_CURRENT_USER, (base + SummaryName(section)).c_str()))
        WriteInt(summary, "Bars", index);
    m_storedLayout = layout;
    m_layoutStored = true;
}

void KxMainFrame::LayoutColorBar() {
    if (!m_colorBar) return;
    if (!m_tools->HasComponentTypes()) {
        DiscardColorBarState();
        m_colorBar->hide();
        return;
    }
    // It stays beside the standard bar, where the frame put it before any equipment or tools bar:
    // those follow it, so that when they overflow a common screen's width it is their buttons that
    // go behind the row's extension arrow, not the colour button (the colour tool, which only Set
    // Color uses, would then be the one colour button in sight).
    m_colorBar->show();
}

void KxMainFrame::DiscardColorBarState() {
    const std::string toolbars = BaseKey() + "\\" + kToolbarsKey;
    for (const std::string& name : pf::RegSubKeys(HKEY_CURRENT_USER, toolbars)) {
        const std::string path = toolbars + "\\" + name;
        KxRegKey key;
        if (!key.Open(HKEY_CURRENT_USER, path.c_str(), KEY_READ)) continue;
        const bool colorBar = ReadInt(key, "BarID") == static_cast<int>(kColorBarId);
        key.Close();
        if (colorBar) DeleteRegistryTree(HKEY_CURRENT_USER, path.c_str());
    }
}
