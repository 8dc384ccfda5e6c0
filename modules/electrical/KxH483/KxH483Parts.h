// The 3-D parts of the photoelectric switch: the housing that carries the jacks, the name plate, the
// sensor head whose window shows the supply, and the LED that shows the output.
#pragma once

#include "framework/electrical/KxFrontPanel.h"
#include "framework/equipment/KxSubPart.h"
#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxSphere.h"

// The housing: walls, feet and the top, which carries the panel's picture.
class KxP8409 final : public KxFrontPanel {
public:
    KxP8409(KxGraphicObject* owner, int drawFlags);
};

class KxP8719 final : public KxTablePart<KxPlate> {
public:
    KxP8719(KxGraphicObject* owner, int drawFlags);
};

// The sensor head: a barrel with the beam's window at its front.
class KxOpticalSensor final : public KxGraphicObject {
public:
    static constexpr int windowDark = 64;
    static constexpr int windowLit = 65;

    KxOpticalSensor(KxGraphicObject* owner, int drawFlags);

    // The window lit while the switch is powered.
    void SetState(bool powered);
    int GetWindowColor() const { return m_window.GetColor().GetIndex(); }
    void DrawGeometry(int mode) override;

private:
    KxCyl m_barrel;
    KxBox m_window;
};

// The LED: a body and a round top in one colour. A part of the switch of its own, so that pointing
// at it gives its tip.
class KxMiniLed final : public KxSubPart {
public:
    KxMiniLed(KxGraphicObject* owner, int drawFlags);

    int SetColor(int index) override;
    int GetLedColor() const { return m_body.GetColor().GetIndex(); }
    void DrawGeometry(int mode) override;

private:
    KxCyl m_body;
    KxSphere m_top;
};
