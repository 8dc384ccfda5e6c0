// The workbench's side of the instrument programs: holding one's IInstrument and closing a running
// one. The views toggle the stopwatch themselves (Shift+S).
#pragma once

#include "contracts/KxInstrumentInterfaces.h"
#include "framework/com/KxCoObject.h"

// An instrument program's IInstrument, held for the life of the wrapper.
class KxIInstrument {
public:
    // Empty when the object is missing or does not answer IInstrument.
    explicit KxIInstrument(const KxCoObjectBase& object);
    ~KxIInstrument();
    KxIInstrument(const KxIInstrument&) = delete;
    KxIInstrument& operator=(const KxIInstrument&) = delete;

    IInstrument* Get() const { return m_instrument; }

private:
    IInstrument* m_instrument = nullptr;
};

// Closes the running instrument program of that ProgID, if there is one and it answers IInstrument.
void CloseRunningInstrument(const char* progId);
