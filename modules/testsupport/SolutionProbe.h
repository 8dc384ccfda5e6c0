// A component of the calculator's list that answers ICalcul only and keeps the last solution vector
// the fluid worker integrated, so a whole-circuit test can read what the calculator solved.
#pragma once

#include "calculator/KxSCalcInterfaces.h"
#include "framework/core/KxVector.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace circuittest {

// It adds nothing to the calculation: apart from Integrate, the calculation methods answer S_OK
// and leave their output arguments as the caller set them.
class SolutionProbe : public ICalcul {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_ICalcul) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<ICalcul*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    // Reaching zero deletes nothing: whoever created the probe owns it and must keep it alive
    // while others hold pointers to it.
    ULONG Release() override { return --m_references; }

    HRESULT GetTerminalNode(LONG, LONG, LONG*) override { return S_OK; }
    HRESULT GetTerminalValue(LONG, LONG, double*) override { return S_OK; }
    HRESULT NumberNodes(LONG, LONG*) override { return S_OK; }
    HRESULT ResetNodes(LONG, LONG*) override { return S_OK; }
    HRESULT Evaluate(LONG, DOUBLEARRAY*, KxMatrix*, DOUBLEARRAY*, LONG*) override { return S_OK; }
    HRESULT Integrate(LONG, DOUBLEARRAY* x, double, LONG*, boolean*) override {
        // Each call replaces the vector before it; the lock keeps Last from reading m_last in the
        // middle of the assignment.
        std::lock_guard lock(m_mutex);
        m_last = KxVector(*x);
        return S_OK;
    }
    HRESULT SetModified(LONG, LONG) override { return S_OK; }
    HRESULT BeginRebuild(LONG) override { return S_OK; }
    HRESULT PropagateState(LONG, LONG*, LONG, LONG) override { return S_OK; }
    HRESULT GetTerminalState(LONG, LONG*, LONG) override { return S_OK; }
    HRESULT AdjustTimeStep(LONG, DOUBLEARRAY*, double*) override { return S_OK; }
    HRESULT UpdateStates(LONG, LONG*, boolean*) override { return S_OK; }
    HRESULT CheckSolution(LONG, DOUBLEARRAY*, LONG, LONG*) override { return S_OK; }

    // Empty until the first Integrate, which lets a test tell "nothing solved yet" from a solution
    // of zeros.
    std::optional<KxVector> Last() {
        std::lock_guard lock(m_mutex);
        return m_last;
    }
    ULONG References() const { return m_references; }

private:
    // Starts at 1 for the owner, so References is back at 1 once every AddRef has had its Release.
    std::atomic<ULONG> m_references{1};
    std::mutex m_mutex;
    std::optional<KxVector> m_last;
};

} // namespace circuittest
