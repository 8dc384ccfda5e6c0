// The limit switch assembly: two roller-lever switches on one body, mounted beside a cylinder. Its
// mounting terminal (7) couples to the cylinder's cam zone; a cam on the rod presses a switch while it
// passes within 10 units of that switch's roller, and the switch changes over its own contact set.
// Contact A (the left unit, roller arm at negative x) joins Common 4 with NO 5 while made and with
// NC 6 while open; contact B (the right unit) joins Common 2 with NO 3 or with NC 1. The user drags
// each roller arm along the cylinder to set its switching point, and can press a switch by hand
// until the next calculation step reads the cam again. The assembly tells the cylinder where the
// next switching point lies, so that its time step ends there.
//
// Threads: the contacts and the arms' positions are read by the calculator's fluid worker and
// written on the user-interface thread (dragging, the state record): atomics.
#pragma once

#include "framework/electrical/KxModelElec.h"

#include <array>
#include <atomic>
#include <memory>

class KxFrontPanel;
class KxJackMiniF;
class KxP8129;
class KxP8416;
class KxP8423;
class KxP8430;
class KxP8612;
class KxSwitch4;
class KxTerminalVirtualM;

class KxH465 : public KxModelElec {
public:
    static constexpr int jackCount = 6;
    static constexpr int mountingTerminal = 7;
    // Sub-parts: the right switch, the left switch, the left arm, the right arm.
    enum SubPart { rightSwitch, leftSwitch, leftArm, rightArm, subPartCount };
    enum Unit { left, right, unitCount };
    // The arms' start x; the rollers stand this far outside their arms; a contact is made while the
    // cam is nearer its roller than the band's half-width.
    static constexpr double startX = 21.5;
    static constexpr double rollerOffset = 23.5;
    static constexpr double bandHalfWidth = 10.0;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH465(KxEquipment* owner, int drawFlags);
    ~KxH465() override;

    // Version 1, contact A and contact B (1 or -1), then each arm's position (int32 1 and four
    // doubles). Another version is refused before anything is read.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    void Draw(int mode) override;
    void DrawStaticParts(int mode) override;
    // kxBodyCode: its body on a bench, the base and what stands on it. The switch units reach out
    // over its back edge towards the rod, their levers and rollers to be struck by the rod's end: a
    // rod may run there, not through the base.
    void GetBoundingRect(int code, RECT& rect) override;

    // The switches are pressed by hand; the arms are dragged along the cylinder.
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, KxUIntArray& path,
                      std::string& action, int extra) override;
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
    void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) override;
    // Set down where its mounting terminal meets no cylinder's cam zone, the assembly senses nothing
    // and no contact of it shows why: its own tip says that it is not mounted.
    void GetToolTipText(KxUIntArray path, std::string& text) override;

    // The contacts follow the cam, then the framework's integration.
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    // Quantity 1: the next switching point in the cylinder's rod travel for the direction of travel
    // passed in value (1 or -1); 999 times it when there is none.
    void GetTerminalValue(int quantity, int terminal, double& value) override;

    // The active arm to the requested position, clamped to the bench's reach and 25 units from the
    // other arm; its unit follows it.
    virtual void MoveRollerArm(const KxPoint3D& requested);

    bool IsContactA() const { return m_contactA.load(); }
    bool IsContactB() const { return m_contactB.load(); }
    KxSwitch4& GetSwitch(Unit unit) const { return *m_switches[unit]; }
    const KxP8129& GetArm(Unit unit) const { return *m_arms[unit]; }
    KxJackMiniF& GetJack(int terminal) const { return *m_jacks.at(static_cast<size_t>(terminal - 1)); }
    const KxTerminalVirtualM& GetMountingTerminal() const { return *m_mounting; }

protected:
    // The contact table of the two units as the contacts stand.
    int TerminalState(int terminal) override;
    // A contact's jack: 1 for the left switch's, 2 for the right switch's.
    int JackNumber(int terminal) const override;

private:
    // Where the cam stands along the assembly's x axis, when the assembly is mounted.
    struct Cam {
        double f;      // the cam, from the assembly's origin along its x axis
        double travel; // the rod travel
        double g;      // cos α + sin α of the cylinder
        bool aligned;
    };
    bool ReadCam(Cam& cam) const;
    double NextSwitchingPoint(double direction) const;
    void SetContact(Unit unit, bool made);
    // Both units where their arms stand: every part of a unit moves with its arm, and the mounting
    // terminal spans between them.
    void PlaceUnits();
    void LayOut();

    std::array<std::unique_ptr<KxJackMiniF>, jackCount> m_jacks;
    std::unique_ptr<KxTerminalVirtualM> m_mounting;
    std::array<std::unique_ptr<KxSwitch4>, unitCount> m_switches;
    std::array<std::unique_ptr<KxP8129>, unitCount> m_arms;
    std::array<std::unique_ptr<KxFrontPanel>, unitCount> m_panels;
    std::array<std::unique_ptr<KxP8430>, unitCount> m_blocks;
    std::unique_ptr<KxP8423> m_rail;
    std::unique_ptr<KxP8416> m_base;
    std::unique_ptr<KxP8612> m_plate;

    std::atomic<bool> m_contactA{false};
    std::atomic<bool> m_contactB{true};
    std::array<std::atomic<double>, unitCount> m_armX{-startX, startX};
    // Where the mouse last was while an arm is dragged; user-interface thread only.
    KxPoint3D m_dragPoint;
};
