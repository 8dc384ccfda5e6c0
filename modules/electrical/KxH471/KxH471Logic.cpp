// One step of the time-delay relay/counter's function. Each step first applies a reset, then the
// settings the dialog or a load changed, then the rules of its mode code (KxDisplay1::GetModeCode).
#include "KxDisplay1.h"
#include "KxH471.h"

#include "framework/com/KxCOMObject.h"
#include "framework/parts/KxJackMiniF.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
// A value below this counts as run out; the cyclic pulse lasts about this long twice over.
constexpr double kNearlyZero = 0.1;
constexpr double kHalfSecond = 0.5;
// The prescales of functions B and C in the counter ranges.
constexpr int kPrescaleB = 10;
constexpr int kPrescaleC = 100;

enum Mode {
    countFromOff = 0,
    countFromOn = 1,
    delayOn = 2,
    countBy10FromOff = 10,
    countBy10FromOn = 11,
    delayOff = 12,
    countBy100FromOff = 20,
    countBy100FromOn = 21,
    pulseOnStart = 22,
    pulseOnRelease = 32,
    flasher = 42,
    onDelayOffDelay = 52,
    pulseOnChange = 62,
    toggleOnChange = 72,
    cyclicPulse = 82,
    accumulating = 92,
};

bool IsCounter(int mode) {
    return mode % 10 != 2;
}

// The counters that start with the output on and switch it off at the preset.
bool CountsFromOn(int mode) {
    return mode % 10 == 1;
}

int Prescale(int mode) {
    switch (mode) {
    case countBy10FromOff:
    case countBy10FromOn:
        return kPrescaleB;
    case countBy100FromOff:
    case countBy100FromOn:
        return kPrescaleC;
    default:
        return 1;
    }
}

} // namespace

KxH471::Inputs KxH471::ReadInputs() {
    Inputs in{};
    const bool linked = IsLinked(controlJack);
    in.control = linked && LinkState(controlJack) == kxSupplyMinus;
    if (linked) {
        KxCOMObject partner;
        int partnerTerminal = 0;
        GetTerminal(controlJack - 1)->GetPartner(partner, &partnerTerminal);
        if (partner.GetUnknown()) partner.GetTerminalValue(kxRevolutionsValue, partnerTerminal, in.pulses);
    }
    in.reset = LinkState(resetJack) == kxSupplyMinus || m_resetRequest;
    in.preset = static_cast<double>(m_display->GetPreset());
    in.start = in.preset / m_display->GetDivisor();
    in.dt = m_lastStep.load();
    return in;
}

void KxH471::Restart(double value, int output) {
    m_display->SetValue(value);
    m_display->SetOutput(output);
    m_eventCounter.store(0);
    m_running.store(false);
    m_lastControl = false;
}

bool KxH471::CountDown(double dt) {
    const double next = static_cast<float>(m_display->GetValue() - dt / kMillisecondsPerSecond);
    if (next < 0.0) return true;
    m_display->SetValue(next);
    return false;
}

bool KxH471::PresetReached(double value, double preset) const {
    return (value >= preset && value != 0.0) || (preset == 0.0 && value == 1.0);
}

void KxH471::Step(int mode, const Inputs& in) {
    KxDisplay1& display = *m_display;
    const bool restartTimer =
        mode == pulseOnStart && display.GetValue() < kNearlyZero && !m_running.load() && in.control;
    if (in.reset || restartTimer) {
        if (IsCounter(mode))
            Restart(0.0, CountsFromOn(mode) ? 1 : 0);
        else
            Restart(in.start, 0);
    }
    if (display.IsSettingsChanged()) {
        const bool waits = (mode == delayOn && in.control) || (mode == delayOff && !in.control);
        if (!waits) {
            display.SetValue(IsCounter(mode) ? 0.0 : in.start);
            if (mode == cyclicPulse || mode == accumulating) display.SetOutput(0);
            display.SetSettingsChanged(false);
        }
    }
    if (IsCounter(mode))
        Count(mode, in);
    else
        Time(mode, in);
}

void KxH471::Count(int mode, const Inputs& in) {
    KxDisplay1& display = *m_display;
    if (mode == countFromOff) {
        // Falling edges of the control input only; pulses are not counted.
        if (in.control) {
            m_running.store(true);
        } else if (m_running.load()) {
            m_running.store(false);
            display.SetValue(display.GetValue() + 1.0);
            if (PresetReached(display.GetValue(), in.preset)) display.SetOutput(1);
        }
        return;
    }
    bool event = false;
    if (in.control) {
        m_running.store(true);
        event = in.pulses > 0.0;
    } else {
        event = m_running.load() || in.pulses > 0.0;
    }
    if (!event) return;
    m_running.store(false);
    const int prescale = Prescale(mode);
    if (prescale == 1) {
        display.SetValue(display.GetValue() + in.pulses + 1.0);
    } else {
        const int counter = m_eventCounter.load() + 1;
        m_eventCounter.store(counter);
        if (counter % prescale == 0) display.SetValue(display.GetValue() + in.pulses + 1.0);
    }
    if (PresetReached(display.GetValue(), in.preset)) display.SetOutput(CountsFromOn(mode) ? 0 : 1);
}

void KxH471::Time(int mode, const Inputs& in) {
    switch (mode) {
    case delayOn:
        DelayOn(in);
        return;
    case delayOff:
        DelayOff(in);
        return;
    case pulseOnStart:
        PulseOnStart(in);
        return;
    case pulseOnRelease:
        PulseOnRelease(in);
        return;
    case flasher:
        Flasher(in);
        return;
    case onDelayOffDelay:
        OnDelayOffDelay(in);
        return;
    case pulseOnChange:
        PulseOnChange(in, false);
        return;
    case toggleOnChange:
        PulseOnChange(in, true);
        return;
    case cyclicPulse:
        Cyclic(in);
        return;
    case accumulating:
        Accumulating(in);
        return;
    default:
        return;
    }
}

// Started by the control input, the timing runs out whatever the input does; the output then stays
// on until a reset.
void KxH471::DelayOn(const Inputs& in) {
    KxDisplay1& display = *m_display;
    if (display.GetOutput() != 0 || !(m_running.load() || in.control)) return;
    m_running.store(true);
    if (!CountDown(in.dt)) return;
    display.SetOutput(1);
    display.SetValue(0.0);
    m_running.store(false);
}

// On while the input is active; the timing starts when it goes inactive.
void KxH471::DelayOff(const Inputs& in) {
    KxDisplay1& display = *m_display;
    if (in.control) {
        display.SetValue(in.start);
        display.SetOutput(1);
        m_running.store(true);
        return;
    }
    if (!m_running.load() || !CountDown(in.dt)) return;
    m_running.store(false);
    display.SetOutput(0);
    display.SetValue(0.0);
}

// One pulse when the input becomes active; the next needs the input inactive first.
void KxH471::PulseOnStart(const Inputs& in) {
    KxDisplay1& display = *m_display;
    if (!in.control && display.GetOutput() == 0) m_running.store(false);
    const bool running = m_running.load();
    if (!((in.control && !running) || (running && display.GetOutput() == 1))) return;
    m_running.store(true);
    display.SetOutput(1);
    if (!CountDown(in.dt)) return;
    display.SetOutput(0);
    display.SetValue(0.0);
}

// One pulse when the input becomes inactive. The period is loaded again only before the pulse runs:
// loaded again while it runs, a value that nears 0 without passing it would start the pulse afresh.
void KxH471::PulseOnRelease(const Inputs& in) {
    KxDisplay1& display = *m_display;
    if (display.GetValue() < kNearlyZero && m_running.load() && !in.control && display.GetOutput() == 0)
        display.SetValue(in.start);
    if (in.control) m_running.store(true);
    const bool on = display.GetOutput() == 1;
    if (!((m_running.load() && !in.control) || (in.control && on))) return;
    display.SetOutput(1);
    if (!CountDown(in.dt)) return;
    display.SetOutput(0);
    display.SetValue(0.0);
    m_running.store(false);
}

// Once started, the output turns over every period until a reset.
void KxH471::Flasher(const Inputs& in) {
    KxDisplay1& display = *m_display;
    if (!in.control && !m_running.load()) return;
    m_running.store(true);
    if (!CountDown(in.dt)) return;
    display.SetOutput(display.GetOutput() == 1 ? 0 : 1);
    display.SetValue(in.start);
}

// On one period after the input becomes active, off one period later.
void KxH471::OnDelayOffDelay(const Inputs& in) {
    KxDisplay1& display = *m_display;
    if (!in.control && !m_running.load()) m_eventCounter.store(0);
    if (m_eventCounter.load() >= 2 || !(in.control || m_running.load())) return;
    if (!m_running.load()) display.SetValue(in.start);
    m_running.store(true);
    if (!CountDown(in.dt)) return;
    const int phases = m_eventCounter.load() + 1;
    m_eventCounter.store(phases);
    display.SetOutput(display.GetOutput() == 1 ? 0 : 1);
    if (phases < 2) {
        display.SetValue(in.start);
    } else {
        m_running.store(false);
        display.SetValue(0.0);
    }
}

// A pulse at every change of the input against the state it last ran out with; toggling, the output
// turns over at the end of the period instead.
void KxH471::PulseOnChange(const Inputs& in, bool toggle) {
    KxDisplay1& display = *m_display;
    if (!m_running.load() && in.control != m_lastControl) {
        Restart(in.start, toggle ? display.GetOutput() : 1);
        m_running.store(true);
    }
    if (!m_running.load()) return;
    if (!toggle) display.SetOutput(1);
    if (!CountDown(in.dt)) return;
    display.SetValue(0.0);
    display.SetOutput(toggle ? (display.GetOutput() == 1 ? 0 : 1) : 0);
    m_lastControl = in.control;
    m_running.store(false);
}

// A short pulse at the end of every period while the input is active.
void KxH471::Cyclic(const Inputs& in) {
    KxDisplay1& display = *m_display;
    if (in.control && !m_running.load()) {
        if (display.GetValue() > kHalfSecond) m_running.store(true);
    } else if (!in.control && m_running.load()) {
        Restart(in.start, 0);
    }
    if (!m_running.load()) return;
    if (display.GetOutput() == 1 && display.GetValue() < in.start - kHalfSecond) display.SetOutput(0);
    if (!CountDown(in.dt)) return;
    display.SetOutput(1);
    display.SetValue(in.start);
}

// The active time adds up across interruptions; once it reaches the period the output stays on until
// a reset.
void KxH471::Accumulating(const Inputs& in) {
    KxDisplay1& display = *m_display;
    if (in.control && !m_running.load() && !m_lastControl) m_running.store(true);
    if (!in.control) m_running.store(false);
    if (!m_running.load() || !in.control) return;
    if (!CountDown(in.dt)) return;
    display.SetOutput(1);
    m_lastControl = true;
    m_running.store(false);
    display.SetValue(0.0);
}
