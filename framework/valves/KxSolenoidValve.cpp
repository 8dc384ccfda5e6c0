/*
 * Builds the solenoid valve from jacks, ports, label plate and body parts, places and draws them,
 * and saves and restores its state. The constructor takes what differs between valves from the
 * design table; the tables below hold the places and are matched to the parts by index alone. The
 * spool starts in the position for no energised solenoid, and a restored record can replace it.
 * Commands, the name and part of the state record are passed on to the cut-away object.
 */
#include "framework/valves/KxSolenoidValve.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/KxFrontPanel.h"
#include "framework/graphics/KxPlace.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxValveBodyParts.h"
#include "platform/changecount.h"

namespace {

// Written first in every record and checked first on loading; it stands for the order of fields in
// StoreState.
constexpr int32_t kStateVersion = 1;
// The pass in which the modules load their textures again, and the preparation that loads every
// picture afresh rather than sharing another texture's.
constexpr int kLabelTexture = 0;
constexpr int kLabelVariant = 0;
constexpr int kPlusColor = 55;
constexpr int kMinusColor = 48;

constexpr double kFx = 0.17;
constexpr double kFz = 0.98;

// By terminal: "+" and "-" of solenoid 1, then of solenoid 2.
constexpr KxPlace kJacks[] = {{-81.74, 11.51, 141.5, 360},
                              {-81.74, -5.49, 141.5, 360},
                              {48.25, 11.51, 141.5, 360},
                              {48.25, -5.49, 141.5, 360}};
// T, P, A, B.
constexpr KxPlace kPorts[] = {{-24.01, 48.76, 66.76, 360, -kFx, 0, kFz},
                              {21.52, 48.75, 66.76, 360, kFx, 0, kFz},
                              {-36.12, -49.74, 53.21, 360, -kFx, 0, kFz},
                              {-0.5, -49.75, 50.31, 360, kFx, 0, kFz}};
// Indexed by the same k as kPorts and m_ports, so all three must keep the order T, P, A, B.
constexpr int kPortNames[] = {KxSolenoidValve::kTankName, KxSolenoidValve::kPressureName,
                              KxSolenoidValve::kPortAName, KxSolenoidValve::kPortBName};
constexpr KxPlace kLabelPlace{-81.74, -5.5, 140, 360};

// The body in drawing order, after the label plate: mounting plate, body block, low port boss,
// three port bosses, four port fittings and the valve body.
enum BodyPart {
    plate,
    block,
    lowBoss,
    boss1,
    boss2,
    boss3,
    fitting1,
    fitting2,
    fitting3,
    fitting4,
    body,
    bodyParts
};
// Row i places m_body[i], so the rows must follow the order in which the constructor appends the
// parts: 1 + 1 + 1 + 3 + 4 + 1 = 11, which is bodyParts. A part appended without a row here would
// make LayOut read past the table.
constexpr KxPlace kBody[bodyParts] = {
    {-55, -50, 0, 360},
    {-44.99, 25, 10.5, 360},
    {-3.72, -49.75, 32.09, 270, kFx, 0, kFz},
    {-32.38, -49.74, 32.04, 270, -kFx, 0, kFz},
    {-20.27, 48.76, 45.59, 90, -kFx, 0, kFz},
    {17.78, 48.75, 45.59, 90, kFx, 0, kFz},
    {-19.75, 48.76, 42.63, 360, -kFx, 0, kFz},
    {17.26, 48.75, 42.63, 360, kFx, 0, kFz},
    {-31.86, -49.74, 29.08, 360, -kFx, 0, kFz},
    {-4.76, -49.75, 26.18, 360, kFx, 0, kFz},
    {-5.5, -14.5, 48, 360},
};

KxCloseParam CloseUpView(const std::array<double, 3>& target) {
    return KxMakeCloseParam(KxPoint3D(0.2387, -0.3703, 1.6751, 0.0),
                            KxPoint3D(target[0], target[1], target[2], 1.0), 280, 1.6, 250, 250);
}

} // namespace

// The design is kept by reference and must outlive the valve. Both positions start at
// positionFor[0], the entry for no energised solenoid.
KxSolenoidValve::KxSolenoidValve(KxEquipment* owner, int drawFlags, const KxSolenoidValveDesign& design)
    : KxTerminalsNamedApart(owner), m_design(design), m_position(design.positionFor[0]),
      m_previous(design.positionFor[0]), m_cutAway(design.makeCutView) {
    m_drawFlags = drawFlags;
    Declare(design.declaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView(design.closeUpTarget));

    // Counts from 0 across jacks and ports, whereas GetTerminalState and TerminalSuffix take
    // numbers from 1. With two solenoids the jacks get 0 to 3 and the ports 4 to 7, so T is
    // terminal 5 in a query.
    int terminal = 0;
    for (int i = 0; i < GetJackCount(); ++i) {
        m_jacks[i] = std::make_unique<KxJackMiniF>(this, drawFlags);
        // Even indices are "+" and odd ones "-"; IsEnergised relies on this when it reads jacks 2s
        // and 2s + 1 for solenoid s.
        m_jacks[i]->SetNameId(i % 2 == 0 ? kPlusName : kMinusName);
        SetTerminal(terminal++, m_jacks[i].get());
    }
    for (int k = 0; k < portCount; ++k) {
        m_ports[k] = std::make_unique<KxTerminalHydM>(this, drawFlags);
        m_ports[k]->SetNameId(kPortNames[k]);
        SetTerminal(terminal++, m_ports[k].get());
    }
    m_label = design.makeLabel(this, drawFlags);
    m_body.push_back(std::make_unique<KxPlate0>(this, drawFlags));
    m_body.push_back(std::make_unique<KxP8185>(this, drawFlags));
    m_body.push_back(std::make_unique<KxP8602>(this, drawFlags));
    for (int i = 0; i < 3; ++i)
        m_body.push_back(std::make_unique<KxP8220>(this, drawFlags));
    for (int i = 0; i < 4; ++i)
        m_body.push_back(std::make_unique<KxP8290>(this, drawFlags));
    m_body.push_back(design.makeBody(this, drawFlags));
    // Runs once every part exists, because it dereferences them all.
    LayOut();

    KxFrontPanel& label = GetLabel();
    label.SetTextureName(m_typeName);
    label.SetTextureVariant(kLabelVariant);
    label.SetTextureResource(design.labelBitmap, kLabelTexture);
}

// Defined here, where the part classes are complete; the header only declares some of them, and
// unique_ptr needs the full type to delete them.
KxSolenoidValve::~KxSolenoidValve() = default;

void KxSolenoidValve::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    SetAngle(0.0);
    for (int i = 0; i < GetJackCount(); ++i) {
        m_jacks[i]->SetColor(i % 2 == 0 ? kPlusColor : kMinusColor);
        KxPut(*m_jacks[i], kJacks[i]);
    }
    for (int k = 0; k < portCount; ++k)
        KxPut(*m_ports[k], kPorts[k]);
    KxPut(*m_label, kLabelPlace);
    for (size_t i = 0; i < m_body.size(); ++i)
        KxPut(*m_body[i], kBody[i]);
}

void KxSolenoidValve::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_cutAway.SetInstanceName(name);
}

void KxSolenoidValve::OnCommand(int command, std::string& result) {
    OnCommandWithCutAway(m_cutAway, command, result);
}

void KxSolenoidValve::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(kCatalogueBitmap);
}

void KxSolenoidValve::Draw(int mode) {
    KxFrontPanel& label = GetLabel();
    // The texture pass prepares the label even if it is already prepared; other passes do so only
    // the first time.
    if (mode == kTextureMode || !label.IsPrepared()) label.Prepare();
    KxModelHyd::Draw(mode);
}

void KxSolenoidValve::DrawStaticParts(int mode) {
    // Names count from 1 in terminal order, jacks then ports, so they equal the terminal numbers
    // used in queries. With one solenoid the jacks are 1 and 2 and the ports 3 to 6. The label and
    // body carry no name.
    unsigned name = 1;
    for (int i = 0; i < GetJackCount(); ++i)
        m_jacks[i]->DrawNamed(name++, mode);
    for (const auto& port : m_ports)
        port->DrawNamed(name++, mode);
    m_label->Draw(mode);
    for (const auto& part : m_body)
        part->Draw(mode);
}

// A record that cannot be read leaves the valve as it was.
void KxSolenoidValve::SerializeState(KxMemoryArchive& archive, bool storing) {
    KxSerializeState(
        archive, storing, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

// LoadState must read the same fields in the same order. Nothing in the record tells whether the
// previous position follows, so changing keepsPrevious for a design changes how its existing
// records are read.
void KxSolenoidValve::StoreState(KxMemoryArchive& archive) {
    archive.WriteInt(kStateVersion);
    m_cutAway.Store(archive);
    for (double pressure : m_kept)
        archive.WriteDouble(pressure);
    archive.WriteInt(m_position.load());
    if (m_design.keepsPrevious) archive.WriteInt(m_previous.load());
}

// Everything is read before anything changes; a position the spool does not have is damaged data.
void KxSolenoidValve::LoadState(KxMemoryArchive& archive) {
    KxReadVersion(archive, kStateVersion);
    m_cutAway.Load(archive);
    std::array<double, portCount> kept{};
    for (double& pressure : kept)
        archive.ReadDouble(pressure);
    int32_t position = 0;
    archive.ReadInt(position);
    // Without a stored previous position, the valve resumes with both positions equal.
    int32_t previous = position;
    if (m_design.keepsPrevious) archive.ReadInt(previous);
    // Pairing indexes the positions without a check, so a number outside the table must be refused
    // here. The sign is tested before the cast, which would turn -1 into a huge index.
    const auto valid = [&](int32_t p) {
        return p >= 0 && static_cast<size_t>(p) < m_design.positions.size();
    };
    if (!valid(position) || !valid(previous)) throw "Unknown file format!";
    m_kept = kept;
    // The exchange returns the old position, so a change is counted only when the ports really
    // pair differently.
    if (m_position.exchange(position) != position) pf::CountSharedChange();
    m_previous = previous;
}

std::string KxSolenoidValve::TerminalSuffix(int terminal) const {
    // Ports and single-solenoid valves get no suffix. Otherwise (terminal + 1) / 2 in whole
    // numbers gives 1 for jacks 1 and 2, and 2 for jacks 3 and 4.
    if (m_design.solenoids < 2 || terminal < 1 || terminal > GetJackCount()) return {};
    return "SOL " + std::to_string((terminal + 1) / 2);
}
