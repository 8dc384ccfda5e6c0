// A momentary pushbutton: a cap on a collar. It is pressed while the mouse button is held on it; a
// release with the control key held leaves it pressed until the next plain click.
//
// A press of any length acts once: let go before a settling pass of the calculator has seen it, the
// cap springs back at once but the contacts stay as pressed until one has (Settle). The mouse works
// the button on the user-interface thread, the calculator's worker settles it; both under the
// button's own lock.
#pragma once

#include "framework/graphics/KxBox.h"
#include "framework/parts/KxMomentarySwitch.h"

#include <atomic>
#include <mutex>

class KxSwitch3 : public KxMomentarySwitch {
public:
    KxSwitch3(KxGraphicObject* owner, int drawFlags);

    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& pickPath,
                      std::string& action, int windowKind) override;
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
    // In every settling pass: the first pass that finds the button pressed has seen the press; a
    // later one lets go a release that came before. True when it let go.
    bool Settle();

    // The cap's colour; the collar keeps its own.
    int SetColor(int index) override;
    void DrawGeometry(int mode) override;
    void BuildGeometry() override;
    // The cap sits down in its collar while pressed.
    void UpdateAppearance() override;

    const KxBox& GetCap() const { return m_cap; }

private:
    KxBox m_cap;
    KxBox m_collar;
    std::mutex m_pressLock;
    // A settling pass has found the button pressed since the last press.
    bool m_seen = false;
    // Let go before that: the contacts wait for the next pass.
    std::atomic<bool> m_releaseDue{false};
};
