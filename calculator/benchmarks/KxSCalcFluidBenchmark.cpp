// One cycle of the fluid worker for synthetic networks: a chain of components, each owning a
// pressure and a flow variable, with quadratic line losses between neighbours, so that every cycle
// renews the solve, as a circuit with moving actuators does.
#include "calculator/KxSCalcThreadFluid.h"
#include "framework/core/KxMatrix.h"
#include "platform/taskmem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace {

void Append(DOUBLEARRAY* residual, double value) {
    residual->data = static_cast<double*>(
        CoTaskMemRealloc(residual->data, sizeof(double) * static_cast<size_t>(residual->count + 1)));
    residual->data[residual->count++] = value;
}

// Component i: pressure p_i and flow q_i. Its pressure drop to the next component grows with the
// square of its flow; its flow leaves through a fixed conductance. Component 0 is the source.
class ChainLink final : public ICalcul {
public:
    ChainLink(int index, int count) : m_index(index), m_count(count) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_ICalcul) return E_NOINTERFACE;
        *object = static_cast<ICalcul*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT NumberNodes(LONG, LONG* next) override {
        m_first = *next;
        *next += 2;
        return S_OK;
    }
    HRESULT ResetNodes(LONG, LONG*) override {
        m_first = -1;
        return S_OK;
    }
    HRESULT Evaluate(LONG, DOUBLEARRAY* x, KxMatrix* jacobian, DOUBLEARRAY* residual, LONG*) override {
        const int n = x->count;
        // Not numbered yet: two equations all the same, which have the network renumbered.
        if (m_first < 0 || m_first + 2 > n) {
            Append(residual, 0);
            Append(residual, 0);
            return S_OK;
        }
        const int p = m_first;
        const int q = m_first + 1;
        const double* v = x->data;
        m_row.assign(static_cast<size_t>(n), 0.0);
        // Pressure: the source holds 3000; each further link loses k·q·|q| to the one before.
        if (m_index == 0) {
            m_row[p] = 1;
            jacobian->AddRow(m_row, jacobian->GetRows());
            Append(residual, v[p] - 3000);
        } else {
            const int before = p - 2;
            const double qb = v[before + 1];
            m_row[p] = 1;
            m_row[before] = -1;
            m_row[before + 1] = 2 * kLoss * std::abs(qb);
            jacobian->AddRow(m_row, jacobian->GetRows());
            Append(residual, v[p] - v[before] + kLoss * qb * std::abs(qb));
        }
        // Flow: what goes on to the next link plus what leaves here through the conductance.
        std::fill(m_row.begin(), m_row.end(), 0.0);
        m_row[q] = 1;
        m_row[p] = -kConductance;
        double value = v[q] - kConductance * v[p];
        if (m_index + 1 < m_count) {
            m_row[q + 2] = -1;
            value -= v[q + 2];
        }
        jacobian->AddRow(m_row, jacobian->GetRows());
        Append(residual, value);
        return S_OK;
    }
    HRESULT Integrate(LONG, DOUBLEARRAY*, double, LONG* flags, boolean*) override {
        *flags |= kxSolve;
        return S_OK;
    }
    HRESULT GetTerminalNode(LONG, LONG, LONG*) override { return S_OK; }
    HRESULT GetTerminalValue(LONG, LONG, double*) override { return S_OK; }
    HRESULT SetModified(LONG, LONG) override { return S_OK; }
    HRESULT BeginRebuild(LONG) override { return S_OK; }
    HRESULT PropagateState(LONG, LONG*, LONG, LONG) override { return S_OK; }
    HRESULT GetTerminalState(LONG, LONG*, LONG) override { return S_OK; }
    HRESULT AdjustTimeStep(LONG, DOUBLEARRAY*, double*) override { return S_OK; }
    HRESULT UpdateStates(LONG, LONG*, boolean*) override { return S_OK; }
    HRESULT CheckSolution(LONG, DOUBLEARRAY*, LONG, LONG*) override { return S_OK; }

private:
    static constexpr double kLoss = 0.02;
    static constexpr double kConductance = 0.01;

    int m_index;
    int m_count;
    int m_first = -1;
    KxVector m_row;
};

void FluidCycle(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<ChainLink>> links;
    KxComponentList list;
    for (int i = 0; i < count; ++i) {
        links.push_back(std::make_unique<ChainLink>(i, count));
        list.emplace_back(links.back().get());
    }
    std::atomic<uint64_t> now{0};
    KxSCalcThreadFluid worker(&list, [&now] { return now.load(); });
    // Numbered and solved once, so that each measured cycle is a regular one.
    for (int i = 0; i < 4; ++i)
        worker.RunCycle();
    for (auto _ : state) {
        now += 100;
        worker.RunCycle();
    }
    state.counters["variables"] = static_cast<double>(worker.GetVariables().size());
}

} // namespace

BENCHMARK(FluidCycle)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
