// The stopwatch's COM object: the controlling object and its four inner objects, one per interface
// (IInstrument, IComponent, IMenu, IStopWatch). Show creates the window; the instrument and function
// inner objects hold it until it is destroyed, and the object is the running object of its class
// while the window exists.
#pragma once

#include "KxUnknown.h"

#include <memory>

class KxStopWatchDlg;
class KxStopWatchInstrumentInner;
class KxStopWatchComponentInner;
class KxStopWatchMenuInner;
class KxStopWatchFunctionInner;

class KxStopWatchOuter final : public KxUnknown {
public:
    KxStopWatchOuter();

    // The class table's create function.
    static HRESULT Create(IUnknown* outer, IUnknown** object);

    HRESULT QueryInterface(REFIID iid, void** object) override;

    // Both inner objects that hold the window learn it (null once it is destroyed).
    void SetWindow(KxStopWatchDlg* window);
    KxStopWatchDlg* GetWindow() const;

private:
    ~KxStopWatchOuter() override;

    std::unique_ptr<KxStopWatchInstrumentInner> m_instrument;
    std::unique_ptr<KxStopWatchComponentInner> m_component;
    std::unique_ptr<KxStopWatchMenuInner> m_menu;
    std::unique_ptr<KxStopWatchFunctionInner> m_function;
};
