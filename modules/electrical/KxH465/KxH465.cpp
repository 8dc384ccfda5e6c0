/*
 * Turns the place of a cylinder's cam into two change-over contacts and foretells the rod travel
 * at which the next one changes. On each calculation step Integrate has ReadCam express the cam in
 * the assembly's own x axis, compares it with both rollers and passes the results to SetContact;
 * TerminalState then answers from the two flags. NextSwitchingPoint uses the same cam and roller
 * positions, so prediction and switching must keep the same band arithmetic. Dragging goes through
 * OnMouseMove and MoveRollerArm into m_armX, which both calculations read, and PlaceUnits moves
 * the geometry after it.
 */
#include "KxH465.h"
#include "KxH465Ids.h"
#include "KxH465Parts.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/fittings/KxP8612.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalVirtual.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

static_assert(KxModelElec::UsesDeviceIds(IDB_PANEL, IDB_CATALOGUE, IDB_JACK_FACE, IDR_EQUIPMENT_MENU,
                                         IDR_CONTEXT_MENU));

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH465",
    .commandBase = ID_LIMIT_SWITCH,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-60, 60, 60, -60},
};

constexpr int32_t kStateVersion = 1;
constexpr int32_t kTrue = 1;
constexpr int32_t kFalse = -1;
constexpr int32_t kPointTag = 1;
// The parts the mouse protocol knows: the right and left switches, the left and right arms.
constexpr int kRightSwitchPart = KxH465::mountingTerminal + 1 + KxH465::rightSwitch;
// These numbers must match the pick names DrawStaticParts gives out in drawing order. With the
// mounting terminal at 7, the right switch is 8, the left switch 7 + 1 + 1 = 9, the left arm 10
// and the right arm 11.
constexpr int kLeftSwitchPart = KxH465::mountingTerminal + 1 + KxH465::leftSwitch;
constexpr int kLeftArmPart = KxH465::mountingTerminal + 1 + KxH465::leftArm;
constexpr int kRightArmPart = KxH465::mountingTerminal + 1 + KxH465::rightArm;
// How far the arms reach, and how near they come to each other.
constexpr double kArmReach = 52.0;
// At this gap the rollers, 23.5 outside each arm, still stand 25 + 47 = 72 apart. Their bands are
// 20 wide, so dragging cannot make them overlap or change their order, which NextSwitchingPoint
// relies on.
constexpr double kArmGap = 25.0;
// An answer lands half a unit inside a band the cam is about to enter and half a unit outside a
// band it is about to leave, so that the step ends with the contact changed.
constexpr double kLanding = 0.5;
constexpr double kAlignTolerance = 0.05;
// A sine or cosine below this counts as facing backwards: at 180 degrees the cosine is -1, at 270
// the sine is. The margin absorbs rounding and angles up to about 25 degrees off.
constexpr double kFacingBack = -0.9;
// Indexed by jack number less one; the order has to agree with the contact pairs in TerminalState.
constexpr int kNameIds[KxH465::jackCount] = {IDS_NC_TERMINAL,     IDS_COMMON_TERMINAL, IDS_NO_TERMINAL,
                                             IDS_COMMON_TERMINAL, IDS_NO_TERMINAL,     IDS_NC_TERMINAL};

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.15, 0.35, 0.0), KxPoint3D(0.0, 15.0, 52.0, 1.0), 520, 1.0, 250,
                            250);
}

void WritePoint(KxMemoryArchive& archive, const KxPoint3D& point) {
    archive.WriteInt(kPointTag).WriteDouble(point.x).WriteDouble(point.y).WriteDouble(point.z).WriteDouble(
        1.0);
}

// The tag and the fourth double are read just to move the archive past them; the fields must be
// taken in the order WritePoint stores them.
KxPoint3D ReadPoint(KxMemoryArchive& archive) {
    int32_t tag = 0;
    double w = 0.0;
    KxPoint3D point;
    archive.ReadInt(tag).ReadDouble(point.x).ReadDouble(point.y).ReadDouble(point.z).ReadDouble(w);
    return point;
}

bool IsArmPart(int part) {
    return part == kLeftArmPart || part == kRightArmPart;
}

} // namespace

KxH465::KxH465(KxEquipment* owner, int drawFlags)
    : KxModelElec(owner), m_mounting(std::make_unique<KxTerminalVirtualM>(this, drawFlags)),
      m_rail(std::make_unique<KxP8423>(this, drawFlags)), m_base(std::make_unique<KxP8416>(this, drawFlags)),
      m_plate(std::make_unique<KxP8612>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    for (int i = 0; i < jackCount; ++i)
        m_jacks[static_cast<size_t>(i)] = AddJack(i + 1, kNameIds[i], drawFlags);
    SetTerminal(mountingTerminal - 1, m_mounting.get());
    m_mountingTerminal = mountingTerminal;
    // Parts and panels have to exist before LayOut below, which dereferences them all. SetSubPart
    // is given plain pointers; the unique_ptr members keep the ownership.
    for (const Unit unit : {left, right}) {
        m_switches[unit] = std::make_unique<KxSwitch4>(this, drawFlags);
        m_switches[unit]->SetNameId(IDS_ROLLER_ACTUATOR);
        m_arms[unit] = std::make_unique<KxP8129>(this, drawFlags);
        m_blocks[unit] = std::make_unique<KxP8430>(this, drawFlags);
    }
    m_panels[left] = KxMakeUnitPlate(this, drawFlags, IDB_LEFT_PANEL);
    m_panels[right] = KxMakeUnitPlate(this, drawFlags, IDB_PANEL);
    SetSubPart(rightSwitch, m_switches[right].get());
    SetSubPart(leftSwitch, m_switches[left].get());
    SetSubPart(leftArm, m_arms[left].get());
    SetSubPart(rightArm, m_arms[right].get());
    // Matches m_contactB, which starts as made, so that the right lever is first drawn pressed.
    m_switches[right]->SetState(1);
    m_switches[right]->UpdateAppearance();
    // One panel alone is registered as the front panel; Draw prepares the left one itself.
    SetFrontPanel(m_panels[right].get());
    LayOut();
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
}

// Defined here because the header merely forward-declares the part types, and destroying the
// unique_ptr members needs them complete.
KxH465::~KxH465() = default;

// Each flag is loaded once, so that a change on the other thread cannot show both or neither of a
// contact's two pairs as joined. In the starting state, A open and B made, the joined pairs are
// 4-6 and 2-3.
int KxH465::TerminalState(int terminal) {
    const bool a = m_contactA.load();
    const bool b = m_contactB.load();
    const Contact contacts[] = {{4, 5, a}, {4, 6, !a}, {2, 3, b}, {1, 2, !b}};
    return ContactState(contacts, terminal);
}

int KxH465::JackNumber(int terminal) const {
    // The right switch's contact is on jacks 1 to 3, the left switch's on 4 to 6.
    if (terminal < 1 || terminal > jackCount) return 0;
    return terminal > 3 ? 1 : 2;
}

void KxH465::SetContact(Unit unit, bool made) {
    std::atomic<bool>& contact = unit == left ? m_contactA : m_contactB;
    // The exchange stores and compares in one step. An unchanged contact returns here, so a steady
    // cam asks for neither a new solution nor a redraw.
    if (contact.exchange(made) == made) return;
    m_modified.OrValue(kxSolve);
    // The lever's pose follows at the next draw, on the user-interface thread that owns the geometry.
    m_switches[unit]->SetState(made ? 1 : 0);
    SetGraphicModified();
}

// Returns false, leaving cam untouched, while the mounting terminal has no partner. Callers pass a
// zeroed Cam.
bool KxH465::ReadCam(Cam& cam) const {
    KxCOMObject cylinder;
    int cylinderTerminal = 0;
    m_mounting->GetPartner(cylinder, &cylinderTerminal);
    if (!cylinder.GetUnknown()) return false;
    double reference = 0.0;
    cylinder.GetTerminalValue(kxSwitchingPointValue, -1, reference);
    cylinder.GetTerminalValue(kxRodPositionValue, cylinderTerminal, cam.travel);
    const double alpha = cylinder.GetDisplayAngle() * std::numbers::pi / 180.0;
    const double beta = GetAngle() * std::numbers::pi / 180.0;
    cam.g = std::sin(alpha) + std::cos(alpha);
    const KxPoint3D origin = GetPosition();
    // At angle 0 the origin's x is subtracted, at 90 degrees its y. With reference 100, g 1,
    // travel 30 and the origin at x 150, the cam stands at 100 + 30 - 150 = -20.
    cam.f = reference + cam.g * cam.travel -
            (std::fabs(std::sin(beta)) * origin.y + std::fabs(std::cos(beta)) * origin.x);
    if (std::cos(beta) < kFacingBack || std::sin(beta) < kFacingBack) cam.f = -cam.f;
    // True when the cylinder lies along the assembly's x axis. Both at 0 degrees give |0 - 1| = 1,
    // which passes; a cylinder turned to 90 gives |1 - 1| = 0, and no switching point is offered.
    cam.aligned = std::fabs(std::fabs(std::sin(alpha)) - std::fabs(std::cos(beta))) >= kAlignTolerance;
    return true;
}

void KxH465::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    Cam cam{};
    // The contacts are settled before the base class integrates. With the arms at their start the
    // rollers are at -45 and 45, so a cam at -50 makes A (distance 5) and leaves B open (95).
    // Without a cylinder both open, which also ends a press by hand.
    if (ReadCam(cam)) {
        SetContact(left, std::fabs(m_armX[left] - rollerOffset - cam.f) < bandHalfWidth);
        SetContact(right, std::fabs(m_armX[right] + rollerOffset - cam.f) < bandHalfWidth);
    } else {
        SetContact(left, false);
        SetContact(right, false);
    }
    KxModelElec::Integrate(domain, x, dt, flags, changed);
}

void KxH465::GetTerminalValue(int quantity, int terminal, double& value) {
    if (quantity == kxSwitchingPointValue)
        value = NextSwitchingPoint(value);
    else
        KxModelElec::GetTerminalValue(quantity, terminal, value);
}

// The first band edge ahead of the cam, in the rod travel: the rollers' bands in the order the cam
// meets them.
double KxH465::NextSwitchingPoint(double d) const {
    // Carries the sign of d, so that the answer for no switching point lies far ahead in either
    // direction.
    const double none = kxNoSwitchingPoint * d;
    Cam cam{};
    if (!ReadCam(cam) || !cam.aligned || (d != 1.0 && d != -1.0) || cam.g == 0.0) return none;
    const double m = cam.f;
    const double rollers[] = {m_armX[left] - rollerOffset, m_armX[right] + rollerOffset};
    // The cam moves towards +x when the rod extends with g positive or retracts with g negative.
    if ((cam.g > 0.0) == (d > 0.0)) {
        // The cam runs towards +x: band edges from the left.
        for (const double r : rollers) {
            // With d = 1, g = 1 and the left roller at -45, a cam at -60 gives travel + 5.5 and
            // lands at -54.5, just inside the band. From -50 the next line gives travel + 15.5 and
            // lands at -34.5, just outside.
            if (m < r - bandHalfWidth) return cam.travel - d * (m - (r - bandHalfWidth + kLanding));
            if (m < r + bandHalfWidth) return cam.travel - d * (m - (r + bandHalfWidth + kLanding));
        }
        return none;
    }
    // Running towards -x the cam meets the right roller first, hence the reversed order. From 60
    // with d = -1 the result is travel - 5.5, landing at 54.5.
    for (const double r : {rollers[1], rollers[0]}) {
        if (m > r + bandHalfWidth) return cam.travel + d * (m - (r + bandHalfWidth - kLanding));
        if (m > r - bandHalfWidth) return cam.travel + d * (m - (r - bandHalfWidth - kLanding));
    }
    return none;
}

void KxH465::OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, KxUIntArray& path,
                          std::string& action, int extra) {
    KxModelElec::OnButtonDown(flags, screen, hit, path, action, extra);
    switch (GetActivePart()) {
    case kRightSwitchPart:
        m_contactB = true;
        m_modified.OrValue(kxSolve);
        break;
    case kLeftSwitchPart:
        m_contactA = true;
        m_modified.OrValue(kxSolve);
        break;
    case kLeftArmPart:
    case kRightArmPart:
        action = kxMoveablePart;
        m_dragPoint = hit;
        break;
    default:
        break;
    }
}

void KxH465::OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) {
    const int part = GetActivePart();
    if (part == kRightSwitchPart || part == kLeftSwitchPart) {
        // A switch released with the control key held stays pressed.
        if (flags & kxControlKeyFlag) return;
        (part == kRightSwitchPart ? m_contactB : m_contactA) = false;
        m_modified.OrValue(kxSolve);
    } else if (IsArmPart(part)) {
        // Dragging has moved and resized the mounting terminal through PlaceUnits, so its link is
        // renewed on release.
        LinkMountingTerminal(kxParentLink);
        return;
    }
    KxModelElec::OnButtonUp(flags, hit, action);
}

void KxH465::GetToolTipText(KxUIntArray path, std::string& text) {
    KxModelElec::GetToolTipText(path, text);
    if (m_mounting->IsLinked() || !CopyParent().GetUnknown()) return;
    const std::string title = pf::LoadText(IDS_TITLE);
    if (text.compare(0, text.find('\n'), title) == 0)
        text.insert(title.size(), pf::LoadText(IDS_NOT_MOUNTED));
}

// The drag's displacement along the assembly's x axis, signed by the sum of its components.
void KxH465::OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) {
    const int part = GetActivePart();
    if (!IsArmPart(part)) {
        KxModelElec::OnMouseMove(flags, screen, hit);
        return;
    }
    Matrix orientation{};
    GetOrientation(orientation);
    const KxPoint3D moved = hit.Minus(m_dragPoint);
    const double ex = moved.x * orientation[0];
    const double ey = moved.y * orientation[1];
    const double ez = moved.z * orientation[2];
    const double length = std::sqrt(ex * ex + ey * ey + ez * ez);
    const double s = ex + ey + ez < 0.0 ? -length : length;
    KxPoint3D requested = m_arms[part == kLeftArmPart ? left : right]->GetPosition();
    requested.x += s;
    MoveRollerArm(requested);
    // Each move is measured from the previous one. An arm stopped at its limit therefore follows
    // at once when the cursor turns back.
    m_dragPoint = hit;
}

void KxH465::MoveRollerArm(const KxPoint3D& requested) {
    const int part = GetActivePart();
    if (!IsArmPart(part)) return;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With the right arm at 21.5 the left may go up to -3.5; with it at -40 the bound
    // would be -65, so the left arm stays at -52.
    if (part == kLeftArmPart)
        m_armX[left] = std::clamp(requested.x, -kArmReach, std::max(-kArmReach, m_armX[right] - kArmGap));
    else
        m_armX[right] = std::clamp(requested.x, std::min(kArmReach, m_armX[left] + kArmGap), kArmReach);
    PlaceUnits();
}

void KxH465::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kStateVersion)
            .WriteInt(m_contactA.load() ? kTrue : kFalse)
            .WriteInt(m_contactB.load() ? kTrue : kFalse);
        WritePoint(archive, m_arms[left]->GetPosition());
        WritePoint(archive, m_arms[right]->GetPosition());
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    // Thrown before a member has changed. It is a string literal, so a typed handler has to catch
    // const char*.
    if (version != kStateVersion) throw "Unknown file format!";
    int32_t a = kFalse;
    int32_t b = kFalse;
    archive.ReadInt(a).ReadInt(b);
    const KxPoint3D leftArmAt = ReadPoint(archive);
    const KxPoint3D rightArmAt = ReadPoint(archive);
    m_contactA = a == kTrue;
    m_contactB = b == kTrue;
    for (const Unit unit : {left, right}) {
        m_switches[unit]->SetState(unit == left ? a == kTrue : b == kTrue);
        m_switches[unit]->UpdateAppearance();
    }
    // The x alone is taken from each stored point; PlaceUnits supplies y and z and moves the rest
    // of the unit.
    m_armX[left] = leftArmAt.x;
    m_armX[right] = rightArmAt.x;
    PlaceUnits();
}

// The levers take the poses of their switches' states, which the calculator may have changed. The left
// unit's plate is a second front panel: it is uploaded as the framework uploads the first.
void KxH465::Draw(int mode) {
    for (const auto& unitSwitch : m_switches)
        unitSwitch->UpdateAppearance();
    if (mode == kTextureMode || !m_panels[left]->IsPrepared()) m_panels[left]->Prepare();
    KxModelElec::Draw(mode);
}
