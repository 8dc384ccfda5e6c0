// The base of the tests' probes in the calculator's list: a component that answers ICalcul only and
// does nothing with any call. A probe overrides the one or two calls it watches.
#pragma once

#include "contracts/KxSCalcInterfaces.h"

#include <atomic>

namespace circuittest {

class CalculProbe : public ICalcul {
public:
    virtual ~CalculProbe() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_ICalcul) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<ICalcul*>(this);
        AddRef();
        return S_OK;
    }
    // The test owns the probe and outlives the calculator's references.
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override { return --m_references; }

    HRESULT GetTerminalNode(LONG, LONG, LONG*) override { return S_OK; }
    HRESULT GetTerminalValue(LONG, LONG, double*) override { return S_OK; }
    HRESULT NumberNodes(LONG, LONG*) override { return S_OK; }
    HRESULT ResetNodes(LONG, LONG*) override { return S_OK; }
    HRESULT Evaluate(LONG, DOUBLEARRAY*, KxMatrix*, DOUBLEARRAY*, LONG*) override { return S_OK; }
    HRESULT Integrate(LONG, DOUBLEARRAY*, double, LONG*, boolean*) override { return S_OK; }
    HRESULT SetModified(LONG, LONG) override { return S_OK; }
    HRESULT BeginRebuild(LONG) override { return S_OK; }
    HRESULT PropagateState(LONG, LONG*, LONG, LONG) override { return S_OK; }
    HRESULT GetTerminalState(LONG, LONG*, LONG) override { return S_OK; }
    HRESULT AdjustTimeStep(LONG, DOUBLEARRAY*, double*) override { return S_OK; }
    HRESULT UpdateStates(LONG, LONG*, boolean*) override { return S_OK; }
    HRESULT CheckSolution(LONG, DOUBLEARRAY*, LONG, LONG*) override { return S_OK; }

private:
    std::atomic<ULONG> m_references{1};
};

} // namespace circuittest
