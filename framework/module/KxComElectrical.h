// The COM object of a module whose equipment takes part in the electromechanical calculation (the
// banana-plug wire; the electrical control devices answer the equipment interfaces only): the
// equipment interfaces of KxComBase, plus ICalculEMS, answered through FindExtraInterface. A module that
// answers more still (the wire's IWire) derives from this class and passes the interfaces it does not know on
// to FindExtraInterface here.
#pragma once

#include "framework/module/KxComBase.h"

class KxComElectrical : public KxComBase, public ICalculEMS {
public:
    explicit KxComElectrical(EquipmentFactory createEquipment) : KxComBase(createEquipment) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return KxComBase::QueryInterface(iid, object);
    }
    ULONG AddRef() override { return KxComBase::AddRef(); }
    ULONG Release() override { return KxComBase::Release(); }

    // ICalculEMS; its SetModified is the one operation ICalcul's also reaches.
    HRESULT CollectChanges(LONG code, LONG* flags, boolean* changed) override;
    HRESULT AppendElements(DOUBLEARRAY* values) override;
    HRESULT AppendElementColumn(LONG column, DOUBLEARRAY* values) override;
    HRESULT SetElementResults(LONG column, DOUBLEARRAY* values) override;
    HRESULT AppendElementTypes(DOUBLEARRAY* types) override;
    HRESULT AppendNodeRows(KxMatrix* matrix) override;
    HRESULT SetResultTable(LONG rows, LONG code, LONG reserved, DOUBLEARRAY* a, DOUBLEARRAY* b,
                           DOUBLEARRAY* c, DOUBLEARRAY* d) override;
    HRESULT GetFirstElementIndex(LONG* index) override;
    HRESULT SetSharedValue(LONG value) override;
    HRESULT GetEMSFlag(LONG* flag) override;
    HRESULT SetModified(LONG domain, LONG flags) override { return KxComBase::SetModified(domain, flags); }

protected:
    IUnknown* FindExtraInterface(REFIID iid) override;
};
