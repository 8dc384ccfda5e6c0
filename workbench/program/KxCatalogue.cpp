/*
 * Reads the component catalogue from the registry and turns its entries into menu items, tool bar
 * buttons and leaves of the equipment tree. Load fills the list, then BuildMenus creates each
 * component briefly to read its details and drops those that fail. The command id ties menu items,
 * buttons and leaves back to their entry. The tree is filled from the Equipment menu, so that menu
 * has to be built and sorted first. Placing creates a fresh component and hands it to the active
 * document, while an instrument command starts an object or activates the running one.
 */
#include "workbench/program/KxCatalogue.h"

#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxMenu.h"
#include "framework/app/KxRegKey.h"
#include "framework/com/KxCoObject.h"
#include "framework/core/KxException.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/app/KxInstruments.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/frames/KxMenuMerge.h"
#include "workbench/program/KxEquipmentBar.h"
#include "workbench/views/KxOpenGLView.h"

#include <QMenu>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Each sub-key under this key, read from HKEY_LOCAL_MACHINE, gives one catalogue entry made from
// the sub-key's name.
constexpr char kCatalogueKey[] = "Software\\Quandrel\\Pexal\\Components";
// When both of these are registered, one of them is removed by SelectD723Entry.
constexpr char kD723Entry[] = "KxD723";
constexpr char kD725Entry[] = "KxD725";

// Where the first Equipment menu goes in the menu bar, and where a main-menu part is merged.
constexpr int kFirstEquipmentMenuPosition = 3;
constexpr int kMainMenuPosition = 1;
// KxMenuMerge::InsertMenuAt: at the position, appended when it lies outside the menu.
constexpr int kMergeAtPosition = 1;

bool IsInstrumentCommand(UINT id) {
    return id >= ID_INSTRUMENT_FIRST && id <= ID_INSTRUMENT_LAST;
}

// Meter and front-panel windows show one component; nothing is placed in them.
bool RefusesPlacing(int kind) {
    return kind == KX_KIND_METER || kind == KX_KIND_FRONT_PANEL;
}

// The component's menu of that kind as a Qt menu; null when it gives none or an empty one.
std::unique_ptr<QMenu> ComponentMenu(KxCOMObject& component, int kind) {
    // The component's own description lives only inside this function. The caller owns the Qt menu
    // built from it, which is destroyed once the caller has merged it.
    std::unique_ptr<pf::Menu> menu;
    component.GetMenu(kind, menu);
    if (!menu || menu->items.empty()) return nullptr;
    return std::unique_ptr<QMenu>(KxMenu::BuildMenu(*menu));
}

// The component's catalogue picture; a null image when it gives none or one whose pixels do not
// fill its size.
QImage ComponentPicture(KxCOMObject& component) {
    std::unique_ptr<KxComBitmap> bitmap;
    component.GetBitmap(bitmap);
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return QImage();
    const size_t width = static_cast<size_t>(bitmap->width);
    const size_t height = static_cast<size_t>(bitmap->height);
    // Dividing avoids the overflow that width * height could have. For a 32 by 32 picture, 1023
    // pixels give 31 and are refused, while 1024 give 32 and pass. The width is already known to
    // be above zero.
    if (bitmap->pixels.size() / width < height) return QImage();
    QImage image(bitmap->width, bitmap->height, QImage::Format_ARGB32);
    // QImage yields a null image when it cannot allocate the pixels, and scanLine must not be used
    // on one.
    if (image.isNull()) return image;
    // Source rows are packed without gaps, so row y starts at pixel y * width: in a picture 10
    // pixels wide, row 3 starts at pixel 30. The target row is taken from scanLine because QImage
    // decides its own row layout.
    for (size_t y = 0; y < height; ++y)
        std::memcpy(image.scanLine(static_cast<int>(y)), &bitmap->pixels[y * width],
                    width * sizeof(uint32_t));
    return image;
}

// The string starts empty, so a component that writes nothing gives an empty tip.
std::string ComponentToolTip(KxCOMObject& component) {
    std::string tooltip;
    component.GetToolTipText(KxUIntArray(), tooltip);
    return tooltip;
}

// The command that stands for a menu item when sorting: its own, or a pop-up's first one.
UINT RepresentativeId(const QAction* action) {
    return action->menu() ? KxMenuMerge::FirstCommandId(action->menu()) : KxMenu::GetCommandId(action);
}

std::string SortKey(const std::vector<KxGuiComponent*>& catalogue, const QAction* action) {
    // Items are ordered by the prog id of their entry, not by the text on the menu. Upper-casing
    // makes the order ignore case, and an item without an entry gets an empty key and sorts to the
    // front.
    const KxGuiComponent* entry = KxCatalogue::FindCatalogueEntryById(catalogue, RepresentativeId(action));
    std::string key = entry ? entry->progId : std::string();
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    return key;
}

// Inserts a command at the top of the menu bar's "&View" pop-up, found from the last item back.
void InsertViewMenuItem(QMenu* menuBar, const std::string& text, UINT id) {
    if (!menuBar) return;
    const QString viewTitle = QString::fromStdString(KxLoadText(IDS_VIEW_MENU));
    const QList<QAction*> items = menuBar->actions();
    // The title is compared with its mnemonic, and searching from the end means that the last
    // matching pop-up gets the item. If none matches, nothing is added.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        QMenu* view = (*it)->menu();
        if (!view || (*it)->text() != viewTitle) continue;
        auto* action = new QAction(QString::fromStdString(text), view);
        KxMenu::SetCommandId(action, id);
        // QWidget::insertAction appends when the action to insert before is null, which covers an
        // empty pop-up.
        view->insertAction(view->actions().isEmpty() ? nullptr : view->actions().front(), action);
        return;
    }
}

// Fills the tree from a menu: pop-ups become folders, commands become leaves shown for the entry of
// their command id.
void FillEquipmentTree(const std::vector<KxGuiComponent*>& catalogue, QTreeWidget& tree, const QMenu* menu,
                       QTreeWidgetItem* parent) {
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        const QStringList text{action->text().remove('&')};
        // Items at the top level have no parent item and are attached to the tree itself.
        QTreeWidgetItem* item = parent ? new QTreeWidgetItem(parent, text) : new QTreeWidgetItem(&tree, text);
        // A narrow list cuts long names to the same first words: the tip tells them apart.
        item->setToolTip(0, text.front());
        if (action->menu()) {
            FillEquipmentTree(catalogue, tree, action->menu(), item);
            continue;
        }
        // A command with no entry still appears as a leaf but is bound to nothing, so a click on
        // it finds no entry and does nothing.
        if (KxGuiComponent* entry =
                KxCatalogue::FindCatalogueEntryById(catalogue, KxMenu::GetCommandId(action)))
            entry->AddTreeItem(item);
    }
}

} // namespace

// The finder is called afresh whenever the document is needed, since the active one changes. An
// empty finder counts as having no document.
KxCatalogue::KxCatalogue(DocumentFinder activeDocument) : m_activeDocument(std::move(activeDocument)) {}

// The bar was given a reference to this catalogue, so it must not outlive it.
KxCatalogue::~KxCatalogue() {
    DestroyEquipmentBar();
}

std::unique_ptr<KxCatalogue> CreateCatalogue(KxCatalogue::DocumentFinder activeDocument) {
    return std::make_unique<KxCatalogue>(std::move(activeDocument));
}

// Lookups

KxGuiComponent* KxCatalogue::FindCatalogueEntry(const std::vector<KxGuiComponent*>& catalogue,
                                                const std::string& progId) {
    // The comparison is exact, including case, unlike the sort order. Null means that there is no
    // such entry.
    for (KxGuiComponent* entry : catalogue)
        if (entry->progId == progId) return entry;
    return nullptr;
}

KxGuiComponent* KxCatalogue::FindCatalogueEntryById(const std::vector<KxGuiComponent*>& catalogue, UINT id) {
    for (KxGuiComponent* entry : catalogue)
        if (entry->commandId == id) return entry;
    return nullptr;
}

KxGuiComponent* KxCatalogue::FindEntryOfTreeItem(const std::vector<KxGuiComponent*>& catalogue,
                                                 const QTreeWidgetItem* item) {
    for (KxGuiComponent* entry : catalogue)
        if (entry->OwnsTreeItem(item)) return entry;
    return nullptr;
}

KxMainFrame* KxCatalogue::MainFrame(QuorApp& app) {
    // Gives null both when there is no main window and when it is of another class, so callers
    // test one result for both.
    return dynamic_cast<KxMainFrame*>(app.GetMainWnd());
}

QMenu* KxCatalogue::GetEquipmentMenu(QuorApp& app) const {
    const int position = app.GetEquipmentMenuPosition();
    QMenu* menuBar = app.GetAppMenu().GetMenu();
    // A position of -1 means that no component has added an Equipment menu yet. The upper bound is
    // checked because the menu bar can have been reloaded with fewer items since the position was
    // stored.
    if (position < 0 || !menuBar || position >= menuBar->actions().size()) return nullptr;
    return menuBar->actions()[position]->menu();
}

// Reading the catalogue

void KxCatalogue::Load(QuorApp& app, std::vector<KxGuiComponent*>& catalogue) {
    // Remembered before the registry is opened, so it is set even when the key is absent and the
    // catalogue stays empty.
    m_app = &app;
    KxRegKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, kCatalogueKey, KEY_READ)) return;
    std::string name;
    for (BOOL found = key.EnumFirstSubKey(name); found; found = key.EnumNextSubKey(name))
        catalogue.push_back(new KxGuiComponent(name));
    // SelectD723Entry works on the application's own list, so the catalogue passed in has to be
    // that same list for the entries just read to be seen.
    if (!catalogue.empty()) SelectD723Entry(app);
}

void KxCatalogue::SelectD723Entry(QuorApp& app) {
    std::vector<KxGuiComponent*>& catalogue = app.GetCatalogue();
    KxGuiComponent* d723 = FindCatalogueEntry(catalogue, kD723Entry);
    KxGuiComponent* d725 = FindCatalogueEntry(catalogue, kD725Entry);
    // With only one of the two registered there is nothing to choose: it stays, and the pair is
    // not reported to the application.
    if (!d723 || !d725) return;
    app.SetD723Pair(TRUE);
    KxGuiComponent* dropped = app.GetUseD723() ? d725 : d723;
    // Taken out of the list before it is deleted, so the list holds no dangling pointer. The
    // search cannot miss, because the entry was found in this list.
    catalogue.erase(std::find(catalogue.begin(), catalogue.end(), dropped));
    delete dropped;
}

// Menus and buttons

void KxCatalogue::BuildMenus(QuorApp& app) {
    KxMainFrame* frame = MainFrame(app);
    // Building the menus for the first time cannot go on without the frame, so this throws,
    // whereas RebuildMenus returns quietly.
    if (!frame) throw new KxException(KxException::noMainWindow);
    // Both positions go back to "not placed", so that the first component with a menu of either
    // kind settles them again in ReadEntry.
    app.SetEquipmentMenuPosition(-1);
    m_toolsMenuPosition = -1;
    BuildComponentMenus(app, *frame);
    AddEquipmentBarMenuItem(app);
    SortEquipmentMenu(app, *frame);
    frame->RefreshMenuBar();
}

void KxCatalogue::RebuildMenus(QuorApp& app, UINT menuId, int mode) {
    KxMainFrame* frame = MainFrame(app);
    if (!frame) return;
    QuorDoc* document = m_activeDocument ? m_activeDocument() : nullptr;
    // The old menu goes and a fresh one is loaded before the components are read again. Merging
    // into the existing menu would add their items a second time.
    app.GetAppMenu().DestroyMenu();
    app.LoadAppMenu(menuId);
    app.OnMenuLoaded();
    BuildComponentMenus(app, *frame);
    SortEquipmentMenu(app, *frame);
    // The tree copies the order of the Equipment menu, so it is refilled after the sort.
    RefreshEquipmentBar(app);
    if (mode == 2) app.AddAcquisitionMenus();
    // The document has to be given the new menu, because the one it used before was destroyed
    // above.
    if (document) document->SetDefaultMenu(app.GetAppMenu().GetMenu());
    frame->RefreshMenuBar();
    AddEquipmentBarMenuItem(app);
}

void KxCatalogue::BuildComponentMenus(QuorApp& app, KxMainFrame& frame) {
    std::vector<KxGuiComponent*>& catalogue = app.GetCatalogue();
    // The index moves on only when an entry is kept. After an erase the next entry slides into the
    // same place: dropping entry 1 of three puts the former entry 2 at index 1.
    for (size_t i = 0; i < catalogue.size();) {
        KxGuiComponent* entry = catalogue[i];
        if (ReadEntry(app, frame, *entry)) {
            ++i;
            continue;
        }
        // A module that cannot be created is dropped without a word, until the next start.
        catalogue.erase(catalogue.begin() + static_cast<ptrdiff_t>(i));
        delete entry;
    }
    // Done after the loop, because the tool bars are created while the components are being read.
    frame.AddToolBarsToViewMenu(0);
    frame.AddToolBarsToViewMenu(1);
}

BOOL KxCatalogue::ReadEntry(QuorApp& app, KxMainFrame& frame, KxGuiComponent& entry) {
    // From here until Release the entry holds a live component, which the steps in between
    // question. Placing creates its own later.
    if (!entry.Create()) return FALSE;
    KxCOMObject& component = entry.component;
    entry.hasProperties = component.GetPropertiesInterface() != nullptr;
    entry.displayName.clear();
    component.GetDescription(entry.displayName);
    frame.AddComponentType(entry);
    // Starts at 1, so a component that leaves the value alone counts as one that may be placed
    // more than once.
    int allowsMultiple = 1;
    component.AllowsMultiple(allowsMultiple);
    entry.allowsMultiple = allowsMultiple;
    entry.ReadCommandBase();
    if (std::unique_ptr<QMenu> menu = ComponentMenu(component, kxEquipmentMenu)) {
        // The first Equipment menu takes position 3. If an instrument came earlier, its menu
        // already sits at 3 and is pushed along by the insertion, so its stored position becomes
        // 4.
        if (app.GetEquipmentMenuPosition() == -1) {
            app.SetEquipmentMenuPosition(kFirstEquipmentMenuPosition);
            if (m_toolsMenuPosition != -1) m_toolsMenuPosition = kFirstEquipmentMenuPosition + 1;
        }
        AddComponentMenuAndButton(app, frame, entry, menu.get(), app.GetEquipmentMenuPosition());
    }
    if (std::unique_ptr<QMenu> menu = ComponentMenu(component, kxMainMenu))
        KxMenuMerge::InsertMenuAt(app.GetAppMenu().GetMenu(), menu.get(), kMergeAtPosition,
                                  kMainMenuPosition);
    if (std::unique_ptr<QMenu> menu = ComponentMenu(component, kxInstrumentMenu))
        AddInstrumentMenuAndButton(app, frame, entry, menu.get());
    // One component without this interface turns Undo off for the whole application, and nothing
    // here turns it on again. Instruments are exempt.
    if (!IsInstrumentCommand(entry.commandId) && !component.HasComponent2()) app.SetUndoEnabled(FALSE);
    // The component is released before CoFreeUnusedLibraries runs, because COM can unload a module
    // only when none of its objects is in use.
    entry.Release();
    CoFreeUnusedLibraries();
    return TRUE;
}

void KxCatalogue::AddComponentMenuAndButton(QuorApp& app, KxMainFrame& frame, KxGuiComponent& entry,
                                            QMenu* menu, int position) {
    KxMenuMerge::InsertMenuAt(app.GetAppMenu().GetMenu(), menu, kMergeAtPosition, position);
    KxCOMObject& component = entry.component;
    const std::string tooltip = ComponentToolTip(component);
    const QImage picture = ComponentPicture(component);
    std::string name;
    component.GetComponentName(name);
    // The tool bars for the category must exist before a button is added under that name.
    frame.EnsureCategoryToolBars(name);
    frame.AddComponentButton(name, entry.commandId, tooltip, picture);
}

void KxCatalogue::AddInstrumentMenuAndButton(QuorApp& app, KxMainFrame& frame, KxGuiComponent& entry,
                                             QMenu* menu) {
    if (m_toolsMenuPosition == -1) {
        const int equipment = app.GetEquipmentMenuPosition();
        // Without an Equipment menu the instruments take position 3. With one at 3 they go right
        // after it, at 4.
        m_toolsMenuPosition = equipment == -1 ? kFirstEquipmentMenuPosition : equipment + 1;
    }
    KxMenuMerge::InsertMenuAt(app.GetAppMenu().GetMenu(), menu, kMergeAtPosition, m_toolsMenuPosition);
    const std::string tooltip = ComponentToolTip(entry.component);
    const QImage picture = ComponentPicture(entry.component);
    frame.EnsureToolBar(IDS_INSTRUMENTS_TITLE, IDS_INSTRUMENTS_MENU);
    frame.AddToolButton(IDS_INSTRUMENTS_TITLE, entry.commandId, tooltip, picture);
}

void KxCatalogue::SortEquipmentMenu(QuorApp& app, KxMainFrame& frame) {
    if (QMenu* menu = GetEquipmentMenu(app)) SortCatalogueMenu(app.GetCatalogue(), menu);
    frame.SortToolBarButtons();
}

// Sorts the menu and its sub-menus in place and returns the first command id, or 0 for an empty
// menu.
UINT KxCatalogue::SortCatalogueMenu(const std::vector<KxGuiComponent*>& catalogue, QMenu* menu) {
    const int count = static_cast<int>(menu->actions().size());
    if (count == 0) return 0;
    // The loop starts at item 1, so a pop-up in first place is sorted here. It must be sorted
    // before its key is used, since a pop-up is ranked by its first command.
    if (QMenu* first = menu->actions().front()->menu()) SortCatalogueMenu(catalogue, first);
    // Insertion sort: each item goes right after the last earlier one whose key is not greater.
    for (int p = 1; p < count; ++p) {
        QAction* item = menu->actions()[p];
        if (item->menu()) SortCatalogueMenu(catalogue, item->menu());
        const std::string key = SortKey(catalogue, item);
        menu->removeAction(item);
        // Read again after the removal, so indexes 0 to p - 1 are the part already sorted.
        const QList<QAction*> before = menu->actions();
        int position = 0;
        // With A and C sorted and B to insert, C is greater and A is not, so the position becomes
        // 1 and B goes in front of C. Accepting equal keys keeps such items in their existing
        // order.
        for (int q = p - 1; q >= 0; --q)
            if (SortKey(catalogue, before[q]) <= key) {
                position = q + 1;
                break;
            }
        menu->insertAction(position < before.size() ? before[position] : nullptr, item);
    }
    return KxMenuMerge::FirstCommandId(menu);
}

void KxCatalogue::AddEquipmentBarMenuItem(QuorApp& app) {
    // An empty catalogue gets no equipment bar either, so a command to show one would have nothing
    // to act on.
    if (app.GetCatalogue().empty()) return;
    InsertViewMenuItem(app.GetAppMenu().GetMenu(), KxLoadText(IDS_EQUIPMENT_LIST_BAR), ID_VIEW_EQUIPMENT_BAR);
}

// The equipment bar

BOOL KxCatalogue::CreateEquipmentBar(QuorApp& app) {
    KxMainFrame* frame = MainFrame(app);
    if (app.GetCatalogue().empty() || !frame) return FALSE;
    m_bar = new KxComponentsListDlg(*this, app.GetCatalogue(), *frame);
    RefreshEquipmentBar(app);
    // Docked beside the bench: floating, it stood over the pieces at the bench's left.
    frame->addDockWidget(Qt::LeftDockWidgetArea, m_bar);
    m_bar->show();
    // The size is loaded before ApplySize, which is passed the width and height the bar then
    // reports.
    m_bar->LoadSize();
    m_bar->ApplySize(m_bar->GetWidth(), m_bar->GetHeight());
    return TRUE;
}

void KxCatalogue::DestroyEquipmentBar() {
    delete m_bar;
}

QWidget* KxCatalogue::GetEquipmentBar() const {
    return m_bar;
}

void KxCatalogue::RefreshEquipmentBar(QuorApp& app) {
    if (!m_bar || app.GetCatalogue().empty()) return;
    m_bar->setWindowTitle(QString::fromStdString(KxLoadText(IDS_EQUIPMENT_LIST)));
    KxComponentsListTree& tree = *m_bar->GetTree();
    // Clearing the tree deletes its items, so each entry must forget its pointers to them before
    // new leaves are handed out.
    tree.clear();
    for (KxGuiComponent* entry : app.GetCatalogue())
        entry->ClearTreeItems();
    if (const QMenu* menu = GetEquipmentMenu(app)) FillEquipmentTree(app.GetCatalogue(), tree, menu, nullptr);
}

void KxCatalogue::RepaintEquipmentTree() {
    if (m_bar) m_bar->GetTree()->RepaintNow();
}

void KxCatalogue::MarkCatalogueEntry(const std::string& progId, int available) {
    if (!m_app) return;
    KxGuiComponent* entry = FindCatalogueEntry(m_app->GetCatalogue(), progId);
    // Availability matters just for components that may be placed once, so entries that allow
    // several are left alone.
    if (!entry || entry->allowsMultiple) return;
    if (available == 1)
        entry->SetAvailable();
    else
        entry->ClearAvailable();
    RepaintEquipmentTree();
}

// Returns FALSE in a single case: the component may be placed once and the document already
// contains it. Clicks that lead to nothing, such as one on a folder, return TRUE.
BOOL KxCatalogue::OnTreeItemClicked(QTreeWidgetItem* item) {
    if (!m_app || !item || item->childCount() > 0) return TRUE;
    KxMainFrame* frame = MainFrame(*m_app);
    KxFrameView* view = frame ? frame->GetActiveView() : nullptr;
    QuorDoc* document = m_activeDocument ? m_activeDocument() : nullptr;
    // Any operation in progress blocks placing, not just another placing: the flags must be
    // exactly 0.
    if (!view || !document || document->GetOperationFlags() != 0 || RefusesPlacing(view->GetWindowKind()))
        return TRUE;
    KxGuiComponent* entry = FindEntryOfTreeItem(m_app->GetCatalogue(), item);
    if (!entry) return TRUE;
    if (!entry->allowsMultiple) {
        int found = 0;
        document->ContainsComponentNamed(entry->progId, found);
        if (found) return FALSE;
        // Marked as taken before placing starts, so the tree shows it while the component still
        // follows the mouse.
        entry->ClearAvailable();
        RepaintEquipmentTree();
    }
    // The frame's command-state update enables the tree again once placing allows it.
    if (m_bar) m_bar->GetTree()->setEnabled(false);
    OnPlaceComponent(*m_app, entry->commandId);
    return TRUE;
}

// Placing and the instruments

void KxCatalogue::OnPlaceComponent(QuorApp& app, UINT id) {
    KxMainFrame* frame = MainFrame(app);
    if (!frame) return;
    // Runs before the view is checked, so the tool bar returns to its neutral state even when
    // nothing can be placed.
    frame->ResetToolBarState();
    KxFrameView* view = frame->GetActiveView();
    if (!view || RefusesPlacing(view->GetWindowKind())) return;
    PlaceComponent(app, frame, *view, id);
    // The keyboard goes back to the bench, so that the component follows the mouse there.
    frame->activateWindow();
    view->GetViewWidget()->setFocus();
}

void KxCatalogue::PlaceComponent(QuorApp& app, KxMainFrame* frame, KxFrameView& view, UINT id) {
    QuorDoc* document = m_activeDocument ? m_activeDocument() : nullptr;
    const KxGuiComponent* entry = FindCatalogueEntryById(app.GetCatalogue(), id);
    if (!document || !entry) return;
    // Makes the view's OpenGL context current before the component is created and initialized. A
    // view that is not an OpenGL one, or has no context yet, skips this.
    if (auto* window = dynamic_cast<KxOpenGLView*>(view.GetViewWidget());
        window && window->GetRenderingContext())
        window->GetRenderingContext()->SetCurrentRC();
    KxCOMObject component;
    if (!component.Create(entry->progId.c_str())) return;
    component.Initialize();
    // The component gets the application's units, language and mains network before the document
    // takes it over, so it does not begin with settings of its own.
    component.SetUnits(app.GetUnits());
    component.SetLanguage(app.GetLanguageLetter());
    component.SetACNetwork(app.GetACNetwork());
    // Told it has no parent: it was just taken from the catalogue.
    component.Notify(kxParentLink, KxCOMObject());
    if (!document->BeginPlacing(component)) {
        // The document has shown why; nothing follows the mouse.
        document->SetOperationFlags(document->GetOperationFlags() & ~kOpPlacing);
        document->SetSelectedComponent(KxCOMObject());
        return;
    }
    // The label is assigned after BeginPlacing has succeeded, so a refused component does not
    // receive one.
    document->AssignLabel(component);
    frame->OnUpdateToolBarsCmdUI();
}

void KxCatalogue::OnInstrumentCommand(QuorApp& app, UINT id) {
    const KxGuiComponent* entry = FindCatalogueEntryById(app.GetCatalogue(), id);
    if (!entry) return;
    const char* progId = entry->progId.c_str();
    // A running instrument is attached to and activated, so choosing its command twice does not
    // start a second one. The last argument of KxCoObject tells the cases apart: 1 for the running
    // object, 0 for a new one.
    if (IsObjectActive(progId)) {
        KxCoObject running(progId, 1);
        KxIInstrument instrument(running);
        if (instrument.Get()) instrument.Get()->Activate();
        return;
    }
    KxCoObject created(progId, 0);
    KxIInstrument instrument(created);
    if (!instrument.Get()) return;
    // The language is set before Show, so the window can open with the right texts.
    KxCOMObject(instrument.Get()).SetLanguage(app.GetLanguageLetter());
    QWidget* owner = app.GetMainWnd();
    // The owner is passed as a plain window handle, with 0 standing for no owner.
    instrument.Get()->Show(owner ? static_cast<uint64_t>(owner->winId()) : 0);
}
