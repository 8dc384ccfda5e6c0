/*
 * Closes an instrument program through an interface reference that its wrapper releases.
 */
#include "workbench/app/KxInstruments.h"

KxIInstrument::KxIInstrument(const KxCoObjectBase& object)
    : m_instrument(static_cast<IInstrument*>(object.Query(IID_IInstrument))) {}

KxIInstrument::~KxIInstrument() {
    if (m_instrument) m_instrument->Release();
}

void CloseRunningInstrument(const char* progId) {
    if (!IsObjectActive(progId)) return;
    // Declared before instrument, so the interface is released before this object goes.
    KxCoObject running(progId, 1);
    KxIInstrument instrument(running);
    if (instrument.Get()) instrument.Get()->Close();
}
