// The equipment bar: a floating, resizable bar titled "Equipment List" whose only control is a tree
// of the equipment catalogue, mirroring the Equipment menu (pop-ups become folders, commands become
// leaves). A click on a leaf places that equipment; entries that cannot be placed at the moment (a
// single-instance type already on the bench) are drawn in light grey. The size of the tree area is
// kept per user under "Software\Quandrel\Quor\ELBDim".
#pragma once

#include "platform/types.h"
#include "workbench/QuorIds.h"
#include "workbench/frames/KxIdleUpdate.h"

#include <QDockWidget>
#include <QTimer>
#include <QTreeWidget>

#include <vector>

class KxCatalogue;
class KxMainFrame;
struct KxGuiComponent;

class KxComponentsListTree : public QTreeWidget {
public:
    static constexpr UINT kControlId = ID_EQUIPMENT_TREE;

    KxComponentsListTree(KxCatalogue& catalogue, const std::vector<KxGuiComponent*>& entries,
                         QWidget* parent);

    // The entry that shows the item; null for a folder.
    KxGuiComponent* EntryOf(const QTreeWidgetItem* item) const;
    KxGuiComponent* EntryOf(const QModelIndex& index) const { return EntryOf(itemFromIndex(index)); }
    // Erases and paints the tree at once.
    void RepaintNow();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // A folder cannot stay selected.
    void OnSelChanged();

    KxCatalogue& m_catalogue;
    const std::vector<KxGuiComponent*>& m_entries;
};

class KxComponentsListDlg : public QDockWidget {
public:
    // What a first start shows, and what a missing registry value becomes.
    static constexpr int kDefaultWidth = 195;
    static constexpr int kDefaultHeight = 250;
    // The tree leaves this much of the tree area's width and height to the border.
    static constexpr int kTreeMargin = 7;

    // A bar of the frame, not yet placed; the frame's command-state update of the tree control
    // enables and disables the tree from now on.
    KxComponentsListDlg(KxCatalogue& catalogue, const std::vector<KxGuiComponent*>& entries,
                        KxMainFrame& frame);
    // The size is saved however the bar goes: with the catalogue, or with the frame before it.
    ~KxComponentsListDlg() override;

    KxComponentsListTree* GetTree() const { return m_tree; }
    // The tree area's size, as saved.
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    // The tree area becomes width x height; the tree sits at (1, 1) inside it.
    void ApplySize(int width, int height);
    // "ELBWidth" and "ELBHeight" of the per-user key; each missing value is written with its
    // default first.
    void LoadSize();
    // Writes the size when the key opens.
    void SaveSize() const;
    // The tree's enabled state as the frame's command-state update of its control id says.
    void UpdateTreeState();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tree area was resized: the tree follows and the size is kept.
    void OnSize(int width, int height);

    KxMainFrame& m_frame;
    QWidget* m_client;
    KxComponentsListTree* m_tree;
    // The tree follows its command's state after activity, not on a period.
    KxIdleUpdate m_update;
    int m_width = 0;
    int m_height = 0;
    // Floating at the last resize: a resize that finds the bar floating after it was docked is the
    // change's, not the user's.
    bool m_floated = false;
};
