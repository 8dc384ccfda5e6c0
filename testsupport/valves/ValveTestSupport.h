// What the valve tests share: a Qt application on the offscreen platform (the knobs' setting dialogs
// are widgets) with its folders kept private, a model inside a real module COM object, a line that
// stands at a valve port with node numbers, a flow sign and a line state the test sets, and the rows
// a model writes, read back one by one.
#pragma once

#include "framework/core/KxMatrix.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/equipment/KxEquipment.h"
#include "framework/equipment/KxTerminal.h"
#include "framework/module/tests/InProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace valvetest {

using comtest::InProcess;
using comtest::Make;

// The far side of a port: a hose end with a pressure node, a flow node and the flow sign at that
// end, answering the line state the test gives it (or, silent, not answering at all).
class TestLine : public KxEquipment {
public:
    TestLine();

    void GetTerminalNode(int kind, int terminal, int& node) override;
    void GetTerminalValue(int quantity, int terminal, double& value) override;
    void GetTerminalState(int domain, int& state, int terminal) override;
    void PropagateState(int domain, int& state, int terminal, int first) override {}
    void DrawGeometry(int) override {}

    int pressureNode = -1;
    int flowNode = -1;
    double sign = -1.0;
    int state = 1;
    bool silent = false;
    // Runs inside a state query before it answers; the answer is then whatever it left in state.
    std::function<void(int& state)> onState;
};

// Links a port of a model to the line, one way: the valve is the only one that asks.
void Link(KxTerminal& port, InProcess<TestLine>& line);

// A solution vector with these values.
KxVector Vec(const std::vector<double>& values);

// The record a shown cut-away view leaves in a valve's state record, at a placement of its own.
void WriteShownViewRecord(KxMemoryArchive& archive);

// The record a cut-away view whose window was closed leaves in a valve's state record, under the
// instance name "Valve 1".
void WriteViewRecord(KxMemoryArchive& archive);

// What a valve shows of itself: each part's tooltip by its pick name (1, 2, ...), the title over an
// instance name ("<title>\nV1"), the mount height at each part (index 0 the body), the footprint
// and a 24 x 24 catalogue picture.
struct Face {
    std::vector<std::string> partNames;
    std::string title;
    std::vector<double> mountHeights;
    RECT footprint;
};
void ExpectFace(KxCOMObject& component, KxEquipment& model, const Face& face);

// The command ids of the component's context menu, in order, 0 for a separator.
std::vector<UINT> ContextMenuIds(KxCOMObject& component);

// One equation: its residual and its non-zero coefficients by node.
struct Row {
    double residual;
    std::vector<std::pair<int, double>> coefficients;
};

// The rows a model appended, in order.
std::vector<Row> ReadRows(const KxMatrix& jacobian, const KxVector& residual);
// Empty when equal (within 1e-9), else what differs.
std::string CompareRows(const std::vector<Row>& actual, const std::vector<Row>& expected);

} // namespace valvetest
