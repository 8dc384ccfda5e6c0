// The simulation calculator as its client, the main program, sees it: the class created by ProgID
// "KxComSCalc" and the interfaces it answers. The method order inside each interface is its table
// layout: never reorder, insert or remove a method.
#pragma once

#include "contracts/KxInterfaces.h"
#include "platform/messages.h"

inline constexpr CLSID CLSID_KxComSCalc = pf::MakeGuid("{6207D321-C1B7-11D2-8D3B-004095045F01}");
inline constexpr char kKxComSCalcProgId[] = "KxComSCalc";

inline constexpr IID IID_ISCalc = pf::MakeGuid("{05372800-C1BE-11D2-8D3B-004095045F01}");
inline constexpr IID IID_ISCalc2 = pf::MakeGuid("{4B6AB722-89A0-11D4-8EB8-0080C8D7F334}");
// IACNetwork, {F2B59097-54CF-11D3-B2F9-0080C8D7F9A2}, is the components' interface of the same name
// (contracts/KxInterfaces.h): the calculator answers it too and passes the mains variant on.

// Every method answers S_OK, or E_NOTIMPL when the calculator gave up on the call.
struct ISCalc : IUnknown {
    // Replaces the list of top-level components to simulate. The calculator takes its own references,
    // so the caller may free its array at once; a count of 0 with a null array empties the list.
    virtual HRESULT SetComponents(LONG count, IUnknown** components) = 0;
    // The main frame's window; kept, while the refresh broadcast reaches every top-level window.
    virtual HRESULT SetNotifyWindow(pf::ReceiverId window) = 0;
    // Ends a running Newton loop at its next check.
    virtual HRESULT StopIterations() = 0;
    // Returns once every worker has finished its current cycle, and holds them until the matching
    // Resume. Pauses nest; a Resume without a Pause does nothing.
    virtual HRESULT Pause() = 0;
    virtual HRESULT Resume() = 0;
};

struct ISCalc2 : IUnknown {
    // The refresh policy preference. Every changed cycle broadcasts "KX_REFRESH" here; the value is
    // kept for the interface's sake.
    virtual HRESULT SetAlwaysNotify(LONG always) = 0;
};
