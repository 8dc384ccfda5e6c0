// The power unit's controls and attachment as the workbench meets them: the switch under the mouse,
// the state record in undo snapshots, the relief knob's archive record (the valve knobs' shared suite),
// the lifting attachment's geometry, mounting heights and texts.
#include "KxH414Ids.h"
#include "KxP8206.h"
#include "KxReliefValveH414.h"
#include "KxSwitch0.h"
#include "PowerUnitTestSupport.h"

#include "framework/core/KxMemoryArchive.h"
#include "platform/exceptions.h"
#include "testsupport/valves/ValveKnobRecordTest.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <limits>

namespace powertest {
namespace {

// Repeats the private constant in KxSwitch0.cpp; the two must change together.
constexpr double kTilt = 0.7071;
// An arbitrary first path element: the part's number comes second.
constexpr UINT kDocumentIndex = 7;

// Builds the path that mouse and tooltip calls take. GetMountHeight, by contrast, takes paths that
// begin with the terminal's number.
KxUIntArray PartPath(UINT part) {
    KxUIntArray path;
    path.push_back(kDocumentIndex);
    path.push_back(part);
    return path;
}

// Every test gets its own fixture and so a fresh unit: switched off, with the knob at its initial
// percentage.
class PowerUnitControls : public ::testing::Test {
protected:
    KxSwitch0& Switch() { return m_unit.model->GetPowerSwitch(); }
    // GetValue returns a fraction while SetValue takes a percentage, hence the factor.
    double KnobPercent() { return m_unit.model->GetReliefKnob().GetValue(0) * 100.0; }
    // A press as the 3-D view sends it; the view sends no release for a consumed answer.
    std::string Click(UINT part) {
        // A marker that the unit must overwrite: an empty answer then proves that the click was
        // consumed, not ignored.
        std::string action = "unanswered";
        m_unit.component.OnButtonDown2(0, POINT{10, 10}, KxPoint3D(), PartPath(part), action, 0);
        return action;
    }

    InProcess<KxH414> m_unit = MakeUnit();
};

// Three clicks show that the switch goes back off and on again, not just on once.
TEST_F(PowerUnitControls, OneClickOnTheSwitchTogglesLeverAndLampAndAsksForANewSolve) {
    struct Step {
        int state;
        double leverY;
        int lamp;
    };
    // 61 and 52 are the lamp's on and off colours in KxSwitch0.cpp.
    const Step steps[] = {{1, kTilt, 61}, {0, -kTilt, 52}, {1, kTilt, 61}};
    ScriptedCalculator calc({m_unit.component});
    calc.Rebuild();
    for (const Step& step : steps) {
        EXPECT_EQ(Click(4), "") << step.state;
        EXPECT_EQ(Switch().GetState(), step.state);
        const KxPoint3D lever = Switch().GetLever().GetDirection();
        EXPECT_DOUBLE_EQ(lever.y, step.leverY);
        EXPECT_DOUBLE_EQ(lever.z, kTilt);
        // The lamp is made of a body and a dome, and both have to change colour.
        EXPECT_EQ(Switch().GetLamp().GetBody().GetColor().GetIndex(), step.lamp);
        EXPECT_EQ(Switch().GetLamp().GetDome().GetColor().GetIndex(), step.lamp);
        calc.Integrate();
        // Only the bit that asks for a new solve is checked; other bits may be set as well.
        EXPECT_EQ(calc.flags & 2, 2) << step.state;
    }
}

// A click on the knob opens its setting dialog; a percentage typed there is the new setting, which
// the next integration picks up.
TEST_F(PowerUnitControls, TheKnobsDialogSetsTheReliefPressure) {
    Click(5);
    KxGenericAdjustKnobDlg& dialog = *m_unit.model->GetReliefKnob().GetDialog();
    ASSERT_TRUE(dialog.IsWindow());
    EXPECT_TRUE(dialog.isVisible());
    QLineEdit* edit = dialog.GetRow(0)->m_edit;
    ASSERT_TRUE(edit);
    // The field shows whole percent: the initial 71.428574 reads as 71%.
    EXPECT_EQ(edit->text().toStdString(), "71%");
    edit->setText("50");
    // The test calls the handler itself, so it does not depend on which signal the edit field
    // sends.
    dialog.OnEditChanged(0);
    // 200 + 700 * 0.5 = 550. The setting follows the knob at once, before any integration; the
    // last setting is checked after one.
    EXPECT_DOUBLE_EQ(m_unit.model->GetReliefSetting(), 550.0);
    ScriptedCalculator calc({m_unit.component});
    calc.Integrate();
    EXPECT_EQ(calc.flags & 2, 2);
    EXPECT_DOUBLE_EQ(m_unit.model->GetLastSetting(), 550.0);
}

TEST_F(PowerUnitControls, TheStateRecordRoundTripsThroughAnUndoSnapshot) {
    Click(4);
    // 40 percent is 200 + 700 * 0.4 = 480 psi, far from the initial 700.
    m_unit.model->GetReliefKnob().SetValue(40.0, 0);
    ScriptedCalculator calc({m_unit.component});
    // Integrating takes the 480 psi into the last setting before the snapshot is made. The copy
    // never integrates, so the 480 found there can only come from the record.
    calc.Integrate();
    const std::vector<BYTE> snapshot = SaveState(m_unit.component);
    ASSERT_FALSE(snapshot.empty());

    // A fresh unit differs from the snapshot in switch, lamp and knob, so each match below shows a
    // restored value.
    InProcess<KxH414> copy = MakeUnit();
    ASSERT_EQ(RestoreState(copy.component, snapshot), S_OK);
    KxSwitch0& restored = copy.model->GetPowerSwitch();
    EXPECT_EQ(restored.GetState(), 1);
    EXPECT_DOUBLE_EQ(restored.GetLever().GetDirection().y, kTilt);
    EXPECT_EQ(restored.GetLamp().GetBody().GetColor().GetIndex(), 61);
    EXPECT_DOUBLE_EQ(copy.model->GetReliefKnob().GetValue(0), 0.4);
    EXPECT_DOUBLE_EQ(copy.model->GetLastSetting(), 480.0);
    EXPECT_EQ(copy.model->GetLift(), 0.0);
}

// A state record written field by field.
struct Record {
    // The defaults make a readable record, so a case that sets one field tests that field alone.
    int32_t version = 1;
    int32_t switchVersion = 1;
    // On, unlike a fresh unit, so a record applied only in part would show at the switch.
    int32_t switchState = 1;
    // 1 means that a window's own record follows; with 0 the lift comes next.
    int32_t windowFlag = 0;
    double lift = 0.0;
    // The pressure that belongs to a knob at 40 percent.
    double lastSetting = 480.0;
    // Cut after the switch record.
    bool truncated = false;
};

// Writes the fields in the order in which the unit's SerializeState reads them: version, knob,
// switch, window, lift, last setting. A change to that order or to a field's type has to be made
// here too.
void Write(KxMemoryArchive& archive, const Record& r, KxReliefValveH414& knobAt40) {
    archive.WriteInt(r.version);
    // The knob writes its own record, so its format is not repeated here; true means saving.
    knobAt40.SerializeState(archive, true);
    archive.WriteInt(r.switchVersion).WriteInt(r.switchState);
    // The reader then runs out of data after it has already met a valid knob and switch.
    if (r.truncated) return;
    archive.WriteInt(r.windowFlag);
    if (r.windowFlag == 1) {
        // A newer unit's open cut-away window: version, shown, placement, title name.
        archive.WriteInt(1).WriteInt(1).WriteInt(0).WriteInt(5);
        archive.WritePoint(POINT{-1, -1}).WritePoint(POINT{-1, -1}).WriteRect(RECT{10, 20, 400, 350});
        archive.WriteString("H414-1");
    }
    archive.WriteDouble(r.lift).WriteDouble(r.lastSetting);
}

// The faults lie at different depths of the record, several behind a valid knob and switch. The
// unit passes only if it holds back what it has read until the whole record has proved good.
TEST_F(PowerUnitControls, AStateRecordThatCannotBeReadChangesNothing) {
    InProcess<KxH414> source = MakeUnit();
    source.model->GetReliefKnob().SetValue(40.0, 0);
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // 199 lies just below the lowest setting, 200. The NaN cases matter because every ordered
    // comparison with NaN is false, so a check written as "too small or too large" would let it
    // through.
    const Record records[] = {
        {.version = 2},
        {.switchVersion = 2},
        {.truncated = true},
        // Values no unit holds: a lift beyond a kilometre, a setting outside the knob's 200..900 psi.
        {.lift = kNaN},
        {.lift = -kInfinity},
        {.lift = 1e300},
        {.lastSetting = kNaN},
        {.lastSetting = kInfinity},
        {.lastSetting = 199.0},
        {.lastSetting = 1e12},
    };
    for (const Record& record : records) {
        KxMemoryArchive archive(16);
        Write(archive, record, source.model->GetReliefKnob());
        archive.SetMode(KxMemoryArchive::loading);
        // Any exception will do; the test does not fix its type.
        EXPECT_ANY_THROW(m_unit.model->SerializeState(archive, false))
            << record.version << " lift " << record.lift << " setting " << record.lastSetting;
        // The same unit meets all the records, so anything one of them left behind would also fail
        // the later rounds.
        EXPECT_EQ(Switch().GetState(), 0);
        EXPECT_EQ(Switch().GetLamp().GetBody().GetColor().GetIndex(), 52);
        EXPECT_NEAR(KnobPercent(), KxReliefValveH414::initialPercent, 1e-9);
        // The tolerance covers the float percentage: 200 + 700 * 0.71428574 is about 700.00002.
        EXPECT_NEAR(m_unit.model->GetLastSetting(), 700.0, 1e-4);
        EXPECT_EQ(m_unit.model->GetLift(), 0.0);
    }
}

TEST_F(PowerUnitControls, ARecordWithACutawayWindowMakesTheView) {
    InProcess<KxH414> source = MakeUnit();
    source.model->GetReliefKnob().SetValue(40.0, 0);
    KxMemoryArchive archive(16);
    // 612 differs on purpose from the 480 psi of a knob at 40 percent, so the check below shows
    // that the last setting is read from the record and not worked out from the knob.
    Write(archive, Record{.windowFlag = 1, .lastSetting = 612.0}, source.model->GetReliefKnob());
    archive.SetMode(KxMemoryArchive::loading);
    m_unit.model->SerializeState(archive, false);
    EXPECT_EQ(Switch().GetState(), 1);
    EXPECT_DOUBLE_EQ(KnobPercent(), 40.0);
    EXPECT_DOUBLE_EQ(m_unit.model->GetLastSetting(), 612.0);
    EXPECT_NE(m_unit.model->GetCutAway().Get<KxCutView>(), nullptr);
}

// A stored lift lays the body out at once: the lifting frame stays on the bench.
TEST_F(PowerUnitControls, AStoredLiftRaisesTheBodyAndTheMountingHeightOfThePorts) {
    // Taken before loading, as the frame must not move with the body.
    const KxPoint3D frameBefore = m_unit.model->GetPiece(KxH414::liftingFrame).GetPosition();
    KxMemoryArchive archive(16);
    // The unit's own knob supplies the knob record, so loading leaves the knob where it was.
    Write(archive, Record{.lift = 50.0}, m_unit.model->GetReliefKnob());
    archive.SetMode(KxMemoryArchive::loading);
    m_unit.model->SerializeState(archive, false);
    EXPECT_EQ(m_unit.model->GetLift(), 50.0);
    // No integration has run: loading alone must move the pieces. Both heights contain the lift of
    // 50.
    EXPECT_DOUBLE_EQ(m_unit.model->GetPiece(KxH414::p8115First).GetPosition().z, 157.5);
    EXPECT_DOUBLE_EQ(m_unit.model->GetPiece(KxH414::p8192).GetPosition().z, 160.0);
    EXPECT_DOUBLE_EQ(m_unit.model->GetPiece(KxH414::liftingFrame).GetPosition().z, frameBefore.z);
    KxUIntArray port;
    port.push_back(1);
    // The port's height of 720 at rest plus the lift of 50.
    EXPECT_EQ(m_unit.model->GetMountHeight(port), 770.0);
}

TEST_F(PowerUnitControls, MountingHeightsByPath) {
    // Only the first element counts, as {2, 9} shows. The ports 1 and 2 lie at 720 and the lifting
    // attachment 3 at 760; an empty path and numbers that are no terminal give 0.
    const std::pair<std::vector<UINT>, double> cases[] = {
        {{}, 0.0}, {{1}, 720.0}, {{2, 9}, 720.0}, {{3}, 760.0}, {{4}, 0.0}, {{0}, 0.0},
    };
    for (const auto& [elements, height] : cases) {
        KxUIntArray path;
        path.assign(elements.begin(), elements.end());
        EXPECT_EQ(m_unit.model->GetMountHeight(path), height) << elements.size();
    }
}

TEST_F(PowerUnitControls, OnlyTerminalType7IsAccepted) {
    for (int type : {0, 1, 4, 5, 6, 7, 8}) {
        // Neither valid answer is -1, so a refusal has to be written as 0 and not merely left out.
        int accepted = -1;
        m_unit.component.AcceptsTerminalType(type, accepted);
        EXPECT_EQ(accepted, type == 7 ? 1 : 0) << type;
    }
}

TEST_F(PowerUnitControls, TheLiftingAttachmentLinksTwoHundredTenUnitsOutAndHangsTheUnitsLoad) {
    // Without an owner the attachment stands at the origin facing +z, so the link point is simply
    // linkDistance up the z axis.
    KxP8206 attachment(nullptr, 1);
    EXPECT_DOUBLE_EQ(attachment.GetLinkPosition().z, 210.0);
    EXPECT_DOUBLE_EQ(attachment.GetLinkPosition().x, 0.0);
    EXPECT_DOUBLE_EQ(attachment.GetLinkDirection().z, -1.0);
    // Terminal type and connector type differ here: GetTerminalType is overridden with the lifting
    // coupling, while the connector type stays the rod coupling inherited from KxTerminalMecF.
    EXPECT_EQ(attachment.GetTerminalType(), 5);
    EXPECT_EQ(attachment.GetConnectorType(), 4);
    // KxTerminalMecF adds type 6; 0 and 4 are answered by its base class.
    for (int type : {0, 4, 6})
        EXPECT_TRUE(attachment.IsOfType(type)) << type;
    EXPECT_FALSE(attachment.IsOfType(1));

    double load = 0.0;
    m_unit.component.GetTerminalValue(kxLoadValue, 3, load);
    EXPECT_EQ(load, KxH414::hangingLoad);
    // On a unit turned a quarter turn about its axis the point turns with it.
    m_unit.model->SetPositionXYZ(100.0, 50.0, 0.0);
    m_unit.model->Rotate(90.0f);
    KxPoint3D point;
    m_unit.component.GetTerminalWorldPosition(3, point);
    // The attachment stands off the unit's axis, so the turn shows: the offset from the unit's
    // position (100, 50) is -14.5 in x and 12 in y. Had the point ignored the turn, these two
    // would fail.
    EXPECT_NEAR(point.x, 100.0 - 14.5, 1e-9);
    EXPECT_NEAR(point.y, 50.0 + 12.0, 1e-9);
    // The turn is about the vertical, so the height stays: the attachment's 735.25 plus the link
    // distance of 210.
    EXPECT_NEAR(point.z, 735.25 + 210.0, 1e-9);
    KxPoint3D direction;
    m_unit.component.GetTerminalWorldDirection(3, direction);
    // The rod points down at the unit, and a turn about the vertical does not change that.
    EXPECT_NEAR(direction.z, -1.0, 1e-12);
}

TEST_F(PowerUnitControls, PartsAndTerminalsCarryTheirNames) {
    const std::pair<UINT, const char*> parts[] = {{4, "Power Switch"},
                                                  {5, "Safety Relief Valve"},
                                                  {1, "Return (R) Line Port"},
                                                  {2, "Pressure (P) Line Port"},
                                                  {3, "Power Unit Lifting Attachment"}};
    for (const auto& [part, name] : parts) {
        std::string text;
        m_unit.component.GetToolTipText(PartPath(part), text);
        EXPECT_EQ(text, name) << part;
    }
    std::string name;
    m_unit.component.GetComponentName(name);
    // The component's name is its type, not the name that SetName gives to a single unit.
    EXPECT_EQ(name, "KxH414");
    m_unit.component.SetName("H414-2");
    // SetName has to reach the knob's dialog too.
    EXPECT_EQ(m_unit.model->GetReliefKnob().GetDialog()->GetName(), "H414-2");
}

TEST_F(PowerUnitControls, MenusAndCloseUpView) {
    std::unique_ptr<pf::Menu> menu;
    m_unit.component.GetMenu(kxContextMenu, menu);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 1u);
    std::vector<UINT> commands;
    for (const pf::MenuItem& item : menu->items.front().items)
        commands.push_back(item.id);
    // The 0 is the separator, which has no command id.
    EXPECT_EQ(commands, (std::vector<UINT>{ID_DELETE, ID_ROTATE, 0, ID_CLOSE_UP_VIEW, ID_CUTAWAY_VIEW}));
    int base = 0;
    m_unit.component.GetCommandBase(base);
    EXPECT_EQ(base, ID_POWER_UNIT);

    KxPoint3D eye;
    KxPoint3D target;
    int param1 = 0;
    int param2 = 0;
    m_unit.component.GetCloseUpView(eye, target, param1, param2);
    EXPECT_DOUBLE_EQ(target.z, 450.0);
    // In front of the panel, which faces -y, and above it.
    EXPECT_NEAR(eye.x, 0.0, 1e-9);
    // The eye stands about 900 from the target along (0, -0.91, 0.42), which has a length of
    // nearly 1. That puts it at y -819 and z 450 + 378 = 828.
    EXPECT_NEAR(eye.y, -0.91 * 900.0, 1e-9);
    EXPECT_NEAR(eye.z, 450.0 + 0.42 * 900.0, 1e-9);
    EXPECT_EQ(param1, 250);
    EXPECT_EQ(param2, 250);
}

} // namespace
} // namespace powertest

namespace valveknobtest {

// Runs the shared record tests on this knob. The macro looks up the suite by its plain name, so it
// stands in the suite's namespace; the prefix tells this run from those of other knobs.
INSTANTIATE_TYPED_TEST_SUITE_P(PowerUnitReliefKnob, ValveKnobRecord, KxReliefValveH414);

} // namespace valveknobtest
