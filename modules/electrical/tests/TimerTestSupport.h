// The time-delay relay/counter seen from a program that only has the module's component: its settings
// dialog worked as a user works it (the window found by its title, each setting stepped with the arrow
// keys on its arrows until its box shows what is wanted), and its state record read back.
#pragma once

#include "framework/app/KxWindow.h"
#include "framework/com/KxCOMObject.h"
#include "framework/core/KxMemoryArchive.h"
#include "platform/taskmem.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <string>

namespace electrical {

// The dialog's controls: each box and the arrows that step it.
constexpr int kFunctionBox = 1019;
constexpr int kHundredsBox = 1021;
constexpr int kTensBox = 1023;
constexpr int kUnitsBox = 1025;
constexpr int kRangeBox = 1027;
constexpr const char* kTimerTitle = "Time-Delay Relay/Counter - H471";
constexpr const char* kRanges[] = {"CO", "CR", "S-1", "S", "M-1", "M", "H-1", "H", "10H"};

// The shown settings window of the counter; null when none shows.
inline QWidget* TimerDialog() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == kTimerTitle) return window;
    return nullptr;
}

inline QWidget* Control(QWidget* dialog, int id) {
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (KxGetDlgCtrlID(child) == id) return child;
    return nullptr;
}

inline std::string BoxText(QWidget* dialog, int box) {
    auto* edit = qobject_cast<QLineEdit*>(Control(dialog, box));
    return edit ? edit->text().toStdString() : std::string();
}

// Steps the arrows beside the box up or down, a bounded number of times, until position() of its
// text is the target; false when it does not get there.
template <class Position> bool StepTo(QWidget* dialog, int box, int target, Position position) {
    QWidget* arrows = Control(dialog, box + 1);
    if (!arrows) return false;
    for (int i = 0; i < 20; ++i) {
        const int now = position(BoxText(dialog, box));
        if (now == target) return true;
        QKeyEvent key(QEvent::KeyPress, now < target ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(arrows, &key);
    }
    return false;
}

// Function letter, range and the three digits of the preset, set in the shown dialog.
inline bool SetTimer(char function, const std::string& range, int preset) {
    QWidget* dialog = TimerDialog();
    if (!dialog) return false;
    const auto letter = [](const std::string& text) { return text.empty() ? 0 : static_cast<int>(text[0]); };
    const auto digit = [](const std::string& text) { return std::stoi("0" + text); };
    const auto index = [](const std::string& text) {
        for (int i = 0; i < 9; ++i)
            if (text == kRanges[i]) return i;
        return -1;
    };
    int target = -1;
    for (int i = 0; i < 9; ++i)
        if (range == kRanges[i]) target = i;
    return StepTo(dialog, kFunctionBox, function, letter) && StepTo(dialog, kRangeBox, target, index) &&
           StepTo(dialog, kHundredsBox, preset / 100, digit) &&
           StepTo(dialog, kTensBox, preset / 10 % 10, digit) && StepTo(dialog, kUnitsBox, preset % 10, digit);
}

// What the counter's state record holds of its settings and value.
struct TimerRecord {
    bool read = false;
    bool running = false;
    std::string range;
    int preset = 0;
    std::string function;
    double value = 0.0;
};

inline TimerRecord ReadTimer(const KxCOMObject& timer) {
    KxCOMObject asked = timer;
    BYTE* block = nullptr;
    TimerRecord record;
    if (FAILED(asked.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return record;
    {
        // The archive writes its header back into the block when it goes.
        KxMemoryArchive archive(block, 0);
        int32_t version = 0, counter = 0, running = 0, hundreds = 0, tens = 0, units = 0;
        double step = 0.0, reserved = 0.0;
        archive.ReadInt(version).ReadInt(counter).ReadDouble(step).ReadDouble(reserved).ReadInt(running);
        archive.ReadString(record.range).ReadInt(hundreds).ReadInt(tens).ReadInt(units);
        archive.ReadString(record.function).ReadDouble(record.value);
        record.running = running == 1;
        record.preset = 100 * hundreds + 10 * tens + units;
        record.read = version == 1;
    }
    CoTaskMemFree(block);
    return record;
}

} // namespace electrical
