// A momentary pushbutton: a cap on a collar. It is pressed while the mouse button is held on it; a
// release with the control key held leaves it pressed until the next plain click.
#pragma once

#include "framework/graphics/KxBox.h"
#include "framework/parts/KxMomentarySwitch.h"

class KxSwitch3 : public KxMomentarySwitch {
public:
    KxSwitch3(KxGraphicObject* owner, int drawFlags);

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
};
