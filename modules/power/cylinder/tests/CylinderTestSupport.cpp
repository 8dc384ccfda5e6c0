/*
 * Drives a cylinder through its component interface without a whole circuit, using fake neighbours
 * that record what they are told. Link joins the components, Rebuild numbers the nodes, and
 * Evaluate then turns the matrix and residual into rows that CompareRows checks against expected
 * ones. The state functions write and read the cylinder's record independently of the model, so
 * both directions of its serialization can be checked.
 */
#include "CylinderTestSupport.h"

#include "framework/cutview/KxCutView.h"

#include "platform/exceptions.h"
#include "testsupport/TestEnvironment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>

namespace cyltest {

namespace {

// The broadcasts and the registry of the run stay in folders of its own.
::testing::Environment* const g_folders = quortest::AddEnvironment(
    quortest::EnvironmentOptions("cyltest").On(quortest::Platform::None).WithRegistry());

} // namespace

const Bore kH447{"KxH447", kxCylinderH447, 11.400918279693698, 1.2141166433870576, 371.8, 164.1,
                 330.2,    146.07};
const Bore kH444{"KxH444", kxCylinderH444, 5.067074790974977, 1.6578271148113888, 211.8, 84.1, 210.2, 86.07};

FakeLine::FakeLine() : KxEquipment(nullptr), m_end(this) {
    m_typeName = "KxFakeLine";
    SetTerminal(0, &m_end);
}

// Records the state only when the low byte of first is zero: a call with 1 leaves no entry, one
// with 0x100 does. The state itself is passed back unchanged.
void FakeLine::PropagateState(int, int& state, int, int first) {
    if (!(first & 0xFF)) received.push_back(state);
}

FakeCarrier::FakeCarrier(const char* name, int couplingType)
    : KxEquipment(nullptr), m_coupling(this, couplingType) {
    m_typeName = name;
    SetTerminal(0, &m_coupling);
}

// Records the event, then still lets the base class handle it.
void FakeCarrier::Notify(int code, KxCOMObject& other) {
    notified.emplace_back(code, other.GetName());
    KxEquipment::Notify(code, other);
}

FakeSensor::FakeSensor() : KxEquipment(nullptr), m_end(this) {
    m_typeName = "KxFakeSensor";
    SetTerminal(0, &m_end);
}

void FakeSensor::GetTerminalValue(int quantity, int terminal, double& value) {
    if (quantity != 1) {
        KxEquipment::GetTerminalValue(quantity, terminal, value);
        return;
    }
    // The value carries the question in and the answer out, so it is recorded before being
    // overwritten. Its sign picks the answer; zero counts as retracting.
    presets.push_back(value);
    value = value > 0.0 ? extendingAt : retractingAt;
}

// Records the link event and the part of the cylinder it is mounted on.
void FakeSensor::Notify(int code, KxCOMObject& other) {
    int part = -1;
    other.GetActivePart(part);
    // Each event adds two entries, the code and then the part, so event n stands at 2n and 2n + 1.
    notified.push_back(code);
    notified.push_back(part);
}

// a and b are terminal numbers counted from one, while GetTerminal counts from zero: a = 2 sets
// the link on terminal 1, and the other side stores 2. Each component argument must belong to the
// equipment before it, since both ends are linked here.
void Link(KxEquipment& one, const KxCOMObject& oneComponent, int a, KxEquipment& other,
          const KxCOMObject& otherComponent, int b) {
    one.GetTerminal(a - 1)->SetLink(otherComponent, b);
    other.GetTerminal(b - 1)->SetLink(oneComponent, a);
}

// Runs the rebuild in a fixed order: states are propagated before nodes are reset and numbered.
// Returns the node counter as numbering left it, so that a caller can go on from there.
int Rebuild(KxCOMObject& cylinder, int first) {
    cylinder.BeginRebuild(kxFluidDomain);
    int state = kxIsolatedState;
    cylinder.PropagateState(kxFluidDomain, state, -1, 1);
    int next = first;
    cylinder.ResetNodes(kxFluidDomain, next);
    cylinder.NumberNodes(kxFluidDomain, next);
    return next;
}

std::vector<Row> Evaluate(KxCOMObject& component, const KxVector& x) {
    KxMatrix jacobian;
    KxVector residual;
    int iteration = 0;
    component.Evaluate(kxFluidDomain, x, &jacobian, residual, &iteration);
    std::vector<Row> rows;
    for (int r = 0; r < jacobian.GetRows() && static_cast<size_t>(r) < residual.size(); ++r) {
        Row row{residual[static_cast<size_t>(r)], {}};
        for (int c = 0; c < jacobian.GetColumns(); ++c) {
            // The matrix is stored row by row: with 4 columns, row 2, column 1 is element 9.
            const double coefficient = jacobian.GetData()[c + r * jacobian.GetColumns()];
            // Zeros are dropped and the columns come in ascending order, the form CompareRows
            // brings the expected gradient into.
            if (coefficient != 0.0) row.gradient.emplace_back(c, coefficient);
        }
        rows.push_back(row);
    }
    // The loop stops at the shorter of the two, so a differing count would go unnoticed. The extra
    // NAN row makes it show, as no expected value matches it.
    if (jacobian.GetRows() != static_cast<int>(residual.size())) rows.push_back(Row{NAN, {}});
    return rows;
}

// Returns an empty string when all rows agree, otherwise a text naming each difference.
std::string CompareRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
    constexpr double kTolerance = 1e-9;
    std::ostringstream out;
    if (actual.size() != expected.size())
        out << actual.size() << " rows, expected " << expected.size() << "; ";
    for (size_t r = 0; r < std::min(actual.size(), expected.size()); ++r) {
        const Row& a = actual[r];
        const Row& e = expected[r];
        // The tolerance is relative above 1 and absolute below: 2e-7 for an expected 200, 1e-9 for
        // 0.5. The negated comparison also reports a NAN, for which a plain "greater than" would
        // be false.
        if (!(std::fabs(a.value - e.value) <= kTolerance * std::max(1.0, std::fabs(e.value))))
            out << "row " << r << " value " << a.value << ", expected " << e.value << "; ";
        std::vector<std::pair<int, double>> wanted;
        for (const auto& entry : e.gradient)
            if (entry.second != 0.0) wanted.push_back(entry);
        // Expected entries may be listed in any order, but each node only once, since the actual
        // row holds one entry per column.
        std::sort(wanted.begin(), wanted.end());
        bool same = a.gradient.size() == wanted.size();
        for (size_t i = 0; same && i < wanted.size(); ++i)
            same = a.gradient[i].first == wanted[i].first &&
                   std::fabs(a.gradient[i].second - wanted[i].second) <= kTolerance;
        if (same) continue;
        out << "row " << r << " gradient";
        for (const auto& [node, coefficient] : a.gradient)
            out << " (" << node << ", " << coefficient << ")";
        out << ", expected";
        for (const auto& [node, coefficient] : wanted)
            out << " (" << node << ", " << coefficient << ")";
        out << "; ";
    }
    return out.str();
}

// The lambda captures copies, so the record can be written after the arguments are gone. The order
// of the fields has to match the reads in StoredState.
RecordWriter StateRecord(const CylinderState& state, int32_t cutAwayVersion) {
    return [state, cutAwayVersion](KxMemoryArchive& archive) {
        archive.WriteInt(state.version).WriteInt(state.cutAwayShown);
        if (state.cutAwayShown) {
            archive.WriteInt(cutAwayVersion).WriteInt(1).WriteInt(0).WriteInt(1);
            archive.WritePoint(POINT{-1, -1}).WritePoint(POINT{-1, -1}).WriteRect(RECT{20, 30, 420, 180});
            archive.WriteString("Cylinder 1");
        }
        archive.WriteDouble(state.heldRodEnd).WriteDouble(state.heldCapEnd).WriteInt(state.stopState);
        archive.WriteDouble(state.previous).WriteDouble(state.position);
    };
}

// Returns an empty string on success, the text the model threw, or "archive exception" when the
// archive raised one.
std::string LoadState(KxCylinderModel& model, const RecordWriter& record) {
    KxMemoryArchive archive(16);
    record(archive);
    archive.SetMode(KxMemoryArchive::loading);
    try {
        model.SerializeState(archive, false);
    } catch (const char* text) {
        return text;
    } catch (const pf::ArchiveException&) {
        return "archive exception";
    }
    return "";
}

std::optional<CylinderState> StoredState(KxCylinderModel& model) {
    KxMemoryArchive archive(16);
    model.SerializeState(archive, true);
    archive.SetMode(KxMemoryArchive::loading);
    CylinderState state;
    try {
        archive.ReadInt(state.version).ReadInt(state.cutAwayShown);
        // The cut-away block has to be skipped to reach the pressures behind it; its content is
        // not kept.
        if (state.cutAwayShown) KxCutView::SkipState(archive);
        archive.ReadDouble(state.heldRodEnd).ReadDouble(state.heldCapEnd).ReadInt(state.stopState);
        archive.ReadDouble(state.previous).ReadDouble(state.position);
    } catch (const pf::ArchiveException&) {
        return std::nullopt;
    }
    int32_t beyond = 0;
    try {
        // The record must end here, so the failing read is the good outcome; a further readable
        // integer makes the result empty, as a record that is too short does.
        archive.ReadInt(beyond);
    } catch (const pf::ArchiveException&) {
        return state;
    }
    return std::nullopt;
}

} // namespace cyltest
