// What the framework's windows share across every program and module: the program's main window and
// its message receiver, the ids and classes of dialog controls, window texts, F1 help requests and
// the colour word. Windows are Qt widgets; the properties set here live on the widgets themselves,
// so a module finds what the main program set.
#pragma once

#include "framework/core/ComRecords.h"
#include "platform/messages.h"
#include "platform/types.h"

#include <QColor>
#include <QEvent>
#include <string>

class QWidget;

using DWORD_PTR = uintptr_t;

// A colour as 0x00BBGGRR.
using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 | static_cast<COLORREF>(b) << 16;
}
QColor KxToQColor(COLORREF colour);
COLORREF KxFromQColor(const QColor& colour);

// Help commands and the kinds of help request.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_FINDER = 0x000B;
constexpr int HELPINFO_WINDOW = 1;
constexpr int HELPINFO_MENUITEM = 2;

struct HELPINFO {
    int iContextType = HELPINFO_WINDOW;
    int iCtrlId = 0;
    DWORD_PTR dwContextId = 0;
    POINT MousePos{0, 0};
};

// F1 in a dialog: sent to the main window, which decides what help to show.
class KxHelpEvent : public QEvent {
public:
    // Fixed, not registered: every module must agree on it without asking anyone.
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x4B48);

    explicit KxHelpEvent(HELPINFO* info) : QEvent(kType), m_info(info) {}
    HELPINFO* GetHelpInfo() const { return m_info; }

private:
    HELPINFO* m_info;
};

// The program's main window and its receiver of registered messages; null or 0 when none, or when
// called off the user-interface thread. Setting another window replaces the previous one.
void KxSetMainWnd(QWidget* window, pf::ReceiverId receiver);
QWidget* KxGetMainWnd();
pf::ReceiverId KxGetMainReceiver();

// The receiver registered for a top-level window; 0 when none.
pf::ReceiverId KxGetReceiver(const QWidget* window);
void KxSetReceiver(QWidget* window, pf::ReceiverId receiver);

// A dialog control's id (0 when it has none) and window class ("Button", "Static", "Edit",
// "ComboBox", ... ; empty when it has none).
int KxGetDlgCtrlID(const QWidget* control);
void KxSetDlgCtrlID(QWidget* control, int id);
std::string KxGetClassName(const QWidget* control);
void KxSetClassName(QWidget* control, const std::string& className);

// The text a window shows: a top-level window's caption, a button's or static's text, an edit's
// contents, a combo box's edit text.
std::string KxGetWindowText(const QWidget* window);
void KxSetWindowText(QWidget* window, const std::string& text);
