// The knob control's interfaces, shared by the KxBTN library and every host that embeds the knob.
//
// The control is created by CLSID_KxBtnCtrl through CoCreateInstance and answers IKxBtn. It owns a Qt
// widget that the host reparents into its own window. Properties are read and written by their
// dispatch ids through the accessor of their type; a call with the wrong type answers
// DISP_E_TYPEMISMATCH, an unknown id DISP_E_MEMBERNOTFOUND. Creation and every call besides
// QueryInterface, AddRef and Release belong on the user-interface thread (RPC_E_WRONG_THREAD
// elsewhere): a setting that worker threads need is copied out by the host.
#pragma once

#include "platform/bstr.h"
#include "platform/com.h"

class QWidget;

inline constexpr CLSID CLSID_KxBtnCtrl = pf::MakeGuid("{CBFD53AF-2D0C-11D2-9E2F-000021B84552}");
inline constexpr CLSID CLSID_KxBtnPropPage = pf::MakeGuid("{CBFD53B0-2D0C-11D2-9E2F-000021B84552}");
inline constexpr char kKxBtnCtrlProgId[] = "KxBTN.KxBtnCtrl.5";
inline constexpr char kKxBtnPropPageProgId[] = "KxBTN.KxBtnPropPage.1";

// Dispatch ids of the control's properties.
enum KxBtnDispId : LONG {
    DISPID_KXBTN_DRAGTYPE = 1,         // string: "Direct", "Proportional" or "Step"
    DISPID_KXBTN_THICKMARKVISIBLE = 2, // bool
    DISPID_KXBTN_MINANGLE = 3,         // 32-bit, degrees
    DISPID_KXBTN_MAXANGLE = 4,         // 32-bit, degrees
    DISPID_KXBTN_THICKMARKDEGRE = 5,   // 16-bit, degrees between tick marks
    DISPID_KXBTN_FINESTEP = 6,         // 16-bit, degrees
    DISPID_KXBTN_FINEVISIBLE = 7,      // bool
    DISPID_KXBTN_TXTFINELEFT = 8,      // string
    DISPID_KXBTN_TXTFINERIGHT = 9,     // string
    DISPID_KXBTN_PRECISION = 10,       // 16-bit
    DISPID_KXBTN_RAYON = 11,           // 16-bit, knob radius in pixels
    DISPID_KXBTN_POSITION = 12,        // 16-bit, vertical offset of the knob centre in pixels
    DISPID_KXBTN_VALUE = 13,           // float, percent of the angle range
    DISPID_KXBTN_DRAWBACKGROUND = 14,  // bool
    DISPID_KXBTN_SHOWTOOLTIP = 15,     // bool
    DISPID_KXBTN_TOOLTIPTEXT = 16,     // string
    DISPID_KXBTN_FINESTEPFLOAT = 17,   // float, degrees
    DISPID_KXBTN_DRAWATTOP = 18,       // bool
    DISPID_KXBTN_MAXTHICK = 19,        // 32-bit
    DISPID_KXBTN_MINTHICK = 20,        // 32-bit
    DISPID_KXBTN_INVERT = 21,          // bool
};

// Event ids of IKxBtnEvents.
constexpr LONG DISPID_KXBTN_BTNMOVE = 1;

// Answers of the typed accessors besides S_OK, E_POINTER and E_INVALIDARG (a refused setting).
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
// A call from a thread other than the user interface's.
inline constexpr HRESULT RPC_E_WRONG_THREAD = static_cast<HRESULT>(0x8001010Eu);

// Implemented by a host that wants the control's events.
struct IKxBtnEvents : IUnknown {
    // "BtnMove": the user turned the knob (drag, click or fine-step button); never sent for a Value
    // that a host sets.
    virtual HRESULT BtnMove() = 0;
};
inline constexpr IID IID_IKxBtnEvents = pf::MakeGuid("{EF62DF53-27AB-4847-87FC-D93AF6DA2BAC}");

struct IKxBtn : IUnknown {
    // 16- and 32-bit integer properties travel as LONG; a 16-bit property refuses values outside
    // its range with DISP_E_OVERFLOW.
    virtual HRESULT GetLong(LONG dispId, LONG* value) = 0;
    virtual HRESULT SetLong(LONG dispId, LONG value) = 0;
    virtual HRESULT GetBool(LONG dispId, BOOL* value) = 0;
    virtual HRESULT SetBool(LONG dispId, BOOL value) = 0;
    virtual HRESULT GetFloat(LONG dispId, float* value) = 0;
    virtual HRESULT SetFloat(LONG dispId, float value) = 0;
    // The text as a BSTR that the caller frees with SysFreeString.
    virtual HRESULT GetString(LONG dispId, BSTR* value) = 0;
    virtual HRESULT SetString(LONG dispId, LPCOLESTR value) = 0;
    // Sets MinAngle and MaxAngle together, for a host that moves both ends of the range: setting
    // them one by one could pass through a range of zero width, which each setter refuses.
    virtual HRESULT SetAngleRange(LONG minAngle, LONG maxAngle) = 0;

    // The control's widget, owned by the control: the host may reparent it and place it. It lives
    // until the control's last Release or until its parent deletes it; afterwards every call that
    // needs it answers E_UNEXPECTED.
    virtual HRESULT GetWidget(QWidget** widget) = 0;

    // Connects a sink to the events; each connection holds a reference until Unadvise.
    virtual HRESULT Advise(IKxBtnEvents* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;

    // The persisted properties as a property record (controls/knob/README.md): the form a dialog
    // template's control data carries. A refused record changes nothing.
    virtual HRESULT Load(const BYTE* data, ULONG size) = 0;
    // A record of the current version in task memory (free with CoTaskMemFree).
    virtual HRESULT Save(BYTE** data, ULONG* size) = 0;
    // S_OK when a property changed since the control was created, loaded or saved; else S_FALSE.
    virtual HRESULT IsDirty() = 0;

    // The Properties verb: the control's property page as a modal dialog over parent.
    virtual HRESULT ShowPropertyPage(QWidget* parent) = 0;
};
inline constexpr IID IID_IKxBtn = pf::MakeGuid("{853DDD90-C706-4D23-AF7F-C592786FF7BB}");

// The property page class: edits one control's properties.
struct IKxBtnPropPage : IUnknown {
    virtual HRESULT SetObject(IKxBtn* control) = 0;
    // Modal; S_OK when the user applied the page, S_FALSE when cancelled.
    virtual HRESULT Show(QWidget* parent) = 0;
};
inline constexpr IID IID_IKxBtnPropPage = pf::MakeGuid("{7C9155A4-FE2C-46E1-9753-662D7F28082C}");
