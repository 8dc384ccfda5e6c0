// The 3-D parts of the limit switch assembly: the roller-lever switch of each unit, the roller arms
// the user drags, the units' plates and blocks, the rail and the base.
#pragma once

#include "framework/electrical/KxFrontPanel.h"
#include "framework/equipment/KxSubPart.h"
#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxPrimitives.h"
#include "framework/parts/KxMomentarySwitch.h"

// The roller lever: a base with the lever and its roller, which swing in while the switch is pressed
// by the cam or held in by the mouse.
class KxSwitch4 final : public KxMomentarySwitch {
public:
    KxSwitch4(KxGraphicObject* owner, int drawFlags);

    void BuildGeometry() override;
    void DrawGeometry(int mode) override;
    void UpdateAppearance() override;

private:
    KxBox m_arm;
    KxBox m_fork;
    KxBox m_base;
    KxCyl m_roller;
};

// A roller arm: three cylinders the cursor moves along the cylinder.
class KxP8129 final : public KxTablePart<KxSubPart> {
public:
    KxP8129(KxGraphicObject* owner, int drawFlags);

    // Dragged, not pressed.
    int GetCursorKind() override { return 1; }
};

// The plate of a unit, which shows its unit's jack labels.
std::unique_ptr<KxFrontPanel> KxMakeUnitPlate(KxGraphicObject* owner, int drawFlags, int bitmap);

// The block under a unit's switch.
class KxP8430 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8430(KxGraphicObject* owner, int drawFlags);
};

// The rail the arms run along.
class KxP8423 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8423(KxGraphicObject* owner, int drawFlags);
};

// The base: a floor and two end walls.
class KxP8416 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8416(KxGraphicObject* owner, int drawFlags);
};
