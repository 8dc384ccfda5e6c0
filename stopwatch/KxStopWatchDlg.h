// The stopwatch window: a green-on-black time display (minutes, seconds, tenths), the buttons
// Start/Stop, Lap and Reset, and a menu bar (File, View, Tools, Help). It times with the 32-bit
// millisecond tick count and refreshes the display from a 100 ms timer; the time keeping itself is
// KxStopWatchModel. Closing it (close box, File Exit, or a client's IInstrument::Close) destroys it:
// the handler the COM object set runs, and the window object deletes itself.
#pragma once

#include "KxStopWatchModel.h"
#include "framework/app/KxDlg.h"

#include <QFont>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QMenuBar;
class QPushButton;

class KxStopWatchDlg : public KxDlg {
public:
    // The tick count in milliseconds; the system's monotonic clock unless a test gives its own.
    using TickSource = std::function<uint32_t()>;

    explicit KxStopWatchDlg(TickSource tick = {});
    ~KxStopWatchDlg() override;

    // Creates the window when needed and shows it above owner, a native window of another program
    // (0: none); the first time in the owner's bottom right corner.
    void ShowWindow(uint64_t owner);
    // Runs once, when the window is destroyed.
    void SetDestroyedHandler(std::function<void()> handler) { m_destroyed = std::move(handler); }

    void OnStartStop();
    void OnLap();
    void OnReset();
    // A command of the window's menu.
    void OnCommand(UINT id);

    bool IsRunning() const { return m_model.IsRunning(); }
    const KxStopWatchModel& GetModel() const { return m_model; }
    const std::string& GetDisplayText() const { return m_displayText; }
    bool IsTopMost() const { return m_topMost; }
    QMenuBar* GetMenuBar() const { return m_menuBar; }

    BOOL OnInitDialog() override;

protected:
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A button's Alt key comes before the menu bar's of the same letter: "S&top" and "&Tools" share
    // Alt+T, and the running watch's button takes it.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape does not hide the window: only closing it ends the watch.
    void reject() override {}

private:
    void PlaceBeside(uint64_t owner);
    // Translates the window and gives it a fresh menu bar from the current language's resources.
    void BuildWindowMenu();
    void ShowTime(uint32_t milliseconds);
    void SetButtons(KxStopWatchButtons state);
    void SetStartStopText(UINT stringId);
    void StopTimer();
    void OnTopMost();
    void ShowHelp(UINT command);
    void FitDisplayFont();
    // The enabled button whose mnemonic the key is; null for any other key.
    QPushButton* MnemonicButton(const QKeyEvent& key) const;

    KxStopWatchModel m_model;
    TickSource m_tick;
    int m_timer = 0;
    bool m_topMost = false;
    // Placed beside its owner the first time it shows; the user's moves stand after that.
    bool m_placed = false;
    std::string m_displayText;
    QRect m_displayRect;
    int m_charWidth = 0;
    QFont m_displayFont;
    QMenuBar* m_menuBar = nullptr;
    std::unique_ptr<QMenu> m_menu;
    std::function<void()> m_destroyed;
    bool m_closed = false;
};
