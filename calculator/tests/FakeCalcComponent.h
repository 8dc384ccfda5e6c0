// A component for the calculator tests: it answers a chosen set of the calculation interfaces
// (ICalcul, ICalculDCom, ICalculEMS), logs the calls that shape a cycle, and does nothing else
// unless a test derives from it. It counts references without ever freeing itself, so a test can
// check that the calculator gives back every reference it took.
// Not testsupport/FakeComponent: that one writes known values into every out-value, for the
// proxy's tests to see them come back, and the workers act on what a component writes (a restart,
// a changed flag, a shorter step). Here nothing is written unless a test's model answers, and the
// workers call from their own threads.
#pragma once

#include "contracts/KxInterfaces.h"
#include "framework/core/KxMatrix.h"
#include "framework/core/KxVector.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class FakeCalcComponent : public ICalcul, public ICalculDCom, public ICalculEMS {
public:
    static constexpr int kCalcul = 1;
    static constexpr int kDCom = 2;
    static constexpr int kEMS = 4;

    explicit FakeCalcComponent(int answered = kCalcul) : m_answered(answered) {}
    virtual ~FakeCalcComponent() = default;
    FakeCalcComponent(const FakeCalcComponent&) = delete;
    FakeCalcComponent& operator=(const FakeCalcComponent&) = delete;

    // The pointer a client starts from: the part of the first interface answered.
    IUnknown* Unknown();
    // References held by everyone, the creator's one included.
    ULONG References() const { return m_references; }
    // The calls logged since the last TakeLog ("BeginRebuild 3", "PropagateState 3 1 -1 1"...).
    std::vector<std::string> TakeLog();
    // How many logged calls start with name.
    int Count(const std::string& name) const;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override { return --m_references; }

    // ICalcul
    HRESULT GetTerminalNode(LONG, LONG, LONG*) override { return S_OK; }
    HRESULT GetTerminalValue(LONG, LONG, double*) override { return S_OK; }
    HRESULT NumberNodes(LONG domain, LONG* nextNode) override;
    HRESULT ResetNodes(LONG domain, LONG* nextNode) override;
    HRESULT Evaluate(LONG domain, DOUBLEARRAY* x, KxMatrix* jacobian, DOUBLEARRAY* residual,
                     LONG* iteration) override;
    HRESULT Integrate(LONG domain, DOUBLEARRAY* x, double dt, LONG* flags, boolean* changed) override;
    HRESULT SetModified(LONG, LONG) override { return S_OK; }
    HRESULT BeginRebuild(LONG domain) override;
    HRESULT PropagateState(LONG domain, LONG* state, LONG terminal, LONG first) override;
    HRESULT GetTerminalState(LONG, LONG*, LONG) override { return S_OK; }
    HRESULT AdjustTimeStep(LONG domain, DOUBLEARRAY* x, double* dt) override;
    HRESULT UpdateStates(LONG code, LONG* flags, boolean* changed) override;
    HRESULT CheckSolution(LONG domain, DOUBLEARRAY* x, LONG reserved, LONG* restart) override;

    // ICalculDCom (CollectChanges also answers ICalculEMS)
    HRESULT CollectChanges(LONG code, LONG* flags, boolean* changed) override;
    HRESULT GetStepRequest(DCOMSTEP* step) override;
    HRESULT SetStepState(DCOMSTEP* step) override;
    HRESULT Iterate(LONG* changed) override;

    // ICalculEMS
    HRESULT AppendElements(DOUBLEARRAY*) override { return S_OK; }
    HRESULT AppendElementColumn(LONG, DOUBLEARRAY*) override { return S_OK; }
    HRESULT SetElementResults(LONG, DOUBLEARRAY*) override { return S_OK; }
    HRESULT AppendElementTypes(DOUBLEARRAY*) override { return S_OK; }
    HRESULT AppendNodeRows(KxMatrix*) override { return S_OK; }
    HRESULT SetResultTable(LONG, LONG, LONG, DOUBLEARRAY*, DOUBLEARRAY*, DOUBLEARRAY*,
                           DOUBLEARRAY*) override {
        return S_OK;
    }
    HRESULT GetFirstElementIndex(LONG*) override { return S_OK; }
    HRESULT SetSharedValue(LONG value) override;
    HRESULT GetEMSFlag(LONG*) override { return S_OK; }

protected:
    void Record(std::string entry);

private:
    const int m_answered;
    std::atomic<ULONG> m_references{1};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_log;
};

// Appends values to an in/out number record, growing its block by the in/out rule.
void AppendValues(DOUBLEARRAY* record, const std::vector<double>& values);
// One equation of a network of n variables: its residual value and its gradient's non-zero entries.
void WriteEquation(KxMatrix* jacobian, DOUBLEARRAY* residual, int n, double value,
                   const std::vector<std::pair<int, double>>& gradient);
