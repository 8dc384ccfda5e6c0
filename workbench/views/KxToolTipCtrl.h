// The tooltip control of a 3-D window. A tool covers a whole window; the control watches that
// window's mouse itself (as a subclassing tool does), shows the tip once the mouse has rested for the
// initial delay, and asks the tool's owner for the text through the need-text notification when the
// tool was added with LPSTR_TEXTCALLBACK. A drag shows no tip: while a button is held, what lies
// under the pointer is not what the user works on.
#pragma once

#include "platform/types.h"

#include <QFontMetrics>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

// Shows tips even while the window's program is not active.
constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline const char* const LPSTR_TEXTCALLBACK = reinterpret_cast<const char*>(static_cast<intptr_t>(-1));

// The need-text notification: the owner copies at most 1023 characters and the NUL into text. Room
// for any tip the equipment gives: a tip cut at 79 ended a sentence mid-word.
struct KxToolTipText {
    QWidget* tool = nullptr;  // the window the tool covers
    QWidget* owner = nullptr; // the window that answers for it
    char text[1024] = {};
};

// The text broken into lines at its spaces, each no wider than width in the font, so that a tip shows
// whole on the screen; a word wider than that keeps a line of its own.
QString KxWrapTipText(const QString& text, const QFontMetrics& font, int width);

class KxToolTipCtrl : public QObject {
public:
    enum Delay { TTDT_AUTOPOP = 2, TTDT_INITIAL = 3, TTDT_RESHOW = 1 };
    // The owner's answer to a need-text notification; TRUE when it handled it.
    using NeedTextHandler = std::function<BOOL(KxToolTipText& notification)>;

    KxToolTipCtrl();
    ~KxToolTipCtrl() override;
    KxToolTipCtrl(const KxToolTipCtrl&) = delete;
    KxToolTipCtrl& operator=(const KxToolTipCtrl&) = delete;

    // The control of parent's window, active at once; FALSE without a parent or when created before.
    BOOL Create(QWidget* parent, DWORD style);
    // A tool covering the whole of wnd, watching wnd's mouse itself. Its owner, asked for a callback
    // text, is wnd when inOwnWindow is set, else wnd's parent (null when none). FALSE before Create
    // or without a window. The control has one tool: another call replaces it.
    BOOL AddWindowTool(QWidget* wnd, const char* text, BOOL inOwnWindow);
    // An inactive control hides its tip and shows none. Activated while the mouse is over the tool, it
    // shows the tip after the initial delay, as for a mouse that has just come there: the window
    // activates it for a new part once the mouse rests on it, when no move is left to start the delay.
    void Activate(BOOL active);
    // The initial and auto-pop delays; a whole-window tool has no neighbour to move on to, so the
    // reshow delay has nothing to time.
    void SetDelayTime(int which, int milliseconds);
    void SetNeedTextHandler(NeedTextHandler handler) { m_needText = std::move(handler); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTip();
    void HideTip();
    bool IsTipShown() const;
    QString ToolText() const;

    QPointer<QWidget> m_parent;
    DWORD m_style = 0;
    bool m_active = false;
    // The mouse is over the tool, and the buttons it holds.
    bool m_hovering = false;
    Qt::MouseButtons m_buttons;
    QPointer<QWidget> m_tool;
    QPointer<QWidget> m_owner;
    bool m_callback = false;
    QString m_text;
    QString m_shown; // the text of the tip this control shows
    QTimer m_initial;
    int m_autoPop = 5000;
    NeedTextHandler m_needText;
};
