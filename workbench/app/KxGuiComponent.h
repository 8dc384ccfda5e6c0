// One entry of the equipment catalogue: a registered equipment type and what the catalogue learnt
// of it when it created the type's component once to build its menus.
#pragma once

#include "framework/com/KxCOMObject.h"

#include <string>
#include <vector>

class QTreeWidgetItem;

struct KxGuiComponent {
    // Command id 0, available, no component.
    explicit KxGuiComponent(std::string progId) : progId(std::move(progId)) {}

    // A new component of the type in the proxy; FALSE when it cannot be created.
    BOOL Create();
    // Lets go of the component; 1.
    int Release();
    // command id := the component's command base.
    void ReadCommandBase();
    void SetAvailable() { available = TRUE; }
    void ClearAvailable() { available = FALSE; }
    std::string GetProgID() const { return progId; }

    // The equipment-bar items that show this entry.
    BOOL OwnsTreeItem(const QTreeWidgetItem* item) const;
    // A null item is not kept.
    void AddTreeItem(QTreeWidgetItem* item);
    void ClearTreeItems() { treeItems.clear(); }

    // The catalogue subkey name.
    std::string progId;
    // Held only while the catalogue reads the component's menus.
    KxCOMObject component;
    // The component answers IProperties.
    BOOL hasProperties = FALSE;
    // The component's command base; 0 until read.
    UINT commandId = 0;
    // Stays TRUE when the component does not say.
    BOOL allowsMultiple = TRUE;
    // FALSE while a single-instance component of this type is in the document.
    BOOL available = TRUE;
    std::string displayName;
    std::vector<QTreeWidgetItem*> treeItems;
};
