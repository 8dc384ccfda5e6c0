// The power switch of the power unit: a toggle lever that tips up (on) or down (off) beside a lamp
// that lights while the pump's motor runs.
#pragma once

#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxLed.h"
#include "framework/parts/KxSwitch.h"

class KxSwitch0 : public KxSwitch {
public:
    KxSwitch0(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;
    void BuildGeometry() override;
    void UpdateAppearance() override;

    const KxCyl& GetLever() const { return m_lever; }
    KxLed& GetLamp() { return m_lamp; }

private:
    KxCyl m_lever;
    KxLed m_lamp;
};
