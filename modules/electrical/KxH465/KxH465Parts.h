// The 3-D parts of the limit switch assembly: the roller-lever switch of each unit, the roller arms
// the user drags, the units' plates and blocks, the rail and the base.
#pragma once

#include "framework/electrical/KxFrontPanel.h"
#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxCyl.h"
#include "framework/parts/KxSubPart.h"
#include "framework/parts/KxSwitch.h"
#include "framework/valves/KxPrimitives.h"

// The roller lever: a base with the lever and its roller, which swing in while the switch is pressed.
class KxSwitch4 final : public KxSwitch {
public:
    KxSwitch4(KxGraphicObject* owner, int drawFlags);

    void BuildGeometry() override;
    void DrawGeometry(int mode) override;
    // Pressed; the view keeps the lever in hand and sends it the release.
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& pickPath,
                      std::string& action, int windowKind) override;
    // Released, unless the control key is held.
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
    void UpdateAppearance() override;

    const KxCyl& GetRoller() const { return m_roller; }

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
