// What the cylinder tests share: the cylinder and its partners inside module COM objects, so that
// every call between them goes through the interfaces; partners whose nodes, states and values the
// tests set; the rebuild sequence of the fluid worker; the state record as bytes; and the bore
// constants as the tests know them.
#pragma once

#include "KxCylinderModel.h"
#include "KxShaft.h"

#include "framework/core/KxMatrix.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/module/tests/InProcess.h"
#include "framework/parts/KxTerminalHyd.h"
#include "framework/parts/KxTerminalMec.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cyltest {

// The constants of one bore as the tests know them.
struct Bore {
    const char* name;
    const KxCylinderData& data;
    double capArea;
    double areaRatio;
    double extendSlow, extendFastOffset;
    double retractSlow, retractFastOffset;
    double RodEndArea() const { return capArea - 2.0106192982974678; }
};

extern const Bore kH447;
extern const Bore kH444;
inline constexpr double kExtendFast = 43.61;
inline constexpr double kRetractFast = 38.06;
inline constexpr double kStroke = 101.6;

using comtest::InProcess;
using comtest::Make;

inline InProcess<KxCylinderModel> MakeCylinder(const Bore& bore) {
    return Make<KxCylinderModel>(nullptr, 1, bore.data);
}

// A hydraulic port whose nodes and sign the test sets.
class TestPort : public KxTerminalHyd {
public:
    using KxTerminalHyd::KxTerminalHyd;
    int GetConnectorType() const override { return 6; }
    int GetTerminalType() const override { return 6; }
    void DrawGeometry(int) override {}
};

// A line end at a cylinder port: its numbers are fixed, it answers the state beyond it, and it
// records the states pushed into it.
class FakeLine : public KxEquipment {
public:
    FakeLine();
    void GetTerminalState(int domain, int& state, int terminal) override { state = beyond; }
    void PropagateState(int domain, int& state, int terminal, int first) override;
    TestPort& End() { return m_end; }

    // Counted as a change of a line's state, as equipment counts one.
    KxLineStateInput<int> beyond = 0;
    std::vector<int> received;

private:
    TestPort m_end;
};

// A coupling of the given type that offers a spring rate (6) and a force (0) to a rod.
class TestCoupling : public KxTerminalMec {
public:
    TestCoupling(KxGraphicObject* owner, int type) : KxTerminalMec(owner), m_type(type) {}
    int GetConnectorType() const override { return m_type; }
    int GetTerminalType() const override { return m_type; }
    void DrawGeometry(int) override {}

private:
    int m_type;
};

// What a rod is mounted on: the load device ("KxH486") or any other carrier.
class FakeCarrier : public KxEquipment {
public:
    FakeCarrier(const char* name, int couplingType);
    TestCoupling& Coupling() { return m_coupling; }
    std::vector<std::pair<int, std::string>> notified;
    void Notify(int code, KxCOMObject& other) override;

private:
    TestCoupling m_coupling;
};

// A sensor at the cam zone or a magnet slot: it answers the switching point ahead of the rod in the
// direction preset in the value, and remembers the presets. It accepts one terminal type.
class FakeSensor : public KxEquipment {
public:
    FakeSensor();
    void GetTerminalValue(int quantity, int terminal, double& value) override;
    int AcceptsTerminalType(int type) override { return type == accepted ? 1 : 0; }
    void Notify(int code, KxCOMObject& other) override;

    double extendingAt = 999.0;
    double retractingAt = -999.0;
    int accepted = 19;
    std::vector<double> presets;
    std::vector<int> notified;

private:
    TestPort m_end;
};

// Links terminal number a of one component and terminal number b of another, both ways.
void Link(KxEquipment& one, const KxCOMObject& oneComponent, int a, KxEquipment& other,
          const KxCOMObject& otherComponent, int b);

// The fluid worker's renumbering of the cylinder alone, its nodes counted from first; the number of
// variables after it.
int Rebuild(KxCOMObject& cylinder, int first);

// One appended equation: its residual and the non-zero entries of its gradient.
struct Row {
    double value;
    std::vector<std::pair<int, double>> gradient;
};
std::vector<Row> Evaluate(KxCOMObject& component, const KxVector& x);
// Where a row differs from the expected one; empty when they agree.
std::string CompareRows(const std::vector<Row>& actual, const std::vector<Row>& expected);

// The module state as the model writes it: version, cut-away flag, held pressures, stop state,
// previous and current position.
struct CylinderState {
    int32_t version = 2;
    int32_t cutAwayShown = 0;
    double heldRodEnd = 0.0;
    double heldCapEnd = 0.0;
    int32_t stopState = 2;
    double previous = 0.0;
    double position = 0.0;
};
using RecordWriter = std::function<void(KxMemoryArchive&)>;
// The record of a state; with the cut-away flag set, a cut-away window record of that version
// follows the flag.
RecordWriter StateRecord(const CylinderState& state, int32_t cutAwayVersion = 1);
// Loads a record into the model; the text of what it threw, empty when it loaded.
std::string LoadState(KxCylinderModel& model, const RecordWriter& record);
// What the model stores, and whether the record held exactly that.
std::optional<CylinderState> StoredState(KxCylinderModel& model);

} // namespace cyltest
