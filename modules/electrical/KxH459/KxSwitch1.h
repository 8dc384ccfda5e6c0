// The supply's power switch: a red rocker of two boxes. Off, the upper half lies flat and the lower
// half is tipped down; on, the upper half tips up and the rocker glows.
#pragma once

#include "framework/graphics/KxBox.h"
#include "framework/parts/KxSwitch.h"

class KxSwitch1 : public KxSwitch {
public:
    KxSwitch1(KxGraphicObject* owner, int drawFlags);

    // The off colour; the appearance follows.
    int SetColor(int index) override;
    void DrawGeometry(int mode) override;
    void BuildGeometry() override;
    void UpdateAppearance() override;

    const KxBox& GetBoxA() const { return m_boxA; }
    const KxBox& GetBoxB() const { return m_boxB; }

private:
    KxBox m_boxA;
    KxBox m_boxB;
    int m_offColor = 64;
    int m_onColor = 65;
};
