// The knob control as a dialog sees it: the control created by its class id through the platform
// layer, its widget placed in the dialog, its properties set by dispatch id and its "BtnMove" event
// handed to a callback. The control's library is never linked: hosts meet it only through IKxBtn.
// Every call belongs on the user-interface thread.
#pragma once

#include "platform/types.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

struct IKxBtn;

class KxBtn {
public:
    // The style bits Create honours, with the values of the window styles they stand for.
    static constexpr DWORD kStyleVisible = 0x10000000;
    static constexpr DWORD kStyleDisabled = 0x08000000;

    KxBtn();
    ~KxBtn();
    KxBtn(const KxBtn&) = delete;
    KxBtn& operator=(const KxBtn&) = delete;

    // Creates the control as a child of parent at rect, with that id and window text. FALSE when a
    // control exists already or the control cannot be created.
    BOOL Create(const std::string& windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id);
    // Creates the control in place of a dialog template's control: it takes the placeholder's parent,
    // geometry, id, class, visibility and state, loads the template's creation data (the control's
    // property record) and the placeholder goes. FALSE, placeholder kept, when it cannot be created.
    BOOL CreateFromTemplate(QWidget* placeholder, const std::vector<BYTE>& data);

    // The control's widget; null before creation and once its dialog has deleted it.
    QWidget* GetWidget() const { return m_widget; }
    bool IsWindow() const { return m_widget != nullptr; }
    // Runs on every "BtnMove", under the module that built this object.
    void SetOnMove(std::function<void()> handler);

    void SetMinAngle(LONG degrees);
    void SetMaxAngle(LONG degrees);
    // Both ends at once, so that no intermediate range of zero width is refused.
    void SetAngleRange(LONG minDegrees, LONG maxDegrees);
    void SetThickMarkDegre(short degrees);
    void SetFineStep(short degrees);
    // Percent of the angle range; 0 without a control.
    float GetValue() const;
    void SetValue(float percent);
    void SetToolTipText(const std::string& text);
    void SetInvert(BOOL invert);
    // Trades the texts under the two ends of the dial ("Min" and "Max"), for a host whose setting
    // runs against the control's value. Before the control is first shown: its labels are made then.
    void SwapFineTexts();

private:
    class Sink;

    BOOL CreateControl(QWidget* parent);

    IKxBtn* m_control = nullptr;
    QPointer<QWidget> m_widget;
    Sink* m_sink;
    DWORD m_cookie = 0;
};
