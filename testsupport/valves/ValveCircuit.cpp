/*
 * Creates components, joins them with hoses, runs them under the calculator and reads or alters
 * their state. The components live in one list, which Start hands to the calculator and TearDown
 * deletes. The power unit must be added before SwitchUnitOn or Start, since both go through the
 * pointer that Add remembers. Solved values come from the last solution the probe holds; knobs and
 * levers are set by rewriting a state snapshot or by typing into a dialog.
 */
#include "ValveCircuit.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/core/KxUIntArray.h"
#include "framework/equipment/KxEquipment.h"
#include "platform/taskmem.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include <cmath>
#include <cstring>
#include <limits>

namespace valvetest {

namespace {

using circuittest::BinFile;
using circuittest::Path;

} // namespace

void ValveCircuit::SetUp() {
    for (const char* module : {"KxH414.so", "KxH495Hose.so"})
        ASSERT_EQ(Register(module), 0) << module;
}

void ValveCircuit::TearDown() {
    // The calculator was handed plain pointers to the components, so it has to stop before they
    // are deleted.
    m_run.Stop();
    circuittest::DeleteComponents(m_components);
}

KxCOMObject& ValveCircuit::Add(const char* progId) {
    KxCOMObject& component = circuittest::AddComponent(m_components, progId);
    if (std::string(progId) == "KxH414") m_unit = &component;
    return component;
}

void ValveCircuit::Hose(KxCOMObject& from, int fromPort, KxCOMObject& to, int toPort) {
    circuittest::Hose(from, fromPort, to, toPort);
}

KxCOMObject& ValveCircuit::NeedleLoop(KxCOMObject& component, int in, int out, double unitKnobPercent) {
    constexpr int kNeedleOutlet = 1;
    constexpr int kNeedleInlet = 2;
    // The percent a new unit's relief knob stands at, 700 psi, as its record holds it.
    constexpr double kNewUnitKnob = static_cast<double>(71.428574f);
    KxCOMObject& unit = Add("KxH414");
    KxCOMObject& needle = Add("KxH420");
    Hose(unit, kUnitPressure, needle, kNeedleInlet);
    Hose(needle, kNeedleOutlet, component, in);
    Hose(component, out, unit, kUnitReturn);
    // SetStateValue compares exactly, so the constant is a float widened to double; the double
    // 71.428574 would not match.
    SetStateValue(unit, kNewUnitKnob, unitKnobPercent);
    return needle;
}

void ValveCircuit::SwitchUnitOn() {
    std::string action;
    m_unit->OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, kPowerSwitch}), action, 0);
}

void ValveCircuit::Start() {
    std::vector<IUnknown*> list;
    for (KxCOMObject& component : m_components)
        list.push_back(component.GetUnknown());
    list.push_back(&m_probe);
    m_run.Start(list);
    m_unit->SetModified(kxFluidDomain, kxRebuild);
}

double ValveCircuit::Solved(KxCOMObject& component, int terminal, int kind) {
    const std::optional<KxVector> x = m_probe.Last();
    int node = -1;
    component.GetTerminalNode(kind, terminal, node);
    // NaN fails every ordered comparison, so a wait for a pressure above some limit cannot end
    // before there is a solved value.
    if (!x || node < 0 || static_cast<size_t>(node) >= x->size())
        return std::numeric_limits<double>::quiet_NaN();
    return (*x)[static_cast<size_t>(node)];
}

double ValveCircuit::FlowOut(KxCOMObject& component, int terminal) {
    return Quantity(component, 2, terminal) * Solved(component, terminal, 1);
}

double ValveCircuit::Quantity(KxCOMObject& component, int quantity, int terminal) {
    double value = 0.0;
    component.GetTerminalValue(quantity, terminal, value);
    return value;
}

// The edit works on a copy: when it answers false, the assertion returns before RestoreState and
// the component keeps its state.
void ValveCircuit::EditState(KxCOMObject& component,
                             const std::function<bool(BYTE* state, size_t size)>& edit) {
    BYTE* saved = nullptr;
    ASSERT_EQ(component.SaveState(kxSnapshotStateAndPlacement, &saved), S_OK);
    int32_t header[4];
    std::memcpy(header, saved, sizeof header);
    // header[2] counts the data bytes after the header: at 120, the copy is the header plus 120
    // bytes.
    std::vector<BYTE> bytes(saved, saved + KxMemoryArchive::kHeaderSize + header[2]);
    CoTaskMemFree(saved);
    ASSERT_TRUE(
        edit(bytes.data() + KxMemoryArchive::kHeaderSize, bytes.size() - KxMemoryArchive::kHeaderSize));
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    const int32_t capacity = static_cast<int32_t>(bytes.size()) - KxMemoryArchive::kHeaderSize;
    // The first header field is set to the data bytes this block has room for, 120 in that
    // example.
    std::memcpy(block, &capacity, sizeof capacity);
    IComponent2* restorer = nullptr;
    component.GetUnknown()->QueryInterface(IID_IComponent2, reinterpret_cast<void**>(&restorer));
    ASSERT_NE(restorer, nullptr);
    EXPECT_EQ(restorer->RestoreState(kxSnapshotStateAndPlacement, block), S_OK);
    restorer->Release();
    CoTaskMemFree(block);
}

void ValveCircuit::SetStateValue(KxCOMObject& component, double from, double to) {
    EditState(component, [&](BYTE* state, size_t size) {
        // Steps by single bytes because a double in the record need not be aligned. Adding on the
        // left keeps a record shorter than a double from wrapping the unsigned size; with 20 bytes
        // the last start is 12.
        for (size_t at = 0; at + sizeof(double) <= size; ++at) {
            double value = 0.0;
            std::memcpy(&value, state + at, sizeof value);
            if (value != from) continue;
            std::memcpy(state + at, &to, sizeof to);
            return true;
        }
        return false;
    });
}

void ValveCircuit::TypeKnobPercent(KxCOMObject& component, UINT knobPart, int percent) {
    std::string action;
    component.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, knobPart}), action, 0);
    QLineEdit* edit = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && (edit = window->findChild<QLineEdit*>())) break;
    ASSERT_NE(edit, nullptr) << "no setting dialog came up";
    edit->setText(QString::number(percent));
    QFocusEvent leave(QEvent::FocusOut);
    // sendEvent delivers before it returns, so the next check already sees the applied text, such
    // as 40% for 40.
    QCoreApplication::sendEvent(edit, &leave);
    EXPECT_EQ(edit->text(), QString::number(percent) + "%");
    edit->window()->close();
}

void ValveCircuit::SetLeverPosition(KxCOMObject& lever, double position) {
    constexpr size_t kPositionAt = 2 * sizeof(int32_t);
    EditState(lever, [&](BYTE* state, size_t size) {
        // The position takes bytes 8 to 15, so the record needs at least 16.
        if (size < kPositionAt + sizeof position) return false;
        std::memcpy(state + kPositionAt, &position, sizeof position);
        return true;
    });
}

} // namespace valvetest
