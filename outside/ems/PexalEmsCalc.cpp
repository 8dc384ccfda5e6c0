// Stand-in for the outside electromechanical solver: a linear circuit solver by modified nodal
// analysis. The calculator hands it a node table and an element table; it checks and identifies the
// network, builds its linear system, solves it, and writes each element's current and voltage and a
// result table back into the tables in place. One source builds the three libraries, one per mains
// variant (PEXAL_MAINS_VOLTS). Nothing is kept between calls: every call works from the tables.
//
// Node record (12 int32): 0 the node number, 1 non-zero for a reference node held at 0 V.
// Element record (216 bytes): type; columns 0 to 7 float, 8 and 9 double, 10 to 49 float.
//   Every branch joins node column 0 (a) to node column 1 (b). After a solve, column 8 holds the
//   current from a to b through the element and column 9 the voltage of a against b.
//   1001 resistor: column 2 the resistance in ohms.
//   1002 voltage source: column 2 the voltage of a against b.
//   1003 mains source: the library's mains voltage, a against b.
//   1005, 1011 coil: a resistor (column 2); column 10 := 1 when the current reaches column 3 (the
//              pick-up current), else 0. Each takes 30 entries of the work array.
//   1006, 1010 contact: a resistor (column 2) while column 3 is non-zero, else open. Each takes 10
//              entries of the work array.
//   2001 mains indicator: no branch; column 2 := the mains voltage.
//   Other types take no part.
// Work array: the entries of the coils and contacts, in element order, each 78 as prepared by the
// caller. Result table: row i for node record i (up to 16): node number, voltage, reference flag,
// mains voltage.
// Error codes: 1 not enough memory, 2 too many nodes or elements, 3 an unknown or repeated node,
// 4 no single solution (a loop of voltage sources), 5 a work array that was not prepared, 6 a missing
// table.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#ifndef PEXAL_MAINS_VOLTS
#error "PEXAL_MAINS_VOLTS names the library's mains voltage"
#endif

namespace {

struct Node {
    int32_t values[12];
};

struct Element {
    int32_t type;
    float columns0to7[8];
    int32_t unused;
    double column8;
    double column9;
    float columns10to49[40];
};
static_assert(sizeof(Node) == 48 && sizeof(Element) == 216 && offsetof(Element, column8) == 40);

struct ResultRow {
    float values[4];
};

constexpr double kMainsVolts = PEXAL_MAINS_VOLTS;
constexpr int32_t kMaxNodes = 100;
constexpr int32_t kMaxElements = 20;
constexpr int kResultRows = 16;
constexpr int32_t kPrepared = 78;
// A tiny conductance from every node to the reference, so that a node left open still has a voltage.
constexpr double kLeakage = 1e-9;

enum Error : int32_t {
    success = 0,
    noMemory = 1,
    tooMany = 2,
    badNode = 3,
    singular = 4,
    unprepared = 5,
    missingTable = 6,
};

enum class Kind { none, resistor, source, mains, coil, contact, indicator };

struct TypeInfo {
    int32_t type;
    Kind kind;
    int32_t workEntries;
};
constexpr TypeInfo kTypes[] = {
    {1001, Kind::resistor, 0}, {1002, Kind::source, 0},    {1003, Kind::mains, 0},
    {1005, Kind::coil, 30},    {1011, Kind::coil, 30},     {1006, Kind::contact, 10},
    {1010, Kind::contact, 10}, {2001, Kind::indicator, 0},
};

const TypeInfo& Info(int32_t type) {
    static constexpr TypeInfo none{0, Kind::none, 0};
    for (const TypeInfo& info : kTypes)
        if (info.type == type) return info;
    return none;
}

bool IsSource(Kind kind) {
    return kind == Kind::source || kind == Kind::mains;
}

// A branch conducts through a resistance: resistors, coils and closed contacts.
bool Conducts(const Element& element) {
    const Kind kind = Info(element.type).kind;
    if (kind == Kind::resistor || kind == Kind::coil) return true;
    return kind == Kind::contact && element.columns0to7[3] != 0.0f;
}

double SourceVolts(const Element& element) {
    return Info(element.type).kind == Kind::mains ? kMainsVolts : element.columns0to7[2];
}

bool HasBranch(const Element& element) {
    const Kind kind = Info(element.type).kind;
    return kind != Kind::none && kind != Kind::indicator;
}

// The network as the linear system sees it: each node record's unknown (−1 for a reference node)
// and, for each element, the rows of its two nodes and its source current's unknown.
struct Network {
    std::vector<int> nodeUnknown;
    std::vector<int> rowA;
    std::vector<int> rowB;
    std::vector<int> sourceUnknown;
    // Node voltages come first, then the source currents.
    int nodeUnknowns = 0;
    int unknowns = 0;
};

// The position of node number in the table; −1 when absent.
int FindNode(const Node* nodes, int32_t count, int32_t number) {
    for (int32_t i = 0; i < count; ++i)
        if (nodes[i].values[0] == number) return i;
    return -1;
}

// An element's node column, truncated to a node number; −1 when it names no node of the table.
int FindNode(const Node* nodes, int32_t count, float column) {
    if (!(column > -2147483648.0f && column < 2147483648.0f)) return -1;
    return FindNode(nodes, count, static_cast<int32_t>(column));
}

int32_t Identify(const Node* nodes, const Element* elements, int32_t nodeCount, int32_t elementCount,
                 Network& network) {
    if (nodeCount < 0 || elementCount < 0 || nodeCount > kMaxNodes || elementCount > kMaxElements)
        return tooMany;
    network.nodeUnknown.assign(static_cast<size_t>(nodeCount), -1);
    for (int32_t i = 0; i < nodeCount; ++i) {
        if (FindNode(nodes, i, nodes[i].values[0]) >= 0) return badNode;
        if (nodes[i].values[1] == 0) network.nodeUnknown[static_cast<size_t>(i)] = network.unknowns++;
    }
    network.nodeUnknowns = network.unknowns;
    for (int32_t j = 0; j < elementCount; ++j) {
        const Element& element = elements[j];
        int a = -1;
        int b = -1;
        int source = -1;
        if (HasBranch(element)) {
            const int nodeA = FindNode(nodes, nodeCount, element.columns0to7[0]);
            const int nodeB = FindNode(nodes, nodeCount, element.columns0to7[1]);
            if (nodeA < 0 || nodeB < 0) return badNode;
            a = network.nodeUnknown[static_cast<size_t>(nodeA)];
            b = network.nodeUnknown[static_cast<size_t>(nodeB)];
            if (IsSource(Info(element.type).kind)) source = network.unknowns++;
        }
        network.rowA.push_back(a);
        network.rowB.push_back(b);
        network.sourceUnknown.push_back(source);
    }
    return success;
}

int32_t CheckWork(const Element* elements, int32_t elementCount, const int32_t* work) {
    int32_t entries = 0;
    for (int32_t j = 0; j < elementCount; ++j)
        entries += Info(elements[j].type).workEntries;
    if (entries > 0 && !work) return unprepared;
    for (int32_t i = 0; i < entries; ++i)
        if (work[i] != kPrepared) return unprepared;
    return success;
}

class System {
public:
    explicit System(int n) : m_n(n), m_a(static_cast<size_t>(n * n), 0.0), m_b(static_cast<size_t>(n), 0.0) {}

    void Add(int row, int column, double value) {
        if (row >= 0 && column >= 0) m_a[static_cast<size_t>(row * m_n + column)] += value;
    }
    void AddRight(int row, double value) {
        if (row >= 0) m_b[static_cast<size_t>(row)] += value;
    }

    // Gaussian elimination with partial pivoting; false when no single solution exists.
    bool Solve(std::vector<double>& x) {
        std::vector<int> order(static_cast<size_t>(m_n));
        std::iota(order.begin(), order.end(), 0);
        for (int i = 0; i < m_n; ++i) {
            int best = i;
            for (int j = i + 1; j < m_n; ++j)
                if (std::fabs(At(order[j], i)) > std::fabs(At(order[best], i))) best = j;
            if (std::fabs(At(order[best], i)) < 1e-12) return false;
            std::swap(order[i], order[best]);
            const int pivotRow = order[i];
            for (int d = i + 1; d < m_n; ++d) {
                const int row = order[d];
                const double factor = At(row, i) / At(pivotRow, i);
                for (int k = i; k < m_n; ++k)
                    At(row, k) -= factor * At(pivotRow, k);
                m_b[static_cast<size_t>(row)] -= factor * m_b[static_cast<size_t>(pivotRow)];
            }
        }
        x.assign(static_cast<size_t>(m_n), 0.0);
        for (int k = m_n - 1; k >= 0; --k) {
            const int row = order[k];
            double sum = m_b[static_cast<size_t>(row)];
            for (int j = k + 1; j < m_n; ++j)
                sum -= At(row, j) * x[static_cast<size_t>(j)];
            x[static_cast<size_t>(k)] = sum / At(row, k);
        }
        return true;
    }

private:
    double& At(int row, int column) { return m_a[static_cast<size_t>(row * m_n + column)]; }

    int m_n;
    std::vector<double> m_a;
    std::vector<double> m_b;
};

void Stamp(const Element& element, int a, int b, int source, System& system) {
    if (source >= 0) {
        // The source's current leaves a and enters b; its row holds V(a) − V(b) = volts.
        system.Add(a, source, 1.0);
        system.Add(b, source, -1.0);
        system.Add(source, a, 1.0);
        system.Add(source, b, -1.0);
        system.AddRight(source, SourceVolts(element));
        return;
    }
    if (!Conducts(element) || !(element.columns0to7[2] > 0.0f)) return;
    const double g = 1.0 / element.columns0to7[2];
    system.Add(a, a, g);
    system.Add(b, b, g);
    system.Add(a, b, -g);
    system.Add(b, a, -g);
}

void Assemble(const Element* elements, int32_t elementCount, const Network& network, System& system) {
    for (int i = 0; i < network.nodeUnknowns; ++i)
        system.Add(i, i, kLeakage);
    for (int32_t j = 0; j < elementCount; ++j)
        Stamp(elements[j], network.rowA[static_cast<size_t>(j)], network.rowB[static_cast<size_t>(j)],
              network.sourceUnknown[static_cast<size_t>(j)], system);
}

double Voltage(const std::vector<double>& x, int unknown) {
    return unknown >= 0 ? x[static_cast<size_t>(unknown)] : 0.0;
}

void WriteElement(Element& element, const Network& network, size_t j, const std::vector<double>& x) {
    const Kind kind = Info(element.type).kind;
    if (kind == Kind::indicator) element.columns0to7[2] = static_cast<float>(kMainsVolts);
    if (!HasBranch(element)) return;
    const double volts = Voltage(x, network.rowA[j]) - Voltage(x, network.rowB[j]);
    double current = 0.0;
    if (network.sourceUnknown[j] >= 0)
        current = x[static_cast<size_t>(network.sourceUnknown[j])];
    else if (Conducts(element) && element.columns0to7[2] > 0.0f)
        current = volts / element.columns0to7[2];
    element.column8 = current;
    element.column9 = volts;
    if (kind == Kind::coil)
        element.columns10to49[0] = std::fabs(current) >= element.columns0to7[3] ? 1.0f : 0.0f;
}

void WriteResults(const Node* nodes, int32_t nodeCount, const Network& network, const std::vector<double>& x,
                  ResultRow* results) {
    for (int i = 0; i < kResultRows; ++i) {
        ResultRow& row = results[i];
        row = ResultRow{};
        if (i >= nodeCount) continue;
        row.values[0] = static_cast<float>(nodes[i].values[0]);
        row.values[1] = static_cast<float>(Voltage(x, network.nodeUnknown[static_cast<size_t>(i)]));
        row.values[2] = nodes[i].values[1] != 0 ? 1.0f : 0.0f;
        row.values[3] = static_cast<float>(kMainsVolts);
    }
}

// Identifies, assembles and solves the tables' network.
int32_t SolveNetwork(const Node* nodes, const Element* elements, const int32_t* nodeCount,
                     const int32_t* elementCount, const int32_t* work, Network& network,
                     std::vector<double>& x) {
    if (!nodes || !elements || !nodeCount || !elementCount) return missingTable;
    if (const int32_t error = Identify(nodes, elements, *nodeCount, *elementCount, network)) return error;
    if (const int32_t error = CheckWork(elements, *elementCount, work)) return error;
    System system(network.unknowns);
    Assemble(elements, *elementCount, network, system);
    if (network.unknowns > 0 && !system.Solve(x)) return singular;
    return success;
}

// Nothing leaves the library but a code; only memory can run out.
template <class Body> int32_t Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return noMemory;
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t
Identification(Node* nodes, Element* elements, int32_t* nodeCount, int32_t* elementCount, int32_t* work) {
    return Guarded([&] {
        if (!nodes || !elements || !nodeCount || !elementCount) return int32_t{missingTable};
        Network network;
        if (const int32_t error = Identify(nodes, elements, *nodeCount, *elementCount, network)) return error;
        return CheckWork(elements, *elementCount, work);
    });
}

__attribute__((visibility("default"))) int32_t
Construire_Systeme(Element* elements, Node* nodes, int32_t* nodeCount, int32_t* elementCount, int32_t* work) {
    return Guarded([&] {
        Network network;
        std::vector<double> x;
        return SolveNetwork(nodes, elements, nodeCount, elementCount, work, network, x);
    });
}

__attribute__((visibility("default"))) int32_t Resoudre_Sys_Lin(Node* nodes, Element* elements,
                                                                int32_t* nodeCount, int32_t* elementCount,
                                                                ResultRow* results, int32_t* unknowns,
                                                                int32_t* work) {
    return Guarded([&] {
        Network network;
        std::vector<double> x;
        if (const int32_t error = SolveNetwork(nodes, elements, nodeCount, elementCount, work, network, x))
            return error;
        for (int32_t j = 0; j < *elementCount; ++j)
            WriteElement(elements[j], network, static_cast<size_t>(j), x);
        if (results) WriteResults(nodes, *nodeCount, network, x, results);
        if (unknowns) *unknowns = network.unknowns;
        return int32_t{success};
    });
}
}
