#include "ExampleBenches.h"

#include "ExampleParts.h"

#include "contracts/KxInterfaces.h"
#include "testsupport/CircuitTestSupport.h"
#include "workbench/document/QuorDocFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

namespace examples {

namespace {

using circuittest::Path;

const KxPoint3D kUp(0.0, 0.0, 1.0, 0.0);
// Where the work bench's top stands above its own position.
constexpr double kTableTop = 792.5;

// The power unit on the floor behind and left of the work bench, both near enough to the default camera
// for the equipment on the bench's top to read, and seen whole from the front: far enough left that
// the bench's front corner stands clear of the unit's front, knob and switch. The camera looks at the
// top nearly edge on: rows across it hide one another, so what stands behind stands to one side. So do
// a hose's two ends: one straight behind the other, the view would look along the hose's arch and
// show it edge on, a thin upright needle.
constexpr double kUnitX = -1000.0;
constexpr double kUnitY = 4100.0;
constexpr double kTableX = 0.0;
constexpr double kTableY = 3500.0;
// Rows across the bench's top, from the front.
constexpr double kFrontRow = kTableY - 250.0;
constexpr double kBackRow = kTableY + 150.0;

std::string Describe(const KxCOMObject& component, int terminal) {
    return component.GetName() + " terminal " + std::to_string(terminal);
}

KxCOMObject NewestChild(KxCOMObject component) {
    KxCOMObject last;
    for (int i = 0;; ++i) {
        KxCOMObject child;
        component.GetChild(i, child);
        if (!child.GetUnknown()) return last;
        last = child;
    }
}

// The top-level component the component stands on, which the view's pick names first, with every
// ancestor's active part leading down to the component, as after a pick of it.
KxCOMObject LeadTo(KxCOMObject component) {
    for (;;) {
        KxCOMObject parent;
        component.GetParent(parent);
        if (!parent.GetUnknown()) return component;
        const int index = parent.GetChildIndex(component);
        if (index == -1) throw BuildError(component.GetName() + " is not among its parent's children");
        parent.SetActivePart(parent.GetPartCount() + index + 1);
        component = parent;
    }
}

} // namespace

KxCOMObject BenchBuilder::Take(const char* progId) {
    KxCOMObject component = m_document.CreateComponent(progId);
    if (!component.GetUnknown()) throw BuildError(std::string("no component of ") + progId);
    QuorDocSite& site = m_document.GetSite();
    component.SetUnits(site.GetUnits());
    component.SetLanguage(site.GetLanguageLetter());
    component.SetACNetwork(site.GetACNetwork());
    component.Notify(kxParentLink, KxCOMObject());
    if (!m_document.BeginPlacing(component)) throw BuildError(std::string("could not place ") + progId);
    m_document.AssignLabel(component);
    return component;
}

KxCOMObject BenchBuilder::StartLine(const KxCOMObject& from, int terminal) {
    KxCOMObject pressed = from;
    std::string action;
    pressed.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, static_cast<UINT>(terminal)}), action, 0);
    if (action != kxLinkCreated) throw BuildError("no line came out of " + Describe(from, terminal));
    KxCOMObject line = NewestChild(pressed);
    if (!line.GetUnknown()) throw BuildError("the line of " + Describe(from, terminal) + " is missing");
    m_document.SetOperationFlags(m_document.GetOperationFlags() | kOpLinkEndFollowing);
    m_document.SetSelectedComponent(LeadTo(line));
    m_document.UpdateCalculator();
    return line;
}

void BenchBuilder::Drop(const KxCOMObject& moving, const KxCOMObject& target, const KxUIntArray& path,
                        const KxPoint3D& hit) {
    KxCOMObject selected = m_document.GetSelection();
    KxCOMObject active;
    selected.GetActiveComponent(active);
    if (active != moving) throw BuildError(moving.GetName() + " is not what follows the mouse");
    KxCOMObject onto = target;
    if (onto.SnapToTerminal(selected, path, hit) != 1)
        throw BuildError(target.GetName() + " part " + path.ToText() + " does not take " + moving.GetName());
    std::string word;
    onto.AttachTo(active, hit, path, word);
    if (word != kxAttached && word != kxAttachedWire)
        throw BuildError(target.GetName() + " part " + path.ToText() + " refused " + moving.GetName());
    active.OnMoveEnd();
    m_document.PollLinkState(active);
    if ((m_document.GetOperationFlags() & kOpPlacing) || active == selected)
        m_document.RemoveTopLevelEntry(selected);
    else
        m_document.UpdateCalculator();
    m_document.SetSelectedComponent(KxCOMObject());
    m_document.SetOperationFlags(0);
}

KxCOMObject BenchBuilder::OnFloor(const char* progId, double x, double y) {
    KxCOMObject component = Take(progId);
    component.SetDirection(kUp);
    component.SetRotationOffset(0.0);
    component.OnMouseMove(0, POINT{0, 0}, KxPoint3D(x, y, 0.0, 1.0));
    int accepted = 0;
    component.AcceptsTerminalType(kxFloorType, accepted);
    if (!accepted) throw BuildError(std::string(progId) + " does not stand on the floor");
    m_document.SetSelectedComponent(KxCOMObject());
    m_document.SetOperationFlags(0);
    return component;
}

KxCOMObject BenchBuilder::OnTable(const KxCOMObject& table, const char* progId, double x, double y,
                                  int quarterTurns) {
    KxCOMObject component = Take(progId);
    for (int turn = 0; turn < quarterTurns; ++turn)
        component.Rotate(90.0f);
    KxPoint3D base;
    KxCOMObject(table).GetWorldPosition(base);
    Drop(component, table, Path({0, 0}), KxPoint3D(x, y, base.z + kTableTop, 1.0));
    return component;
}

KxCOMObject BenchBuilder::OnPart(const KxCOMObject& target, int part, const char* progId) {
    KxCOMObject component = Take(progId);
    KxPoint3D at;
    if (part == 0)
        KxCOMObject(target).GetWorldPosition(at);
    else
        KxCOMObject(target).GetTerminalWorldPosition(part, at);
    component.OnMouseMove(0, POINT{0, 0}, at);
    Drop(component, target, Path({0, static_cast<UINT>(part)}), at);
    return component;
}

KxCOMObject BenchBuilder::Hose(const KxCOMObject& from, int fromPort, const KxCOMObject& to, int toPort) {
    KxCOMObject hose = StartLine(from, fromPort);
    KxPoint3D end;
    KxCOMObject(to).GetTerminalWorldPosition(toPort, end);
    hose.OnMouseMove(0, POINT{0, 0}, end);
    Drop(hose, to, Path({0, static_cast<UINT>(toPort)}), end);
    return hose;
}

KxCOMObject BenchBuilder::Wire(const KxCOMObject& from, int fromJack, const KxCOMObject& to, int toJack) {
    // A wire's socket on the back of its plug 1 is its terminal 3, of its plug 2 its terminal 4.
    constexpr int kSocketOfPlug = 2;
    // A jack that holds a plug already takes the new one on the back of the top plug of its stack.
    KxCOMObject top = to;
    int part = toJack;
    for (;;) {
        top.SetActivePart(part);
        KxCOMObject plug;
        int plugNumber = 0, kind = 0;
        top.GetTerminalLink(plug, plugNumber, kind);
        top.SetActivePart(0);
        if (!plug.GetUnknown()) break;
        top = plug;
        part = plugNumber + kSocketOfPlug;
    }
    const int dropOn = top == to ? toJack : part - kSocketOfPlug;
    KxCOMObject wire = StartLine(from, fromJack);
    KxPoint3D end;
    top.GetTerminalWorldPosition(dropOn, end);
    wire.OnMouseMove(0, POINT{0, 0}, end);
    Drop(wire, top, Path({0, static_cast<UINT>(dropOn)}), end);
    return wire;
}

void BenchBuilder::SetKnob(const KxCOMObject& component, UINT knob, int percent) {
    std::string action;
    KxCOMObject(component).OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, knob}), action, 0);
    QLineEdit* edit = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && (edit = window->findChild<QLineEdit*>())) break;
    if (!edit) throw BuildError("no setting dialog came up for " + component.GetName());
    edit->setText(QString::number(percent));
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(edit, &leave);
    const bool taken = edit->text() == QString::number(percent) + "%";
    edit->window()->close();
    if (!taken) throw BuildError(component.GetName() + " did not take " + std::to_string(percent) + "%");
}

namespace {

// Power unit P -> gauge -> lever valve P, valve T -> unit R, valve A -> the cylinder's cap end, valve
// B -> its rod end.
void BuildLever(BenchBuilder& bench) {
    const KxCOMObject unit = bench.OnFloor("KxH414", kUnitX, kUnitY);
    const KxCOMObject table = bench.OnFloor("KxH411", kTableX, kTableY);
    const KxCOMObject gauge = bench.OnTable(table, "KxH453", -280.0, kFrontRow);
    const KxCOMObject valve = bench.OnTable(table, "KxH417", -30.0, kFrontRow);
    const KxCOMObject cylinder = bench.OnTable(table, "KxH444", 250.0, kBackRow);
    bench.Hose(unit, kUnitPressurePort, gauge, kGaugePort1);
    bench.Hose(gauge, kGaugePort2, valve, kLeverP);
    bench.Hose(valve, kLeverT, unit, kUnitReturnPort);
    bench.Hose(valve, kLeverA, cylinder, kCapEndPort);
    bench.Hose(valve, kLeverB, cylinder, kRodEndPort);
}

// The 3-position solenoid valve driving the cylinder; each solenoid fed from the supply's + through
// the NO button of its own station, its - jack back to the supply's -.
void BuildSolenoidPushbuttons(BenchBuilder& bench) {
    const KxCOMObject unit = bench.OnFloor("KxH414", kUnitX, kUnitY);
    const KxCOMObject table = bench.OnFloor("KxH411", kTableX, kTableY);
    const KxCOMObject supply = bench.OnTable(table, "KxH459", -300.0, kFrontRow);
    const KxCOMObject valve = bench.OnTable(table, "KxH429", -60.0, kFrontRow);
    const KxCOMObject extend = bench.OnTable(table, "KxH462", 230.0, kFrontRow);
    const KxCOMObject retract = bench.OnTable(table, "KxH462", 340.0, kFrontRow);
    const KxCOMObject cylinder = bench.OnTable(table, "KxH444", 150.0, kBackRow);
    bench.Hose(unit, kUnitPressurePort, valve, kThreePosP);
    bench.Hose(valve, kThreePosT, unit, kUnitReturnPort);
    bench.Hose(valve, kThreePosA, cylinder, kCapEndPort);
    bench.Hose(valve, kThreePosB, cylinder, kRodEndPort);
    bench.Wire(extend, kNoA, supply, kPlus);
    bench.Wire(extend, kNoB, valve, kSolenoid1Plus);
    bench.Wire(valve, kSolenoid1Minus, supply, kMinus);
    bench.Wire(retract, kNoA, supply, kPlus);
    bench.Wire(retract, kNoB, valve, kSolenoid2Plus);
    bench.Wire(valve, kSolenoid2Minus, supply, kMinus);
}

// The relay held in through its own first NO contact: supply + -> the station's NC button -> its NO
// button -> the coil -> supply -, the NO contact across the NO button; the upper lamp on the second
// NO contact shows the relay energised.
void BuildSelfHoldingRelay(BenchBuilder& bench) {
    const KxCOMObject table = bench.OnFloor("KxH411", kTableX, kTableY);
    const KxCOMObject supply = bench.OnTable(table, "KxH459", -300.0, kFrontRow);
    const KxCOMObject station = bench.OnTable(table, "KxH462", -100.0, kFrontRow);
    const KxCOMObject relay = bench.OnTable(table, "KxH468", 100.0, kFrontRow);
    const KxCOMObject lamps = bench.OnTable(table, "KxH474", 300.0, kFrontRow);
    bench.Wire(station, kNcA, supply, kPlus);
    bench.Wire(station, kNcB, station, kNoA);
    bench.Wire(station, kNoB, relay, kCoilPlus);
    bench.Wire(relay, kCoilMinus, supply, kMinus);
    bench.Wire(relay, kCommon1, station, kNoA);
    bench.Wire(relay, kNo1, relay, kCoilPlus);
    bench.Wire(relay, kCommon2, supply, kPlus);
    bench.Wire(relay, kNo2, lamps, kUpperA);
    bench.Wire(lamps, kUpperB, supply, kMinus);
}

// Where the 3.81-cm cylinder's cam stands along the bench with the rod in, from its origin, and where
// the limit switch assembly stands from the cam: the retracted cam at its left roller, in front of the
// cylinder, where its mounting zone lies over the cylinder's cam zone.
constexpr double kCamReference = 98.0;
constexpr double kRetractedCam = -45.0;
constexpr double kInFrontOfCylinder = 80.0;

// The single-solenoid valve driving the 3.81-cm cylinder; the assembly's left switch (made with the rod
// in) pulls the relay in, which holds itself through the right switch's NC contact and energises the
// solenoid; the right switch (made with the rod out) lets it drop out.
void BuildLimitSwitches(BenchBuilder& bench) {
    const KxCOMObject unit = bench.OnFloor("KxH414", kUnitX, kUnitY);
    const KxCOMObject table = bench.OnFloor("KxH411", kTableX, kTableY);
    const KxCOMObject supply = bench.OnTable(table, "KxH459", -300.0, kFrontRow);
    const KxCOMObject valve = bench.OnTable(table, "KxH432", -50.0, kFrontRow);
    const KxCOMObject relay = bench.OnTable(table, "KxH468", 300.0, kFrontRow);
    KxCOMObject cylinder = bench.OnTable(table, "KxH447", -150.0, kBackRow);
    KxPoint3D rodIn;
    cylinder.GetWorldPosition(rodIn);
    const KxCOMObject assembly =
        bench.OnTable(table, "KxH465", rodIn.x + kCamReference - kRetractedCam, rodIn.y - kInFrontOfCylinder);
    bench.Hose(unit, kUnitPressurePort, valve, kTwoPosP);
    bench.Hose(valve, kTwoPosT, unit, kUnitReturnPort);
    bench.Hose(valve, kTwoPosA, cylinder, kCapEndPort);
    bench.Hose(valve, kTwoPosB, cylinder, kRodEndPort);
    bench.Wire(supply, kPlus, assembly, kSwitchBCommon);
    bench.Wire(assembly, kSwitchBNc, assembly, kSwitchACommon);
    bench.Wire(assembly, kSwitchANo, relay, kCoilPlus);
    bench.Wire(relay, kCommon1, assembly, kSwitchBNc);
    bench.Wire(relay, kNo1, relay, kCoilPlus);
    bench.Wire(relay, kCoilMinus, supply, kMinus);
    bench.Wire(relay, kCommon2, supply, kPlus);
    bench.Wire(relay, kNo2, valve, kSolenoidPlus);
    bench.Wire(valve, kSolenoidMinus, supply, kMinus);
}

// The lever valve driving the motor through the flow control valve: valve A -> the flow control
// valve's inlet, its outlet -> the motor's B, the motor's A -> valve B; the tachometer on the flywheel.
void BuildMotorTachometer(BenchBuilder& bench) {
    const KxCOMObject unit = bench.OnFloor("KxH414", kUnitX, kUnitY);
    const KxCOMObject table = bench.OnFloor("KxH411", kTableX, kTableY);
    const KxCOMObject valve = bench.OnTable(table, "KxH417", -200.0, kFrontRow);
    const KxCOMObject needle = bench.OnTable(table, "KxH420", 100.0, kFrontRow);
    const KxCOMObject motor = bench.OnTable(table, "KxH450", 0.0, kBackRow);
    bench.OnPart(motor, 0, "KxTachometer");
    bench.Hose(unit, kUnitPressurePort, valve, kLeverP);
    bench.Hose(valve, kLeverT, unit, kUnitReturnPort);
    bench.Hose(valve, kLeverA, needle, kFlowInlet);
    bench.Hose(needle, kFlowOutlet, motor, kMotorB);
    bench.Hose(motor, kMotorA, valve, kLeverB);
    BenchBuilder::SetKnob(unit, kUnitKnob, kMeteringUnitKnob);
    BenchBuilder::SetKnob(needle, kFlowKnob, kMotorNeedle);
}

// The lever valve driving the 3.81-cm cylinder, the rod end's oil returning through the flow control
// valve from its inlet to its outlet: the needle meters the extension out; the retraction passes the
// check valve.
void BuildMeterOut(BenchBuilder& bench) {
    const KxCOMObject unit = bench.OnFloor("KxH414", kUnitX, kUnitY);
    const KxCOMObject table = bench.OnFloor("KxH411", kTableX, kTableY);
    const KxCOMObject gauge = bench.OnTable(table, "KxH453", -320.0, kFrontRow);
    const KxCOMObject valve = bench.OnTable(table, "KxH417", -100.0, kFrontRow);
    const KxCOMObject needle = bench.OnTable(table, "KxH420", 250.0, kFrontRow);
    const KxCOMObject cylinder = bench.OnTable(table, "KxH447", 0.0, kBackRow);
    bench.Hose(unit, kUnitPressurePort, gauge, kGaugePort1);
    bench.Hose(gauge, kGaugePort2, valve, kLeverP);
    bench.Hose(valve, kLeverT, unit, kUnitReturnPort);
    bench.Hose(valve, kLeverA, cylinder, kCapEndPort);
    bench.Hose(cylinder, kRodEndPort, needle, kFlowInlet);
    bench.Hose(needle, kFlowOutlet, valve, kLeverB);
    BenchBuilder::SetKnob(unit, kUnitKnob, kMeteringUnitKnob);
    BenchBuilder::SetKnob(needle, kFlowKnob, kMeterOutNeedle);
}

// The lever valve feeding two cylinders, the second through the sequence valve: valve A -> a 4-port
// manifold on the first cylinder's cap end, on to the sequence valve's P and a check valve's outlet;
// the sequence valve's S -> a manifold on the second cylinder's cap end, on to the check valve's inlet,
// which lets that cylinder's oil back round the sequence valve when it retracts; valve B -> a manifold
// on the first cylinder's rod end, on to the second's; valve T and the sequence valve's drain return
// through a gauge used as a junction.
void BuildSequence(BenchBuilder& bench) {
    const KxCOMObject unit = bench.OnFloor("KxH414", kUnitX, kUnitY);
    const KxCOMObject table = bench.OnFloor("KxH411", kTableX, kTableY);
    const KxCOMObject tank = bench.OnTable(table, "KxH453", -330.0, kFrontRow);
    const KxCOMObject valve = bench.OnTable(table, "KxH417", -110.0, kFrontRow);
    const KxCOMObject sequence = bench.OnTable(table, "KxH435", 110.0, kFrontRow);
    const KxCOMObject check = bench.OnTable(table, "KxH441", 320.0, kFrontRow);
    const KxCOMObject first = bench.OnTable(table, "KxH447", -250.0, kBackRow);
    // Far enough right that the first rod, fully out, stops short of its cap-end block.
    const KxCOMObject second = bench.OnTable(table, "KxH444", 180.0, kBackRow);
    const KxCOMObject firstCap = bench.OnPart(first, kCapEndPort, "KxH492");
    const KxCOMObject firstRod = bench.OnPart(first, kRodEndPort, "KxH492");
    const KxCOMObject secondCap = bench.OnPart(second, kCapEndPort, "KxH492");
    bench.Hose(unit, kUnitPressurePort, valve, kLeverP);
    bench.Hose(valve, kLeverT, tank, kGaugePort1);
    bench.Hose(sequence, kSequenceD, tank, kGaugePort2);
    bench.Hose(tank, kGaugePort3, unit, kUnitReturnPort);
    bench.Hose(valve, kLeverA, firstCap, kManifoldPort1);
    bench.Hose(firstCap, kManifoldPort2, sequence, kSequenceP);
    bench.Hose(firstCap, kManifoldPort3, check, kCheckOutlet);
    bench.Hose(sequence, kSequenceS, secondCap, kManifoldPort1);
    bench.Hose(secondCap, kManifoldPort2, check, kCheckInlet);
    bench.Hose(valve, kLeverB, firstRod, kManifoldPort1);
    bench.Hose(firstRod, kManifoldPort2, second, kRodEndPort);
    BenchBuilder::SetKnob(sequence, kSequenceKnob, kSequenceSetting);
}

} // namespace

const std::vector<Example>& Examples() {
    static const std::vector<Example> examples{
        {"lever-valve-cylinder.qrf",
         {"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH453.so", "KxH417.so", "KxH444.so"},
         BuildLever},
        {"solenoid-valve-pushbuttons.qrf",
         {"KxH414.so", "KxH495Hose.so", "KxWireMini.so", "KxH411.so", "KxH429.so", "KxH444.so", "KxH459.so",
          "KxH462.so"},
         BuildSolenoidPushbuttons},
        {"self-holding-relay.qrf",
         {"KxWireMini.so", "KxH411.so", "KxH459.so", "KxH462.so", "KxH468.so", "KxH474.so"},
         BuildSelfHoldingRelay},
        {"limit-switch-reciprocation.qrf",
         {"KxH414.so", "KxH495Hose.so", "KxWireMini.so", "KxH411.so", "KxH432.so", "KxH447.so", "KxH459.so",
          "KxH465.so", "KxH468.so"},
         BuildLimitSwitches},
        {"motor-tachometer.qrf",
         {"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH417.so", "KxH420.so", "KxH450.so",
          "KxTachometer.so"},
         BuildMotorTachometer},
        {"meter-out-flow-control.qrf",
         {"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH453.so", "KxH417.so", "KxH420.so", "KxH447.so"},
         BuildMeterOut},
        {"sequence-valve.qrf",
         {"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH453.so", "KxH417.so", "KxH435.so", "KxH441.so",
          "KxH444.so", "KxH447.so", "KxH492.so"},
         BuildSequence},
    };
    return examples;
}

const Example& ExampleNamed(const std::string& file) {
    for (const Example& example : Examples())
        if (file == example.file) return example;
    throw BuildError("no example " + file);
}

void RegisterModules(const std::vector<const char*>& modules) {
    for (const char* module : modules)
        if (circuittest::Register(module) != 0) throw BuildError(std::string("could not register ") + module);
}

void MakeExample(const Example& example, const std::filesystem::path& file) {
    RegisterModules(example.modules);
    ExampleSite site;
    QuorDoc document(site);
    document.OnNewDocument();
    try {
        BenchBuilder bench(document);
        example.build(bench);
    } catch (...) {
        document.DeleteContents();
        throw;
    }
    const bool saved = QuorDocFile(document).Save(file.string());
    document.DeleteContents();
    if (!saved)
        throw BuildError(file.string() + ": " + (site.errors.empty() ? "not saved" : site.errors.back()));
}

} // namespace examples
