// The equipment catalogue of the program: every module registered under the machine-wide key
// "Software\Quandrel\Pexal\Components" becomes an entry; each entry's component is created once at
// start-up (and after a language change) to learn its name, command id and abilities and to merge
// its menus into the main menu and its button into the main frame's toolbars. Afterwards the
// entries drive the equipment bar, the placing commands (40000-41999) and the instrument commands
// (42500-42599).
//
// The catalogue works on the program's KxMainFrame (the application's main window) and asks the
// program for the workbench document of the frame's active view.
#pragma once

#include "workbench/app/QuorAppParts.h"

#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class KxComponentsListDlg;
class KxFrameView;
class KxMainFrame;
class QuorDoc;
class QTreeWidgetItem;

class KxCatalogue final : public QuorCatalogueSeam {
public:
    // The workbench document of the main frame's active view; null when there is none.
    using DocumentFinder = std::function<QuorDoc*()>;

    explicit KxCatalogue(DocumentFinder activeDocument);
    ~KxCatalogue() override;
    KxCatalogue(const KxCatalogue&) = delete;
    KxCatalogue& operator=(const KxCatalogue&) = delete;

    // An entry per catalogue subkey, in the registry's order; of "KxD723" and "KxD725" only the
    // one the "UseD723" setting names stays. A key that cannot be opened leaves the catalogue
    // empty. From now on MarkCatalogueEntry marks the entries (the documents reach it through their site).
    void Load(QuorApp& app, std::vector<KxGuiComponent*>& catalogue) override;
    // Start-up: the entries' menus and buttons, the View item of the equipment bar, the sorted
    // Equipment menu. Without a KxMainFrame as main window: KxException 0.
    void BuildMenus(QuorApp& app) override;
    // After a language change: the main menu loaded again with every entry's menus, and the
    // equipment tree filled again. Mode 2 also brings the acquisition menus back.
    void RebuildMenus(QuorApp& app, UINT menuId, int mode) override;
    BOOL CreateEquipmentBar(QuorApp& app) override;
    void DestroyEquipmentBar() override;
    // Creates the entry's component, sets it up and lets it follow the mouse in the active view.
    void OnPlaceComponent(QuorApp& app, UINT id) override;
    // Brings the entry's running instrument program forward, else starts and shows it.
    void OnInstrumentCommand(QuorApp& app, UINT id) override;

    // Exact, case-sensitive comparison; null when none.
    static KxGuiComponent* FindCatalogueEntry(const std::vector<KxGuiComponent*>& catalogue,
                                              const std::string& progId);
    // The first entry with that command id; null when none.
    static KxGuiComponent* FindCatalogueEntryById(const std::vector<KxGuiComponent*>& catalogue, UINT id);
    // The entry that shows the tree item; null for a folder.
    static KxGuiComponent* FindEntryOfTreeItem(const std::vector<KxGuiComponent*>& catalogue,
                                               const QTreeWidgetItem* item);
    // Keeps one of "KxD723" and "KxD725" when both are catalogued.
    static void SelectD723Entry(QuorApp& app);
    // Sorts one level of an Equipment menu by the upper-case ProgID of each item's command (a
    // pop-up by its first command), pop-ups sorted first; the first command id of the sorted menu.
    static UINT SortCatalogueMenu(const std::vector<KxGuiComponent*>& catalogue, QMenu* menu);

    // The Equipment pop-up of the application menu; null when no entry gave one.
    QMenu* GetEquipmentMenu(QuorApp& app) const;
    // The bar, null when it was not made.
    QWidget* GetEquipmentBar() const;
    // The equipment tree shows the entries' availability again at once.
    void RepaintEquipmentTree();
    // A single-instance entry of that type becomes available (1) or not (0).
    void MarkCatalogueEntry(const std::string& progId, int available);
    // A click on the tree item: places its entry's equipment when the active view and document
    // allow it. FALSE when the click ends with the item still selected (a single-instance type
    // already on the bench).
    BOOL OnTreeItemClicked(QTreeWidgetItem* item);

private:
    void BuildComponentMenus(QuorApp& app, KxMainFrame& frame);
    // FALSE when the entry's component cannot be created.
    BOOL ReadEntry(QuorApp& app, KxMainFrame& frame, KxGuiComponent& entry);
    void AddComponentMenuAndButton(QuorApp& app, KxMainFrame& frame, KxGuiComponent& entry, QMenu* menu,
                                   int position);
    void AddInstrumentMenuAndButton(QuorApp& app, KxMainFrame& frame, KxGuiComponent& entry, QMenu* menu);
    void SortEquipmentMenu(QuorApp& app, KxMainFrame& frame);
    void AddEquipmentBarMenuItem(QuorApp& app);
    void RefreshEquipmentBar(QuorApp& app);
    // The application's main frame; null when its main window is none.
    static KxMainFrame* MainFrame(QuorApp& app);
    // Creates, sets up and starts placing the component of the entry with that id.
    void PlaceComponent(QuorApp& app, KxMainFrame* frame, KxFrameView& view, UINT id);

    DocumentFinder m_activeDocument;
    QuorApp* m_app = nullptr;
    int m_toolsMenuPosition = -1;
    QPointer<KxComponentsListDlg> m_bar;
};

// The catalogue the program installs in QuorAppParts::catalogue.
std::unique_ptr<KxCatalogue> CreateCatalogue(KxCatalogue::DocumentFinder activeDocument);
