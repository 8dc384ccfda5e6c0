/*
 * Wraps one COM knob control for a dialog, forwarding its properties by dispatch id and its move
 * event to a callback. Both public creators go through CreateControl, which obtains the object and
 * its widget and connects the sink. Until that succeeds the setters do nothing and GetValue gives
 * 0, so properties set earlier are lost. The handler is different: it lives in the sink, which
 * exists from construction, so it may be set before the control is created.
 */
#include "framework/knob/KxBtn.h"

#include "contracts/IKxBtn.h"
#include "framework/app/KxWindow.h"
#include "platform/bstr.h"
#include "platform/modulestate.h"
#include "platform/refcounted.h"

#include <atomic>

// The connection point's partner: reference-counted, since the control holds it until Unadvise.
class KxBtn::Sink final : public pf::SingleInterface<KxBtn::Sink, IKxBtnEvents, IID_IKxBtnEvents> {
public:
    HRESULT BtnMove() override {
        // The control raises the event from its own module, so this module's state is made current
        // until the function returns.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        try {
            if (m_handler) m_handler();
        } catch (...) {
            // An event has no one to report to; the dialog stays as it was.
        }
        return S_OK;
    }

    std::function<void()> m_handler;
};

KxBtn::KxBtn() : m_sink(new Sink) {}

KxBtn::~KxBtn() {
    // The control may still hold a reference to the sink here, so the handler goes first: an event
    // during teardown then finds nothing to call.
    m_sink->m_handler = nullptr;
    if (m_control) {
        // The cookie stays 0 until Advise fills it in, and then there is no connection to end.
        if (m_cookie) m_control->Unadvise(m_cookie);
        m_control->Release();
    }
    m_sink->Release();
}

BOOL KxBtn::CreateControl(QWidget* parent) {
    if (m_control) return FALSE;
    IKxBtn* control = nullptr;
    if (CoCreateInstance(CLSID_KxBtnCtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IKxBtn,
                         reinterpret_cast<void**>(&control)) != S_OK)
        return FALSE;
    QWidget* widget = nullptr;
    if (control->GetWidget(&widget) != S_OK || !widget) {
        control->Release();
        return FALSE;
    }
    // The members are set only once both object and widget are in hand, so a failed attempt leaves
    // m_control null and creation can be tried again.
    m_control = control;
    m_widget = widget;
    widget->setParent(parent);
    m_control->Advise(m_sink, &m_cookie);
    return TRUE;
}

BOOL KxBtn::Create(const std::string& windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id) {
    if (!CreateControl(parent)) return FALSE;
    m_widget->setWindowTitle(QString::fromStdString(windowName));
    m_widget->setGeometry(rect);
    KxSetDlgCtrlID(m_widget, static_cast<int>(id));
    // Enabled is the default while visible must be asked for: style 0 gives an enabled, hidden
    // widget, and 0x18000000 a visible, disabled one.
    m_widget->setEnabled(!(style & kStyleDisabled));
    m_widget->setVisible(style & kStyleVisible);
    return TRUE;
}

BOOL KxBtn::CreateFromTemplate(QWidget* placeholder, const std::vector<BYTE>& data) {
    if (!placeholder || !CreateControl(placeholder->parentWidget())) return FALSE;
    if (!data.empty()) m_control->Load(data.data(), static_cast<ULONG>(data.size()));
    m_widget->setGeometry(placeholder->geometry());
    KxSetDlgCtrlID(m_widget, KxGetDlgCtrlID(placeholder));
    KxSetClassName(m_widget, KxGetClassName(placeholder));
    m_widget->setEnabled(placeholder->isEnabled());
    // Reads isHidden because a placeholder in a dialog not yet shown is not visible either, though
    // nobody hid it.
    m_widget->setVisible(!placeholder->isHidden());
    // Its place in the tab order is the placeholder's.
    QWidget::setTabOrder(placeholder, m_widget);
    // Must come last, since everything above reads the placeholder. After TRUE the caller's
    // pointer to it is dangling.
    delete placeholder;
    return TRUE;
}

void KxBtn::SetOnMove(std::function<void()> handler) {
    m_sink->m_handler = std::move(handler);
}

void KxBtn::SetMinAngle(LONG degrees) {
    if (m_control) m_control->SetLong(DISPID_KXBTN_MINANGLE, degrees);
}

void KxBtn::SetMaxAngle(LONG degrees) {
    if (m_control) m_control->SetLong(DISPID_KXBTN_MAXANGLE, degrees);
}

void KxBtn::SetAngleRange(LONG minDegrees, LONG maxDegrees) {
    if (m_control) m_control->SetAngleRange(minDegrees, maxDegrees);
}

void KxBtn::SetThickMarkDegre(short degrees) {
    if (m_control) m_control->SetLong(DISPID_KXBTN_THICKMARKDEGRE, degrees);
}

void KxBtn::SetFineStep(short degrees) {
    if (m_control) m_control->SetLong(DISPID_KXBTN_FINESTEP, degrees);
}

float KxBtn::GetValue() const {
    float value = 0.0f;
    if (m_control) m_control->GetFloat(DISPID_KXBTN_VALUE, &value);
    return value;
}

void KxBtn::SetValue(float percent) {
    if (m_control) m_control->SetFloat(DISPID_KXBTN_VALUE, percent);
}

void KxBtn::SetToolTipText(const std::string& text) {
    if (m_control) m_control->SetString(DISPID_KXBTN_TOOLTIPTEXT, text.c_str());
}

void KxBtn::SetInvert(BOOL invert) {
    if (m_control) m_control->SetBool(DISPID_KXBTN_INVERT, invert);
}

void KxBtn::SwapFineTexts() {
    if (!m_control) return;
    BSTR left = nullptr;
    BSTR right = nullptr;
    // Both texts are read before either is written, so a failed read leaves the labels as they
    // were.
    if (SUCCEEDED(m_control->GetString(DISPID_KXBTN_TXTFINELEFT, &left)) &&
        SUCCEEDED(m_control->GetString(DISPID_KXBTN_TXTFINERIGHT, &right))) {
        // A null BSTR has length 0 and becomes an empty string.
        const std::string leftText(left ? left : "", SysStringLen(left));
        m_control->SetString(DISPID_KXBTN_TXTFINELEFT, right ? right : "");
        m_control->SetString(DISPID_KXBTN_TXTFINERIGHT, leftText.c_str());
    }
    // Freeing null is allowed, which covers a read that failed.
    SysFreeString(left);
    SysFreeString(right);
}
