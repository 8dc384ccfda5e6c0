// The pressure switch's model: what it declares, the switching with its hysteresis as the contact
// shows it to the wires, the knob's settings and dialog, the cut-away view, and the state record.
#include "KxCutViewH477.h"
#include "KxH477.h"
#include "KxPressureSwitch2.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/parts/KxTerminalHydM.h"
#include "testsupport/CircuitTestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <string>

namespace {

using electest::Plug;

testing::Environment* const g_environment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxH501_test").WithRegistry());

constexpr int kCutawayView = 42101;
constexpr double kActuationPercent = (300.0 - KxH477::actuationBase) / KxH477::actuationSpan * 100.0;
constexpr double kDifferentialPercent = 15.0 / KxH477::differentialSpan * 100.0;

// The switch fed by a source, its port's pressure the first variable.
void Feed(KxH477& pressureSwitch) {
    int state = kxFedState;
    pressureSwitch.PropagateState(kxFluidDomain, state, KxH477::pressurePort, 0);
    int next = 0;
    pressureSwitch.ResetNodes(kxFluidDomain, next);
}

// A solution whose first variable is the pressure.
KxVector Solution(double pressure) {
    KxVector x(1);
    x[0] = pressure;
    return x;
}

// One integration at the pressure; the flags it raised.
int IntegrateAt(KxH477& pressureSwitch, double pressure) {
    int flags = 0;
    bool changed = false;
    pressureSwitch.Integrate(kxFluidDomain, Solution(pressure), 0.01, flags, changed);
    return flags;
}

int State(KxH477& pressureSwitch, int domain, int terminal, int preset = 7) {
    int state = preset;
    pressureSwitch.GetTerminalState(domain, state, terminal);
    return state;
}

std::string ToolTip(KxH477& pressureSwitch, UINT part) {
    std::string text;
    pressureSwitch.GetToolTipText(circuittest::Path({0, part}), text);
    return text;
}

TEST(KxH477, DeclaresItselfWithItsJacksPortKnobAndCutawayCommand) {
    KxH477 pressureSwitch(nullptr, 1);
    EXPECT_EQ(pressureSwitch.GetComponentName(), "KxH477");
    int command = 0;
    pressureSwitch.GetCommandBase(command);
    EXPECT_EQ(command, 40061);
    const char* parts[] = {"Terminal (NC)", "Terminal (Common)", "Terminal (NO)", "Pressure Port",
                           "Actuation and Differential Knobs"};
    for (UINT part = 1; part <= 5; ++part)
        EXPECT_EQ(ToolTip(pressureSwitch, part), parts[part - 1]) << part;
    std::unique_ptr<pf::Menu> menu;
    pressureSwitch.GetMenu(kxContextMenu, menu);
    ASSERT_TRUE(menu && !menu->items.empty());
    const auto& items = menu->items.front().items;
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().id, static_cast<UINT>(kCutawayView));
    EXPECT_EQ(items.back().text, "Cutaway View");
}

// A new switch: both knobs at a tenth, f = 72.573 psi (the 500 kPa its dialog shows) and e = 40.5
// psi, released.
TEST(KxH477, ANewSwitchIsReleasedWithItsKnobsAtATenth) {
    KxH477 pressureSwitch(nullptr, 1);
    EXPECT_DOUBLE_EQ(pressureSwitch.GetKnob().GetValue(0), 0.1);
    EXPECT_DOUBLE_EQ(pressureSwitch.GetKnob().GetValue(1), 0.1);
    EXPECT_DOUBLE_EQ(pressureSwitch.GetActuation(), 72.573);
    EXPECT_DOUBLE_EQ(pressureSwitch.GetDifferential(), 40.5);
    EXPECT_EQ(pressureSwitch.GetContactState(), KxH477::released);
}

// f = 300, e = 50: the Common's supply reaches the NC jack while released and the NO jack while
// actuated; between 300 and 350 psi the switch keeps what it had.
TEST(KxH477, ActuatesAtTheSettingPlusTheDifferentialAndReleasesAtTheSetting) {
    KxH477 pressureSwitch(nullptr, 1);
    pressureSwitch.GetKnob().SetValue(kActuationPercent, 0);
    pressureSwitch.GetKnob().SetValue(kDifferentialPercent, 1);
    const auto plug = Plug(pressureSwitch, KxH477::common, kxSupplyPlus);
    Feed(pressureSwitch);
    const std::pair<double, bool> steps[] = {
        {0, false},  {320, false}, {349, false}, {351, true},  {320, true},
        {301, true}, {299, false}, {320, false}, {1000, true}, {-5, false},
    };
    for (const auto& [pressure, actuated] : steps) {
        IntegrateAt(pressureSwitch, pressure);
        EXPECT_EQ(State(pressureSwitch, kxElectricalDomain, KxH477::no), actuated ? kxSupplyPlus : kxNoSupply)
            << pressure;
        EXPECT_EQ(State(pressureSwitch, kxElectricalDomain, KxH477::nc), actuated ? kxNoSupply : kxSupplyPlus)
            << pressure;
        EXPECT_EQ(pressureSwitch.GetPressure(), pressure);
    }
    EXPECT_NEAR(pressureSwitch.GetActuation(), 300.0, 1e-9);
    EXPECT_NEAR(pressureSwitch.GetDifferential(), 50.0, 1e-9);
}

TEST(KxH477, ATurnedKnobAsksForAnotherSolveOnceAtTheNextIntegration) {
    KxH477 pressureSwitch(nullptr, 1);
    Feed(pressureSwitch);
    EXPECT_EQ(IntegrateAt(pressureSwitch, 10.0) & kxSolve, 0);
    for (int row : {0, 1}) {
        pressureSwitch.GetKnob().SetValue(40.0 + row, row);
        EXPECT_EQ(IntegrateAt(pressureSwitch, 10.0) & kxSolve, kxSolve) << row;
        EXPECT_EQ(IntegrateAt(pressureSwitch, 10.0) & kxSolve, 0) << row;
    }
}

// A port without a pressure node (no source reaches it) reads 0 psi, so the switch releases.
TEST(KxH477, APortWithoutAPressureNodeReadsZeroAndReleases) {
    KxH477 pressureSwitch(nullptr, 1);
    Feed(pressureSwitch);
    IntegrateAt(pressureSwitch, 500.0);
    ASSERT_EQ(pressureSwitch.GetContactState(), KxH477::actuated);
    int state = kxIsolatedState;
    pressureSwitch.PropagateState(kxFluidDomain, state, KxH477::pressurePort, 0);
    int next = 0;
    pressureSwitch.BeginRebuild(kxFluidDomain);
    pressureSwitch.ResetNodes(kxFluidDomain, next);
    int flags = 0;
    bool changed = false;
    pressureSwitch.Integrate(kxFluidDomain, KxVector{}, 0.01, flags, changed);
    EXPECT_EQ(pressureSwitch.GetPressure(), 0.0);
    EXPECT_EQ(pressureSwitch.GetContactState(), KxH477::released);
}

// The port answers nothing electrical and the jacks nothing hydraulic; an unlinked port is an
// open end.
TEST(KxH477, EachDomainIsAnsweredByItsOwnTerminals) {
    KxH477 pressureSwitch(nullptr, 1);
    const auto plug = Plug(pressureSwitch, KxH477::nc, kxSupplyPlus);
    EXPECT_EQ(State(pressureSwitch, kxElectricalDomain, KxH477::pressurePort), kxNoSupply);
    EXPECT_EQ(State(pressureSwitch, kxElectricalDomain, KxH477::common), kxSupplyPlus);
    for (int jack : {KxH477::nc, KxH477::common, KxH477::no})
        EXPECT_EQ(State(pressureSwitch, kxFluidDomain, jack), 7) << jack;
    EXPECT_EQ(State(pressureSwitch, kxFluidDomain, KxH477::pressurePort), kxOpenState);
}

// The actuation row shows 25 + fraction × 475.73 psi, truncated, or that times 6.89 in kPa; the
// differential row its percentage. Each row's edit box sets its own row only.
TEST(KxH477Knob, TheDialogShowsBothRowsAndEachEditBoxSetsItsOwnRow) {
    KxH477 pressureSwitch(nullptr, 1);
    KxGenericAdjustKnobDlg& dialog = *pressureSwitch.GetKnob().GetDialog();
    pressureSwitch.SetUnits(1);
    dialog.ShowDialog();
    auto* actuation = qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_KX_KNOB_EDIT_0));
    auto* differential = qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_KX_KNOB_EDIT_1));
    ASSERT_TRUE(actuation && differential);
    EXPECT_EQ(actuation->text().toStdString(), "72 psi");
    EXPECT_EQ(differential->text().toStdString(), "10%");
    EXPECT_EQ(dialog.GetDlgItem(IDC_KX_KNOB_GROUP_0)->property("title").toString().toStdString(),
              "Actuation P.");
    EXPECT_EQ(dialog.GetDlgItem(IDC_KX_KNOB_GROUP_1)->property("title").toString().toStdString(),
              "Differential");

    differential->setText("50");
    dialog.OnEditChanged(1);
    EXPECT_EQ(differential->text().toStdString(), "50%");
    EXPECT_DOUBLE_EQ(pressureSwitch.GetKnob().GetValue(1), 0.5);
    EXPECT_DOUBLE_EQ(pressureSwitch.GetKnob().GetValue(0), 0.1);
    EXPECT_EQ(actuation->text().toStdString(), "72 psi");

    dialog.SetValue(100.0, 0);
    dialog.UpdateAllEditTexts();
    EXPECT_EQ(actuation->text().toStdString(), "500 psi");
    pressureSwitch.SetUnits(0);
    EXPECT_EQ(actuation->text().toStdString(), "3450 kPa");
    Feed(pressureSwitch);
    IntegrateAt(pressureSwitch, 0.0);
    EXPECT_DOUBLE_EQ(pressureSwitch.GetActuation(), 500.73) << "the 500 psi its dialog shows";
    dialog.close();
}

// A pressure typed into the actuation box is taken as typed, to the whole unit the box shows, up to
// the top of its range; the box then shows the pressure the switch acts on, and shows it again when
// read again.
TEST(KxH477Knob, TheActuationBoxShowsThePressureTheSwitchActsOn) {
    struct Case {
        int units;
        const char* typed;
        const char* shown;
        double actsOn; // in the dialog's unit
        double factor;
    };
    const Case cases[] = {
        {0, "400", "400 kPa", 400, 6.89},
        {0, "2760", "2760 kPa", 2760, 6.89},
        {0, "3450", "3450 kPa", 3450, 6.89},
        {0, "5000", "3450 kPa", 500.73 * 6.89, 6.89},
        {0, "100", "172 kPa", 25 * 6.89, 6.89},
        {1, "400", "400 psi", 400, 1.0},
        {1, "500.9", "500 psi", 500, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        KxH477 pressureSwitch(nullptr, 1);
        KxGenericAdjustKnobDlg& dialog = *pressureSwitch.GetKnob().GetDialog();
        pressureSwitch.SetUnits(c.units);
        dialog.ShowDialog();
        auto* actuation = qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_KX_KNOB_EDIT_0));
        ASSERT_TRUE(actuation);
        actuation->setText(c.typed);
        dialog.OnEditChanged(0);
        EXPECT_EQ(actuation->text().toStdString(), c.shown);
        Feed(pressureSwitch);
        IntegrateAt(pressureSwitch, 0.0);
        EXPECT_NEAR(pressureSwitch.GetActuation() * c.factor, c.actsOn, 0.01) << "what the switch acts on";
        dialog.OnEditChanged(0);
        EXPECT_EQ(actuation->text().toStdString(), c.shown) << "read again";
        dialog.close();
    }
}

// "Cutaway View" opens one window, the same one at a second command, titled with the switch's
// label.
TEST(KxH477CutView, TheCommandOpensOneWindowTitledWithTheLabel) {
    KxH477 pressureSwitch(nullptr, 1);
    pressureSwitch.SetName("PS1");
    std::string result;
    pressureSwitch.OnCommand(kCutawayView, result);
    QWidget* window = pressureSwitch.GetCutView().GetWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Hydraulic Pressure Switch - H477:PS1");
    pressureSwitch.OnCommand(kCutawayView, result);
    EXPECT_EQ(pressureSwitch.GetCutView().GetWindow(), window);
}

// The spring's free end moves a pixel left per 10 points of setting, the piston pushes its near end
// 8 pixels as the switch actuates, and the chamber takes the pressure's colour.
TEST(KxH477CutView, TheSpringPistonAndChamberFollowTheValues) {
    KxCutViewH477 view;
    std::vector<int> freeEnds;
    for (const auto& values : {KxCutViewH477::Values{0, 0, 0, 0}, KxCutViewH477::Values{450, 60, 100, 100}}) {
        view.SetValues(values);
        view.Step();
        const std::vector<QLine> strokes = view.GetSettingSpring().GetStrokes(2);
        ASSERT_FALSE(strokes.empty());
        EXPECT_EQ(strokes.front().x1(), values.contact ? 171 : 163);
        freeEnds.push_back(strokes.back().x2());
        EXPECT_EQ(view.GetPiston().GetOutline().boundingRect().left(), values.contact ? 138 : 130);
        EXPECT_EQ(view.GetScrew().GetOutline().boundingRect().left(), 195 - values.setting / 10);
        EXPECT_EQ(view.GetButton().GetOutline().boundingRect().top(), values.contact ? 42 : 24);
        EXPECT_EQ(view.GetChamberColor(), view.GetPressureColor(values.pressure));
        QImage frame(300, 160, QImage::Format_RGB32);
        view.Paint(frame, frame.rect());
        EXPECT_EQ(frame.pixelColor(90, 98), KxQColor(view.GetPressureColor(values.pressure)));
    }
    EXPECT_EQ(freeEnds[0] - freeEnds[1], 6) << "60 points of setting";
    view.SetValues({0, 0, 0, 0});
    view.Step();
    const RECT closed = view.GetCoupling().GetBall();
    view.SetValues({0, 0, 0, 100});
    view.Step();
    EXPECT_GT(view.GetCoupling().GetBall().left, closed.left) << "the hose's nipple opens the coupling";
}

// The solve marks the view for a refresh; the next integration hands it the values once.
TEST(KxH477CutView, AnOpenViewReceivesThePortPressureAndTheContact) {
    KxH477 pressureSwitch(nullptr, 1);
    std::string result;
    pressureSwitch.OnCommand(kCutawayView, result);
    Feed(pressureSwitch);
    int iteration = 0;
    KxMatrix jacobian;
    KxVector residual;
    pressureSwitch.Evaluate(kxFluidDomain, Solution(500.0), &jacobian, residual, iteration);
    IntegrateAt(pressureSwitch, 500.0);
    KxCutViewH477& view = pressureSwitch.GetCutView();
    view.Step();
    EXPECT_EQ(view.GetChamberColor(), view.GetPressureColor(500));
    EXPECT_EQ(view.GetPiston().GetOutline().boundingRect().left(), 138);
}

// The switch's record read into the other switch.
void Copy(KxH477& from, KxH477& to) {
    KxMemoryArchive archive(16);
    from.SerializeState(archive, true);
    archive.SetMode(KxMemoryArchive::loading);
    to.SerializeState(archive, false);
}

// Settings, contact, pressure and the open view come back in a new switch.
TEST(KxH477State, ARecordBringsTheSwitchBackWithItsOpenView) {
    KxH477 stored(nullptr, 1);
    stored.GetKnob().SetValue(kActuationPercent, 0);
    stored.GetKnob().SetValue(kDifferentialPercent, 1);
    Feed(stored);
    IntegrateAt(stored, 400.0);
    std::string result;
    stored.OnCommand(kCutawayView, result);

    KxH477 loaded(nullptr, 1);
    Copy(stored, loaded);
    EXPECT_EQ(loaded.GetContactState(), KxH477::actuated);
    EXPECT_DOUBLE_EQ(loaded.GetPressure(), 400.0);
    EXPECT_NEAR(loaded.GetActuation(), 300.0, 1e-9);
    EXPECT_NEAR(loaded.GetDifferential(), 50.0, 1e-9);
    EXPECT_NEAR(loaded.GetKnob().GetValue(0), kActuationPercent / 100.0, 1e-12);
    EXPECT_NEAR(loaded.GetKnob().GetValue(1), kDifferentialPercent / 100.0, 1e-12);
    ASSERT_TRUE(loaded.GetCutView().GetWindow());
    EXPECT_TRUE(loaded.GetCutView().GetWindow()->isVisible());
}

// Another version of the record or of the knob's dialog record, or a record cut short after the
// knob's state, is refused and leaves the switch as it was, its knob included.
TEST(KxH477State, ARecordThatCannotBeReadChangesNothing) {
    KxH477 source(nullptr, 1);
    source.GetKnob().SetValue(80.0, 0);
    KxMemoryArchive wrongVersion(16);
    wrongVersion.WriteInt(2);
    source.GetKnob().SerializeState(wrongVersion, true);
    wrongVersion.WriteInt(0).WriteInt(0).WriteDouble(1.0).WriteDouble(2.0).WriteDouble(3.0);
    KxMemoryArchive cut(16);
    cut.WriteInt(1);
    source.GetKnob().SerializeState(cut, true);
    cut.WriteInt(0).WriteInt(0).WriteDouble(300.0);
    // The knob's dialog record of another version.
    KxMemoryArchive wrongDialog(16);
    wrongDialog.WriteInt(1).WriteInt(1).WriteInt(2);
    source.GetKnob().GetDialog()->SerializePlacement(wrongDialog, true);
    for (KxMemoryArchive* record : {&wrongVersion, &cut, &wrongDialog}) {
        record->SetMode(KxMemoryArchive::loading);
        KxH477 pressureSwitch(nullptr, 1);
        if (record != &cut)
            electest::ExpectRefused([&] { pressureSwitch.SerializeState(*record, false); });
        else
            EXPECT_ANY_THROW(pressureSwitch.SerializeState(*record, false));
        EXPECT_EQ(pressureSwitch.GetContactState(), KxH477::released);
        EXPECT_DOUBLE_EQ(pressureSwitch.GetActuation(), 72.573);
        EXPECT_DOUBLE_EQ(pressureSwitch.GetKnob().GetValue(0), 0.1);
    }
}

} // namespace
