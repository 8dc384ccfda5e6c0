#include "calculator/KxSCalcThreadEMS.h"

#include "calculator/KxMatrixOps.h"
#include "framework/core/KxMatrix.h"
#include "platform/messages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int32_t kSharedValueType = 2001;
// Values of a node row that the node record holds, and where.
constexpr int kNodeRowValues = 5;
constexpr int kNodeSlots[kNodeRowValues] = {0, 1, 4, 5, 10};
constexpr int kNodeEndSlot = 11;
// Capacity of the matrix the components append their node rows to.
constexpr int kNodeRowCapacity = 500;

struct WorkShare {
    int32_t type;
    int32_t entries;
};
constexpr WorkShare kWorkShares[] = {{1005, 30}, {1011, 30}, {1006, 10}, {1010, 10}};
constexpr int32_t kWorkEntry = 78;

// The result table's rows in the order the components receive them, and which value of a row goes
// into which of the four vectors.
constexpr int kResultOrder[] = {0, 2, 4, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int kResultValues[] = {0, 3, 1, 2};

constexpr int kResultTableCode = 1001;

constexpr int kSteadySleep = 100;
constexpr int kMovingSleep = 25;

// Truncation toward zero; false for a value no int32 holds.
bool TruncateToInt32(double value, int32_t& result) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
    result = static_cast<int32_t>(value);
    return true;
}

int32_t WorkEntries(int32_t type) {
    for (const WorkShare& share : kWorkShares)
        if (share.type == type) return share.entries;
    return 0;
}

double Column(const KxEMSElement& element, int column) {
    if (column < 8) return element.columns0to7[column];
    if (column == 8) return element.column8;
    if (column == 9) return element.column9;
    return element.columns10to49[column - 10];
}

void SetColumn(KxEMSElement& element, int column, double value) {
    if (column < 8)
        element.columns0to7[column] = static_cast<float>(value);
    else if (column == 8)
        element.column8 = value;
    else if (column == 9)
        element.column9 = value;
    else
        element.columns10to49[column - 10] = static_cast<float>(value);
}

// A node row of at least five values that all fit the record.
bool FillNode(const KxVector& row, KxEMSNode& node) {
    if (row.size() < static_cast<size_t>(kNodeRowValues)) return false;
    int32_t values[kNodeRowValues];
    for (int i = 0; i < kNodeRowValues; ++i)
        if (!TruncateToInt32(row[static_cast<size_t>(i)], values[i])) return false;
    for (int i = 0; i < kNodeRowValues; ++i)
        node.values[kNodeSlots[i]] = values[i];
    node.values[kNodeEndSlot] = 0;
    return true;
}

} // namespace

KxSCalcThreadEMS::KxSCalcThreadEMS(KxComponentList* components, KxSCalcClock clock, std::string libraryFolder)
    : KxSCalcThread(components, std::move(clock)), m_folder(std::move(libraryFolder)),
      m_loader(std::make_unique<KxEMSDLLLoader>(0, m_folder)) {
    m_flags |= kxRebuild;
}

KxSCalcThreadEMS::~KxSCalcThreadEMS() {
    Stop();
}

void KxSCalcThreadEMS::Set(int network) {
    KxSCalcThread::Set(network);
    CycleLock lock(*this);
    // The old library goes before the new one is loaded: both may be the same file.
    m_loader.reset();
    m_loader = std::make_unique<KxEMSDLLLoader>(network, m_folder);
    m_flags |= kxRebuild;
}

void KxSCalcThreadEMS::Clear() {
    CycleLock lock(*this);
    m_flags |= kxRebuild;
    m_elementCount = 0;
    m_nodeCount = 0;
}

void KxSCalcThreadEMS::Cycle() {
    DistributeChanges();
    if (m_flags & kxRebuild)
        Rebuild();
    else if (m_flags & kxSolve)
        Refresh();
    if (m_elementCount > 0) {
        Solve();
        ReturnElementResults();
        ReturnResultTable();
    }
    ChooseSleep();
    m_flags = 0;
}

int32_t KxSCalcThreadEMS::SharedValue() const {
    for (int j = 0; j < m_elementCount; ++j) {
        const KxEMSElement& element = m_elements[static_cast<size_t>(j)];
        if (element.type != kSharedValueType) continue;
        int32_t value = 0;
        return TruncateToInt32(element.columns0to7[2], value) ? value : 0;
    }
    return 0;
}

void KxSCalcThreadEMS::DistributeChanges() {
    const int32_t shared = SharedValue();
    for (KxCOMObject& component : Components()) {
        component.CollectChanges(kxElectromechanicalCode, m_flags, m_changed);
        if (shared != m_lastShared) {
            m_lastShared = shared;
            component.SetSharedValue(shared);
        }
        if (m_flags & kxSharedValue) {
            m_flags &= ~kxSharedValue;
            if (shared != 0) component.SetSharedValue(shared);
        }
    }
}

void KxSCalcThreadEMS::Rebuild() {
    const bool elementsFit = CollectElements();
    const bool nodesFit = CollectNodeRows();
    m_work.assign(static_cast<size_t>(m_workLength), kWorkEntry);
    if (!elementsFit || !nodesFit) {
        RefuseNetwork();
        return;
    }
    m_refused = false;
    // The library is handed a copy of the element count: it cannot change the worker's.
    int32_t elementCount = m_elementCount;
    m_loader->Identification(m_nodes.data(), m_elements.data(), &m_nodeCount, &elementCount, m_work.data());
    elementCount = m_elementCount;
    m_loader->ConstruireSysteme(m_elements.data(), m_nodes.data(), &m_nodeCount, &elementCount,
                                m_work.data());
}

void KxSCalcThreadEMS::Refresh() {
    const int32_t elementCount = m_elementCount;
    if (!CollectElements()) {
        RefuseNetwork();
        return;
    }
    // The library identified the network with the work array it was given: elements added or retyped
    // without a rebuild would have it read beyond that array.
    if (m_elementCount != elementCount || static_cast<size_t>(m_workLength) != m_work.size()) Rebuild();
}

bool KxSCalcThreadEMS::CollectElements() {
    KxVector elements;
    KxVector types;
    std::array<KxVector, kColumns> columns;
    for (KxCOMObject& component : Components()) {
        component.AppendElements(elements);
        for (int c = 0; c < kColumns; ++c)
            component.AppendElementColumn(c, columns[static_cast<size_t>(c)]);
        component.AppendElementTypes(types);
    }
    size_t count = std::min(elements.size(), types.size());
    // A column shorter than the others cannot fill every record.
    for (const KxVector& column : columns)
        count = std::min(count, column.size());
    m_workLength = 0;
    if (count > static_cast<size_t>(kMaxElements)) return false;
    m_elementCount = static_cast<int32_t>(count);
    for (size_t j = 0; j < count; ++j) {
        KxEMSElement& element = m_elements[j];
        // A type no record can hold is no type at all.
        if (!TruncateToInt32(types[j], element.type)) element.type = 0;
        m_workLength += WorkEntries(element.type);
        for (int c = 0; c < kColumns; ++c)
            SetColumn(element, c, columns[static_cast<size_t>(c)][j]);
    }
    for (size_t j = count; j < m_elements.size(); ++j)
        m_elements[j].type = 0;
    return true;
}

bool KxSCalcThreadEMS::CollectNodeRows() {
    KxMatrix rows;
    rows.Reserve(kNodeRowCapacity);
    rows.Resize(0, 0);
    for (KxCOMObject& component : Components())
        component.AppendNodeRows(&rows);
    // The records take the rows last first; a row that is too short or holds a value no record can
    // keep is skipped.
    int32_t count = 0;
    while (rows.GetRows() > 0) {
        KxEMSNode node = count < kMaxNodes ? m_nodes[static_cast<size_t>(count)] : KxEMSNode{};
        if (!FillNode(KxPopLastRow(rows), node)) continue;
        if (count == kMaxNodes) return false;
        m_nodes[static_cast<size_t>(count++)] = node;
    }
    m_nodeCount = count;
    return true;
}

void KxSCalcThreadEMS::RefuseNetwork() {
    m_elementCount = 0;
    m_nodeCount = 0;
    for (KxEMSElement& element : m_elements)
        element.type = 0;
    if (std::exchange(m_refused, true)) return;
    static const UINT errorMessage = RegisterWindowMessageA("KX_KXSCALC_ERROR");
    pf::PostMessage(pf::HWND_BROADCAST, errorMessage, kxSolverError, kxTooManyVariables);
}

void KxSCalcThreadEMS::Solve() {
    int32_t elementCount = m_elementCount;
    // Written by the library; the worker does not read it.
    int32_t unused = 0;
    m_loader->ResoudreSysLin(m_nodes.data(), m_elements.data(), &m_nodeCount, &elementCount, m_results.data(),
                             &unused, m_work.data());
}

void KxSCalcThreadEMS::ReturnElementResults() {
    std::array<KxVector, kColumns> columns;
    for (int c = 0; c < kColumns; ++c)
        for (int j = 0; j < m_elementCount; ++j)
            columns[static_cast<size_t>(c)].push_back(Column(m_elements[static_cast<size_t>(j)], c));
    for (KxCOMObject& component : Components()) {
        for (int c = 0; c < kColumns; ++c) {
            // A copy per call: the vectors come back by the in/out rule, and no component may change
            // what the next one is told.
            KxVector values = columns[static_cast<size_t>(c)];
            component.SetElementResults(c, values);
        }
    }
}

void KxSCalcThreadEMS::ReturnResultTable() {
    std::array<KxVector, 4> vectors;
    for (int row : kResultOrder)
        for (size_t v = 0; v < vectors.size(); ++v)
            vectors[v].push_back(m_results[static_cast<size_t>(row)].values[kResultValues[v]]);
    for (KxCOMObject& component : Components())
        component.SetResultTable(kResultRows, kResultTableCode, 0, vectors[0], vectors[1], vectors[2],
                                 vectors[3]);
}

void KxSCalcThreadEMS::ChooseSleep() {
    m_sleep = kSteadySleep;
    for (size_t j = 0; j < m_previousColumn8.size(); ++j)
        if (m_elements[j].column8 != m_previousColumn8[j]) m_sleep = kMovingSleep;
    m_previousColumn8.clear();
    for (int j = 0; j < m_elementCount; ++j)
        m_previousColumn8.push_back(m_elements[static_cast<size_t>(j)].column8);
}
