// The load device's drawn parts: the coupling a cylinder rod attaches to, which slides with the rod,
// the scale beside the spring, the body and end blocks, the four tie rods and the front plate.
#pragma once

#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxPrimitives.h"
#include "framework/graphics/KxTexturedBox.h"
#include "framework/graphics/KxTexturedSubPart.h"
#include "framework/parts/KxTerminalMec.h"

#include <atomic>

// The coupling: a shaft, a collar and a red disc along the terminal's axis, which points out of the
// device towards the cylinder. Its value 6 is the spring rate a coupled rod reads, its value 17 the
// rod position the device last read; a change of value 17 slides the three parts into the device by
// as much, as the rod pushes them. The device sets both on the user interface thread.
class KxP8262 final : public KxTerminalMec {
public:
    static constexpr double linkReach = 110.0;

    KxP8262(KxGraphicObject* owner, int drawFlags);

    // Collar, shaft and disc back at their rest places.
    void BuildGeometry() override;
    void DrawGeometry(int mode) override;
    // Where a rod's coupling point comes to lie: the reach out along the terminal's axis.
    KxPoint3D GetLinkPosition() const override;
    KxPoint3D GetWorldLinkPosition() const override;
    // The way a coupled rod points: into the device, against the terminal's axis.
    KxPoint3D GetLinkDirection() const override;
    KxPoint3D GetWorldLinkDirection() const override;
    int GetConnectorType() const override { return kxRodCouplingType; }
    int GetTerminalType() const override { return kxRodCouplingType; }
    double GetValue(int quantity) const override;
    void SetValue(int quantity, double value) override;

    const KxCyl& GetCollar() const { return m_collar; }
    const KxCyl& GetShaft() const { return m_shaft; }
    const KxCyl& GetDisc() const { return m_disc; }

private:
    KxCyl m_collar;
    KxCyl m_shaft;
    KxCyl m_disc;
    std::atomic<double> m_rodPosition{0.0};
};

// The scale: a thin textured slab whose picture shows millimetres and inches.
class KxRuler0 final : public KxGraphicObject, public KxTexturedSubPart {
public:
    // The slot of the scale's picture on the slab.
    static constexpr int kScaleTexture = 0;

    KxRuler0(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;

    const KxTexturedBox& GetSlab() const { return m_slab; }

private:
    KxTexturedBox m_slab;
};

// The body block, at the coupling's end of the device.
class KxP8255 : public KxTablePart<KxGraphicObject> {
public:
    KxP8255(KxGraphicObject* owner, int drawFlags);
};

// The end block the spring rests against.
class KxP8712 : public KxTablePart<KxGraphicObject> {
public:
    KxP8712(KxGraphicObject* owner, int drawFlags);
};

// A tie rod between the blocks.
class KxP8276 : public KxTablePart<KxGraphicObject> {
public:
    KxP8276(KxGraphicObject* owner, int drawFlags);
};

// The front plate, 120 wide.
class KxP8705 : public KxTablePart<KxPlate> {
public:
    KxP8705(KxGraphicObject* owner, int drawFlags);
};
