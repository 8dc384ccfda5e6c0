/*
 * Passes the owner on and loads the catalogue picture by resource id.
 */
#include "KxWorkspace.h"
#include "KxH411Ids.h"

KxWorkspace::KxWorkspace(KxEquipment* owner) : KxEquipment(owner) {}

void KxWorkspace::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}
