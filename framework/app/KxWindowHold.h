// While a bench's file is read, checked only or read for good, none of its windows shows: a frame, a
// dialog or a cut-away the file makes is made out of sight, and a window asked to show then is kept
// back, the wish kept on it. Read for good, the bench lets its windows show as it is adopted
// (Release); checked, they stay out of sight and go with the document checked. Released before the
// program's main window first shows (a bench read at the start), the windows transient for it wait
// until the window manager has mapped it: mapped before it, they would name a window the manager does
// not manage yet, and it may then stack them as windows of their own. A modal window (a question, a
// refusal) is never kept back: it waits for an answer. Every module has its own copy of
// the framework, so the hold is kept on the application object and each wish on its window, which
// they share.
#pragma once

class QWidget;

class KxWindowHold {
public:
    KxWindowHold();
    // Ends the hold unless released: the windows kept back stay out of sight.
    ~KxWindowHold();
    KxWindowHold(const KxWindowHold&) = delete;
    KxWindowHold& operator=(const KxWindowHold&) = delete;

    // Ends the hold: the windows kept back that were asked to show, show (those transient for a main
    // window not shown yet once it is mapped).
    void Release();

    // Whether a window may not show now.
    static bool IsHeld();
    // A top-level window asked to show or hide: true when it is to stay out of sight, the wish kept on
    // it for the hold's end (or the main window's first showing). A hide always goes through.
    static bool Keep(QWidget& window, bool visible);

private:
    void End(bool show);

    bool m_ended = false;
};
