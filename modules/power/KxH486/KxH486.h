// The load device: a spring-loaded frame that a cylinder rod pushes against. It adds nothing to the
// fluid network; its part in a circuit is its coupling. A cylinder dropped on it couples its rod
// there and reads the spring rate (value 6, 74.074 N/mm), which its own model turns into the load on
// the rod. Whenever the device is drawn it reads the coupled rod's position back, compresses its
// spring by as much and slides its coupling with the rod.
//
// Threads: everything but the cylinder's reading of the spring rate runs on the user interface
// thread. The rod position comes from the cylinder's fluid worker through the cylinder's own atomic
// value; what the device keeps of it is atomic too.
#pragma once

#include "framework/hydraulics/KxModelHyd.h"

#include <array>
#include <atomic>
#include <memory>

class KxP8255;
class KxP8262;
class KxP8276;
class KxP8705;
class KxP8712;
class KxRuler0;
class KxSpring;

class KxH486 : public KxModelHyd {
public:
    // The spring rate a coupled rod reads, N/mm.
    static constexpr double springRate = 74.074;
    static constexpr int tieRodCount = 4;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH486(KxEquipment* owner, int drawFlags);
    ~KxH486() override;

    // Follows the coupled rod, then draws.
    void Draw(int mode) override;
    // The scale turns its other face out for the other unit system, with that system's picture.
    void SetUnits(int units) override;
    // A cylinder dropped on the device's body couples its rod.
    // A piece that stands on a bench but is no cylinder, led over the device, shows the place taken,
    // and its drop there is refused with the reason.
    int SnapToTerminal(KxCOMObject& other, KxUIntArray& path, const KxPoint3D& hit) override;
    void AttachTo(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path, std::string& result) override;
    int CanAttachComponent(KxCOMObject& other, const KxPoint3D& point, int& part) override;
    void GetBitmap(KxBitmap& bitmap) override;
    // Version 2 and nothing more: the spring follows the rod at the next draw.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    void DrawStaticParts(int mode) override;

    // Reads the coupled rod's position (0 with no rod) and, when it changed, compresses the spring and
    // slides the coupling by it.
    void FollowRod();
    double GetLastCoupledValue() const { return m_lastCoupledValue.load(); }
    KxP8262& GetCoupling() const { return *m_coupling; }
    const KxSpring& GetSpring() const { return *m_spring; }
    const KxRuler0& GetScale() const { return *m_scale; }

private:
    void LayOut();
    // The scale's picture is uploaded where a GL context is current: at the first draw and again in
    // the texture pass.
    void PrepareScale();

    std::unique_ptr<KxP8255> m_body;
    std::unique_ptr<KxP8262> m_coupling;
    std::unique_ptr<KxSpring> m_spring;
    std::unique_ptr<KxRuler0> m_scale;
    std::array<std::unique_ptr<KxP8276>, tieRodCount> m_tieRods;
    std::unique_ptr<KxP8712> m_endBlock;
    std::unique_ptr<KxP8705> m_plate;

    std::atomic<double> m_lastCoupledValue{0.0};
    bool m_scalePrepared = false;
};
