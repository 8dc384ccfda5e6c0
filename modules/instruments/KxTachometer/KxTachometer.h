// The hand-held digital tachometer, coupled to the hydraulic motor's flywheel. It takes no part in
// the simulation (its COM object has no ICalcul): each time it is drawn it asks the component its
// coupling is linked to for that terminal's speed (value 7) and shows it, with the direction of
// rotation. Dragged onto a flywheel it snaps by its coupling; dropped there, it becomes the motor's
// child, and a reopened file links the coupling again when the tachometer is attached to its parent.
//
// Threads: everything runs on the user-interface thread; the speed it reads is the partner's own
// (an atomic of the motor's flywheel).
#pragma once

#include "framework/equipment/KxEquipment.h"

#include <memory>

class KxP8101;
class KxTerminalTachF;

class KxTachometer : public KxEquipment {
public:
    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxTachometer(KxEquipment* owner, int drawFlags);
    ~KxTachometer() override;

    void GetBitmap(KxBitmap& bitmap) override;
    // After loading: part is the parent's terminal the coupling was linked to; it is linked again.
    void AttachToParent(int reserved, int part, KxCOMObject& parent) override;
    // Code 2: the number of the partner terminal while the coupling is linked, else -1; other codes -1.
    int SelectMountingTerminal(int code, KxCOMObject& other) override;
    // Whatever the code: other becomes the parent, and the coupling is linked to other's active part,
    // both ways, when that part is a flywheel's coupling.
    void Notify(int code, KxCOMObject& other) override;
    int GetActiveTerminalType() override { return kxFlywheelType; }
    int AcceptsTerminalType(int type) override;
    // While the tachometer itself is the active part, the coupling's link point and direction: the
    // framework's terminal snapping moves the tachometer by them. Otherwise the answer is left as
    // the caller set it.
    void GetTerminalWorldPosition(int terminal, KxPoint3D& position) override;
    void GetTerminalWorldDirection(int terminal, KxPoint3D& direction) override;
    void GetTerminalPosition(int terminal, KxPoint3D& position) override;
    void GetTerminalDirection(int terminal, KxPoint3D& direction) override;
    int CanRotate() override { return 0; }
    // Writes 1; reading refuses anything else.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    // The readout's background is uploaded at the first draw and in the texture pass.
    void Draw(int mode) override;
    // The coupling, without a pick name: a pick anywhere is a pick of the tachometer.
    void DrawStaticParts(int mode) override;
    // The reading, then the readout.
    void DrawDynamicParts(int mode) override;

    // The speed of the coupled terminal; 0 while uncoupled.
    double Reading() const;
    KxP8101& GetReadout() const { return *m_readout; }
    KxTerminalTachF& GetCoupling() const { return *m_coupling; }

private:
    void LayOut();
    void PrepareTextures();

    std::unique_ptr<KxP8101> m_readout;
    std::unique_ptr<KxTerminalTachF> m_coupling;
    bool m_texturesPrepared = false;
};
