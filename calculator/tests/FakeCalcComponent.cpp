/*
 * Each logged call becomes one text entry, the method's name followed by the numbers it was given,
 * so a test can compare whole calls as strings. The entries go through one mutex-guarded log,
 * because the workers add to it from their own threads while the test reads it. The interface
 * methods here log, return S_OK and leave their out-values as they came. The two free functions at
 * the end let a test's model write equations into the caller's matrix and record.
 */
#include "FakeCalcComponent.h"

#include "platform/taskmem.h"

#include <algorithm>

namespace {

// std::to_string prints six decimals, so the trailing zeros and then a bare point are cut: 3 goes
// "3.000000", "3.", "3", and 0.01 ends as "0.01". The point stops the cut, so 10 keeps its zero. A
// value that rounds to nothing in six decimals is logged as 0.
std::string Entry(const char* name, std::initializer_list<double> values) {
    std::string entry = name;
    for (double value : values) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        entry += ' ' + text;
    }
    return entry;
}

} // namespace

// Each interface base carries its own IUnknown, so one has to be picked. QueryInterface returns
// this same pointer for IID_IUnknown, which keeps the object's COM identity stable. No reference
// is added.
IUnknown* FakeCalcComponent::Unknown() {
    if (m_answered & kCalcul) return static_cast<ICalcul*>(this);
    if (m_answered & kDCom) return static_cast<ICalculDCom*>(this);
    return static_cast<ICalculEMS*>(this);
}

std::vector<std::string> FakeCalcComponent::TakeLog() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_log, {});
}

int FakeCalcComponent::Count(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    // A prefix match: "CollectChanges" counts every code, while "CollectChanges 16" would also
    // count a code of 160.
    return static_cast<int>(std::count_if(
        m_log.begin(), m_log.end(), [&](const std::string& entry) { return entry.rfind(name, 0) == 0; }));
}

void FakeCalcComponent::Record(std::string entry) {
    std::lock_guard lock(m_mutex);
    m_log.push_back(std::move(entry));
}

HRESULT FakeCalcComponent::QueryInterface(REFIID iid, void** object) {
    *object = nullptr;
    if (iid == IID_IUnknown)
        *object = Unknown();
    else if (iid == IID_ICalcul && (m_answered & kCalcul))
        *object = static_cast<ICalcul*>(this);
    else if (iid == IID_ICalculDCom && (m_answered & kDCom))
        *object = static_cast<ICalculDCom*>(this);
    else if (iid == IID_ICalculEMS && (m_answered & kEMS))
        *object = static_cast<ICalculEMS*>(this);
    else
        return E_NOINTERFACE;
    // The caller owns this reference; a refused interface returns earlier, with a null pointer and
    // the count unchanged.
    AddRef();
    return S_OK;
}

HRESULT FakeCalcComponent::NumberNodes(LONG domain, LONG* nextNode) {
    Record(Entry("NumberNodes", {double(domain), double(*nextNode)}));
    return S_OK;
}

HRESULT FakeCalcComponent::ResetNodes(LONG domain, LONG* nextNode) {
    Record(Entry("ResetNodes", {double(domain), double(*nextNode)}));
    return S_OK;
}

HRESULT FakeCalcComponent::Evaluate(LONG domain, DOUBLEARRAY*, KxMatrix*, DOUBLEARRAY*, LONG* iteration) {
    Record(Entry("Evaluate", {double(domain), double(*iteration)}));
    return S_OK;
}

HRESULT FakeCalcComponent::Integrate(LONG domain, DOUBLEARRAY*, double dt, LONG*, boolean*) {
    Record(Entry("Integrate", {double(domain), dt}));
    return S_OK;
}

HRESULT FakeCalcComponent::BeginRebuild(LONG domain) {
    Record(Entry("BeginRebuild", {double(domain)}));
    return S_OK;
}

HRESULT FakeCalcComponent::PropagateState(LONG domain, LONG* state, LONG terminal, LONG first) {
    // The state is logged as it came in: "PropagateState 3 1 -1 1" is domain 3, state 1, terminal
    // -1, first 1.
    Record(Entry("PropagateState", {double(domain), double(*state), double(terminal), double(first)}));
    return S_OK;
}

HRESULT FakeCalcComponent::AdjustTimeStep(LONG domain, DOUBLEARRAY*, double* dt) {
    Record(Entry("AdjustTimeStep", {double(domain), *dt}));
    return S_OK;
}

HRESULT FakeCalcComponent::UpdateStates(LONG code, LONG*, boolean*) {
    Record(Entry("UpdateStates", {double(code)}));
    return S_OK;
}

HRESULT FakeCalcComponent::CheckSolution(LONG domain, DOUBLEARRAY*, LONG, LONG*) {
    Record(Entry("CheckSolution", {double(domain)}));
    return S_OK;
}

HRESULT FakeCalcComponent::CollectChanges(LONG code, LONG*, boolean*) {
    Record(Entry("CollectChanges", {double(code)}));
    return S_OK;
}

HRESULT FakeCalcComponent::GetStepRequest(DCOMSTEP*) {
    Record("GetStepRequest");
    return S_OK;
}

HRESULT FakeCalcComponent::SetStepState(DCOMSTEP*) {
    Record("SetStepState");
    return S_OK;
}

HRESULT FakeCalcComponent::Iterate(LONG*) {
    Record("Iterate");
    return S_OK;
}

HRESULT FakeCalcComponent::SetSharedValue(LONG value) {
    Record(Entry("SetSharedValue", {double(value)}));
    return S_OK;
}

void AppendValues(DOUBLEARRAY* record, const std::vector<double>& values) {
    if (values.empty()) return;
    const LONG count = record->count + static_cast<LONG>(values.size());
    record->data =
        static_cast<double*>(CoTaskMemRealloc(record->data, sizeof(double) * static_cast<size_t>(count)));
    // The copy starts at the old count, so the count is updated only afterwards: 3 values added to
    // 2 land at indices 2 to 4.
    std::copy(values.begin(), values.end(), record->data + record->count);
    record->count = count;
}

void WriteEquation(KxMatrix* jacobian, DOUBLEARRAY* residual, int n, double value,
                   const std::vector<std::pair<int, double>>& gradient) {
    KxVector row(static_cast<size_t>(n));
    // Columns must lie in 0 to n - 1; a column given twice keeps its last coefficient, not the
    // sum.
    for (const auto& [column, coefficient] : gradient)
        row[static_cast<size_t>(column)] = coefficient;
    // The row and its residual value are appended together, so equation i stays at index i in
    // both.
    jacobian->AddRow(row, jacobian->GetRows());
    AppendValues(residual, {value});
}
