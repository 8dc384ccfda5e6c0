/*
 * Models the relay as an electrical device whose settings, output and powered flag live in its
 * display. UpdateDevice checks the supply, updates the picture and, when the settings give a valid
 * mode, lets Step work on the inputs. The output it leaves in the display decides in TerminalState
 * which side of each contact set is closed. Integrate reports a changed value so the views redraw,
 * and SerializeState saves and restores the settings together with the counting state.
 */
#include "KxH471.h"
#include "KxDisplay1.h"
#include "KxH471Ids.h"
#include "KxH471Parts.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxJackMiniF.h"

#include <algorithm>

static_assert(KxModelElec::UsesDeviceIds(IDB_PANEL, IDB_CATALOGUE, IDB_JACK_FACE, IDR_EQUIPMENT_MENU,
                                         IDR_CONTEXT_MENU));

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH471",
    .commandBase = ID_TIMER,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-60, 60, 60, -60},
};

// Written first in the record and checked before the rest is read. It stands for the exact fields
// and order used in SerializeState.
constexpr int32_t kStateVersion = 1;
constexpr int32_t kTrue = 1;
// False is stored as -1, not 0. When read back, only 1 counts as true.
constexpr int32_t kFalse = -1;
// Entry i names jack i + 1, so the order must agree with kChangeovers: the common names at indexes
// 3 and 9 belong to jacks 4 and 10.
constexpr int kJackNames[KxH471::jackCount] = {
    IDS_MINUS_TERMINAL, IDS_PLUS_TERMINAL, IDS_RESET_TERMINAL, IDS_COMMON_TERMINAL,  IDS_NC_TERMINAL,
    IDS_NC_TERMINAL,    IDS_NO_TERMINAL,   IDS_NO_TERMINAL,    IDS_CONTROL_TERMINAL, IDS_COMMON_TERMINAL,
};

// Each contact set: its common, NC and NO jacks.
struct Changeover {
    int common;
    int nc;
    int no;
};
constexpr Changeover kChangeovers[] = {{4, 5, 7}, {10, 6, 8}};

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.15, 0.35, 0.0), KxPoint3D(0.0, 10.0, 55.0, 1.0), 550, 1.0, 250,
                            250);
}

KxCloseParam MeterView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.0001, 0.35, 0.0), KxPoint3D(0.0, 9.0, 0.0, 1.0), 600, 4.6, 200,
                            95);
}

} // namespace

KxH471::KxH471(KxEquipment* owner, int drawFlags)
    : KxModelElec(owner), m_display(std::make_unique<KxDisplay1>(this, drawFlags)),
      m_housing(std::make_unique<KxP8367>(this, drawFlags)),
      m_plate(std::make_unique<KxP8647>(this, drawFlags)),
      m_block(std::make_unique<KxP8472>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    // Jacks are numbered from 1 but stored from 0, so jack 4 sits in slot 3.
    for (int i = 0; i < jackCount; ++i)
        m_jacks[static_cast<size_t>(i)] = AddJack(i + 1, kJackNames[i], drawFlags);
    // Plain pointers are handed over here and below; the members set up above own the parts.
    SetSubPart(0, m_display.get());
    SetFrontPanel(m_housing.get());
    LayOut();
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
    KxSetMeterViews(*this, CloseUpView(), MeterView());
}

KxH471::~KxH471() = default;

int KxH471::TerminalState(int terminal) {
    if (terminal == minusJack || terminal == plusJack) return kxLoadInput;
    // Only the value 1 switches the contacts over. UpdateDevice sets the output to 0 when the
    // supply is gone, so an unpowered relay rests on its NC side.
    const bool on = m_display->GetOutput() == 1;
    std::array<Contact, 2 * std::size(kChangeovers)> contacts{};
    size_t i = 0;
    // Each set adds two pairs with opposite states, so one of them is closed at a time. With the
    // output on, 4-7 and 10-8 are closed while 4-5 and 10-6 are open.
    for (const Changeover& set : kChangeovers) {
        contacts[i++] = {set.common, set.nc, !on};
        contacts[i++] = {set.common, set.no, on};
    }
    return ContactState(contacts, terminal);
}

// Answers the contact set a jack belongs to, counted from 1: jack 8 gives 2, and a jack of neither
// set, such as 3, gives 0.
int KxH471::JackNumber(int terminal) const {
    for (size_t i = 0; i < std::size(kChangeovers); ++i) {
        const Changeover& set = kChangeovers[i];
        if (terminal == set.common || terminal == set.nc || terminal == set.no) return static_cast<int>(i) + 1;
    }
    return 0;
}

void KxH471::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    // Taking the flag also clears it, so one change is reported once. The argument is only ever
    // raised here, which keeps a change reported earlier.
    if (m_display->TakeChanged()) changed = true;
    // Stored before the base class runs, so code called from there finds the current step and not
    // the previous one.
    m_lastStep.store(dt);
    KxModelElec::Integrate(domain, x, dt, flags, changed);
}

void KxH471::UpdateDevice(int& flags, bool& changed) {
    // Both values are noted before SetPowered and Step can alter them; the comparisons at the end
    // depend on that.
    const int before = m_display->GetOutput();
    const int wasPowered = m_display->GetPowered();
    const bool powered = IsPowered(plusJack, minusJack);
    m_display->SetPowered(powered ? 1 : 0);
    if (powered) {
        const int mode = m_display->GetModeCode();
        // A function or range outside the tables gives -1. Step is then skipped and the output
        // stays as it was.
        if (mode >= 0) Step(mode, ReadInputs());
        // Cleared only after Step, so the first step after the supply returns still finds the
        // request that the unpowered passes raised.
        m_resetRequest = false;
    } else {
        m_resetRequest = true;
        m_display->SetOutput(0);
        m_eventCounter.store(0);
    }
    // The output moves the contacts, so its change concerns other devices too; a change of the
    // supply alone only needs a redraw.
    if (m_display->GetOutput() != before) ChangedForOthers(flags);
    // The face shows the output and whether the device is fed: the views draw it again.
    if (m_display->GetOutput() != before || m_display->GetPowered() != wasPowered) changed = true;
}

void KxH471::SerializeState(KxMemoryArchive& archive, bool storing) {
    KxDisplay1& display = *m_display;
    if (storing) {
        // The reading below must follow this order field by field. The output and the powered flag
        // are not kept, and the preset is left out because the digits give it.
        archive.WriteInt(kStateVersion)
            .WriteInt(m_eventCounter.load())
            .WriteDouble(m_lastStep.load())
            .WriteDouble(m_reserved.load())
            .WriteInt(m_running.load() ? kTrue : kFalse)
            .WriteString(display.GetRange())
            .WriteInt(display.GetHundreds())
            .WriteInt(display.GetTens())
            .WriteInt(display.GetUnits())
            .WriteString(display.GetFunction())
            .WriteDouble(display.GetValue())
            .WriteInt(display.IsDecimal() ? kTrue : kFalse);
        return;
    }
    KxReadVersion(archive, kStateVersion);
    int32_t counter = 0, running = kFalse, hundreds = 0, tens = 0, units = 0, decimal = kFalse;
    double lastStep = 0.0, reserved = 0.0, value = 0.0;
    std::string range, function;
    // Read whole before anything is applied: a short record changes nothing.
    archive.ReadInt(counter).ReadDouble(lastStep).ReadDouble(reserved).ReadInt(running).ReadString(range);
    archive.ReadInt(hundreds).ReadInt(tens).ReadInt(units).ReadString(function).ReadDouble(value);
    archive.ReadInt(decimal);
    // A file's value is shown and counted down: a negative one starts at 0 (one that is no number
    // is refused as it is read).
    if (value < 0.0) value = 0.0;
    if (lastStep < 0.0) lastStep = 0.0;
    // Clamping keeps the preset below within 0 to 999. The function and range texts are taken as
    // they are, since an unknown one simply gives no mode.
    hundreds = std::clamp(hundreds, 0, 9);
    tens = std::clamp(tens, 0, 9);
    units = std::clamp(units, 0, 9);
    m_eventCounter.store(counter);
    m_lastStep.store(lastStep);
    m_reserved.store(reserved);
    m_running.store(running == kTrue);
    display.SetSettings(function, hundreds, tens, units, range);
    display.SetPreset(static_cast<uint32_t>(units + 10 * tens + 100 * hundreds));
    // A value that differs from the one held raises the display's changed flag, which the next
    // Integrate reports.
    display.SetValue(value);
    display.SetDecimal(decimal == kTrue);
    // Raised last, when the digits, the preset, the value and the decimal flag are all in place
    // for whoever acts on it.
    display.SetSettingsChanged(true);
}
