/*
 * Passes creation, release and command-base reads to the component proxy, and finds tree items by
 * pointer.
 */
#include "workbench/app/KxGuiComponent.h"

#include <algorithm>

BOOL KxGuiComponent::Create() {
    return component.Create(progId.c_str());
}

int KxGuiComponent::Release() {
    component.Release();
    return 1;
}

void KxGuiComponent::ReadCommandBase() {
    // If the call leaves base unwritten, the id becomes 0, replacing any earlier one.
    int base = 0;
    component.GetCommandBase(base);
    commandId = static_cast<UINT>(base);
}

BOOL KxGuiComponent::OwnsTreeItem(const QTreeWidgetItem* item) const {
    return std::find(treeItems.begin(), treeItems.end(), item) != treeItems.end();
}

void KxGuiComponent::AddTreeItem(QTreeWidgetItem* item) {
    if (item) treeItems.push_back(item);
}
