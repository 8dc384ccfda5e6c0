// The discrete-control worker: collects the components' change requests, negotiates one common step
// record with every component (each raises the fields it needs, the largest request wins), hands the
// agreed record back, and runs iteration passes until the discrete states settle. It reaches the
// components through ICalculDCom (and ICalculEMS for the change collection).
#pragma once

#include "calculator/KxSCalcThread.h"
#include "framework/core/KxDComGlobalState.h"

class KxSCalcThreadDCom final : public KxSCalcThread {
public:
    KxSCalcThreadDCom(KxComponentList* components, KxSCalcClock clock);
    ~KxSCalcThreadDCom() override;

    // The agreed step record; for tests between cycles.
    const KxDComGlobalState& GetState() const { return m_state; }

protected:
    void Cycle() override;

private:
    void ResetRequests();
    void Negotiate();
    void Iterate();

    KxDComGlobalState m_state;
};
