// The main program's client of the simulation calculator: binds the in-process server "KxComSCalc"
// and forwards the document's component list, the notify window, pause and resume and two
// settings. Every forwarder does nothing when its interface is missing. User-interface thread only.
#pragma once

#include "contracts/KxSCalcInterfaces.h"
#include "framework/com/KxCOMObject.h"

#include <vector>

class KxSCalcDll {
public:
    // KxException 8 when the server cannot be found, created, or lacks one of its interfaces.
    KxSCalcDll();
    // Releasing the last reference stops the calculator's workers and joins them.
    ~KxSCalcDll();
    KxSCalcDll(const KxSCalcDll&) = delete;
    KxSCalcDll& operator=(const KxSCalcDll&) = delete;

    void SetNotifyWindow(pf::ReceiverId window);
    // Returns once every worker has finished its cycle; the components may then change freely.
    void Pause();
    void Resume();
    void SetAlwaysNotify(LONG always);
    // 0 = 120 V, 1 = 220 V, 2 = 240 V.
    void SetACNetwork(LONG index);
    // The identity pointers of the components, in order, then the extra ones (a test's probes);
    // KxException 2 when the array cannot be had.
    void SetComponents(const std::vector<KxCOMObject>& components, const std::vector<IUnknown*>& extra = {});

private:
    void Bind();
    void Release();

    IClassFactory* m_factory = nullptr;
    CLSID m_clsid{};
    IUnknown* m_server = nullptr;
    ISCalc* m_calc = nullptr;
    ISCalc2* m_calc2 = nullptr;
    IACNetwork* m_network = nullptr;
};
