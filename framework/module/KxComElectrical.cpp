/*
 * Answers the extra calculation interface of an electrical component by passing each call, with
 * its arguments unchanged, to the receiver operation of the same name. The work runs inside Call,
 * so the module's state is current during the operation, and an exception from it comes back as
 * E_NOTIMPL. FindExtraInterface makes these methods reachable from a query for ICalculEMS.
 */
#include "framework/module/KxComElectrical.h"

IUnknown* KxComElectrical::FindExtraInterface(REFIID iid) {
    // The cast picks the ICalculEMS base: IUnknown is inherited along several paths, so converting
    // this to it directly would be ambiguous.
    if (iid == IID_ICalculEMS) return static_cast<ICalculEMS*>(this);
    return nullptr;
}

HRESULT KxComElectrical::CollectChanges(LONG code, LONG* flags, boolean* changed) {
    return Call([&] { Receiver().CollectChanges(code, flags, changed); });
}

HRESULT KxComElectrical::AppendElements(DOUBLEARRAY* values) {
    return Call([&] { Receiver().AppendElements(values); });
}

HRESULT KxComElectrical::AppendElementColumn(LONG column, DOUBLEARRAY* values) {
    return Call([&] { Receiver().AppendElementColumn(column, values); });
}

HRESULT KxComElectrical::SetElementResults(LONG column, DOUBLEARRAY* values) {
    return Call([&] { Receiver().SetElementResults(column, values); });
}

HRESULT KxComElectrical::AppendElementTypes(DOUBLEARRAY* types) {
    return Call([&] { Receiver().AppendElementTypes(types); });
}

HRESULT KxComElectrical::AppendNodeRows(KxMatrix* matrix) {
    return Call([&] { Receiver().AppendNodeRows(matrix); });
}

HRESULT KxComElectrical::SetResultTable(LONG rows, LONG code, LONG reserved, DOUBLEARRAY* a, DOUBLEARRAY* b,
                                        DOUBLEARRAY* c, DOUBLEARRAY* d) {
    return Call([&] { Receiver().SetResultTable(rows, code, reserved, a, b, c, d); });
}

HRESULT KxComElectrical::GetFirstElementIndex(LONG* index) {
    return Call([&] { Receiver().GetFirstElementIndex(index); });
}

HRESULT KxComElectrical::SetSharedValue(LONG value) {
    return Call([&] { Receiver().SetSharedValue(value); });
}

HRESULT KxComElectrical::GetEMSFlag(LONG* flag) {
    return Call([&] { Receiver().GetEMSFlag(flag); });
}
