// A pilot lamp: an amber lens on a ring. While the lamp is on the lens glows, and the ring with it:
// under the bench's bright light a glowing lens alone is hard to tell from a dark one.
//
// The state is set by the calculator's fluid worker and read by the drawing: an atomic. The lens
// takes its colour from it when it is drawn, so the worker never touches the lens.
#pragma once

#include "framework/graphics/KxCyl.h"

#include <atomic>

class KxLamp2 : public KxGraphicObject {
public:
    KxLamp2(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;

    // 1 on, anything else off.
    void SetState(int state) { m_state.store(state); }
    int GetState() const { return m_state.load(); }
    bool IsOn() const { return m_state.load() == 1; }

    const KxCyl& GetLens() const { return m_lens; }

private:
    KxCyl m_lens;
    KxCyl m_ring;
    std::atomic<int> m_state{0};
};
