/*
 * Stands in for the network around a valve under test and turns what the valve writes or shows
 * into values a test can compare. A TestLine linked to a port answers the model's queries from its
 * public fields, so a test steers the valve by setting those. ReadRows then splits the written
 * matrix and residual into equations for CompareRows to match, while the other helpers check
 * appearance and menus or write archive records.
 */
#include "ValveTestSupport.h"

#include "testsupport/CircuitTestSupport.h"

#include <cmath>
#include <map>
#include <sstream>

namespace valvetest {

namespace {

::testing::Environment* const g_qtEnvironment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("valve_test").WithRegistry());

// A residual of 0.5 with 1 at node 0 and -1 at node 2 reads "[0.5: 1@0 -1@2]".
std::string Describe(const Row& row) {
    std::ostringstream text;
    text << "[" << row.residual << ":";
    for (const auto& [node, coefficient] : row.coefficients)
        text << " " << coefficient << "@" << node;
    text << "]";
    return text.str();
}

} // namespace

TestLine::TestLine() : KxEquipment(nullptr) {
    m_typeName = "KxTestLine";
}

// Every kind but 0 and 1 answers -1, and the terminal number plays no part.
void TestLine::GetTerminalNode(int kind, int, int& node) {
    node = kind == 0 ? pressureNode : kind == 1 ? flowNode : -1;
}

void TestLine::GetTerminalValue(int quantity, int, double& value) {
    if (quantity == 2) value = sign;
}

// The hook goes before silent and starts from the caller's own value, so a hook that writes
// nothing acts like a silent line.
void TestLine::GetTerminalState(int, int& answer, int) {
    if (onState) {
        onState(answer);
        return;
    }
    if (!silent) answer = state;
}

void Link(KxTerminal& port, InProcess<TestLine>& line) {
    port.SetLink(line.component, 1);
}

KxVector Vec(const std::vector<double>& values) {
    KxVector x(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        x[i] = values[i];
    return x;
}

void ExpectFace(KxCOMObject& component, KxEquipment& model, const Face& face) {
    std::string tip;
    for (UINT part = 1; part <= face.partNames.size(); ++part) {
        component.GetToolTipText(circuittest::Path({0, part}), tip);
        EXPECT_EQ(tip, face.partNames[part - 1]) << "part " << part;
    }
    // The name must be set before the title tip is read, and nothing here puts the old one back.
    component.SetName("V1");
    component.GetToolTipText(circuittest::Path({0}), tip);
    EXPECT_EQ(tip, face.title + "\nV1");
    for (UINT index = 0; index < face.mountHeights.size(); ++index) {
        KxUIntArray path = circuittest::Path({index});
        EXPECT_EQ(model.GetMountHeight(path), face.mountHeights[index]) << "part " << index;
    }
    RECT4 rect{};
    component.GetFootprint(rect);
    EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<LONG>(
                  {face.footprint.left, face.footprint.top, face.footprint.right, face.footprint.bottom}));
    KxBitmap bitmap;
    model.GetBitmap(bitmap);
    EXPECT_EQ(bitmap.GetWidth(), 24);
    EXPECT_EQ(bitmap.GetHeight(), 24);
}

std::vector<UINT> ContextMenuIds(KxCOMObject& component) {
    std::unique_ptr<pf::Menu> menu;
    component.GetMenu(kxContextMenu, menu);
    std::vector<UINT> ids;
    // The commands hang under a single top item; a menu of another shape gives an empty list.
    if (!menu || menu->items.size() != 1) return ids;
    for (const pf::MenuItem& item : menu->items.front().items)
        ids.push_back(item.id);
    return ids;
}

// The order and types of the writes are the record's layout. The second integer is 1 here and a
// placement follows; in WriteViewRecord it is 0 and the name comes next.
void WriteShownViewRecord(KxMemoryArchive& archive) {
    archive.WriteInt(1).WriteInt(1).WriteInt(0).WriteInt(1);
    archive.WritePoint(POINT{-1, -1}).WritePoint(POINT{-1, -1}).WriteRect(RECT{20, 30, 420, 180});
    archive.WriteString("Valve 1");
}

void WriteViewRecord(KxMemoryArchive& archive) {
    archive.WriteInt(1).WriteInt(0).WriteString("Valve 1");
}

std::vector<Row> ReadRows(const KxMatrix& jacobian, const KxVector& residual) {
    std::vector<Row> rows;
    const int columns = jacobian.GetColumns();
    for (int r = 0; r < jacobian.GetRows(); ++r) {
        Row row{residual.at(static_cast<size_t>(r)), {}};
        for (int c = 0; c < columns; ++c) {
            // The matrix is stored row by row: with 4 columns, row 1 column 2 is element 6.
            const double value = jacobian.GetData()[c + r * columns];
            if (value != 0.0) row.coefficients.emplace_back(c, value);
        }
        rows.push_back(row);
    }
    return rows;
}

std::string CompareRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
    const auto same = [](const Row& a, const Row& b) {
        if (std::fabs(a.residual - b.residual) > 1e-9) return false;
        std::map<int, double> left(a.coefficients.begin(), a.coefficients.end());
        // Terms for one node are summed, so an expected row may name a node twice: 1 and -1 at
        // node 3 cancel and are erased, matching the zero that ReadRows drops.
        std::map<int, double> right;
        for (const auto& [node, coefficient] : b.coefficients)
            right[node] += coefficient;
        std::erase_if(right, [](const auto& entry) { return entry.second == 0.0; });
        // With equal counts, finding every expected node on the left also rules out extra ones
        // there.
        if (left.size() != right.size()) return false;
        for (const auto& [node, coefficient] : right)
            if (!left.count(node) || std::fabs(left[node] - coefficient) > 1e-9) return false;
        return true;
    };
    bool equal = actual.size() == expected.size();
    for (size_t i = 0; equal && i < actual.size(); ++i)
        equal = same(actual[i], expected[i]);
    if (equal) return {};
    std::string text = "actual:";
    for (const Row& row : actual)
        text += " " + Describe(row);
    text += "\nexpected:";
    for (const Row& row : expected)
        text += " " + Describe(row);
    return text;
}

} // namespace valvetest
