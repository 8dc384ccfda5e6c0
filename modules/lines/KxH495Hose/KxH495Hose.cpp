// Construction, properties, defaults and the state block of the hose.
#include "KxH495Hose.h"

#include "KxH495HoseIds.h"
#include "framework/app/KxRegKey.h"
#include "framework/core/KxMemoryArchive.h"

#include <cstdlib>

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH495Hose",
    .contextMenu = IDR_HOSE_MENU,
};

constexpr int32_t kStateVersion = 2;
constexpr int32_t kLineOnlyVersion = 1;
constexpr double kActualTube = 6.25;
constexpr double kReducedTube = 2.0;

// Text that does not start with a number gives 0, so an unreadable size default means "Reduced".
int IntegerOf(const std::string& text) {
    return std::atoi(text.c_str());
}

} // namespace

KxH495Hose::KxH495Hose(KxGraphicObject* owner, int drawFlags)
    : KxLinkCyl(owner, IDS_HOSE_DESCRIPTION, IDS_HOSE_NAME) {
    m_drawFlags = drawFlags;
    // The hose owns its ends and tube; the base class gets plain pointers to them.
    for (size_t end = 0; end < m_ends.size(); ++end) {
        m_ends[end] = std::make_unique<KxTerminalHydF>(this, drawFlags);
        SetTerminal(static_cast<int>(end), m_ends[end].get());
    }
    m_tube = std::make_unique<KxFlexCyl>(this, drawFlags);
    // Has to come before the SetColor and SetSize calls below, since SetColor reaches the tube
    // through Tube().
    SetTube(m_tube.get());
    m_tube->SetSteppedSlack(false);
    m_tube->SetAngle(0.0);
    m_tube->SetSize(kActualTube);
    m_colorIndex = IntegerOf(ReadDefault(kDefaultsKey, kColorValue, kDefaultColor));
    SetColor(m_colorIndex);
    m_size = IntegerOf(ReadDefault(kDefaultsKey, kSizeValue, kDefaultSize));
    m_tube->SetSize(TubeSizeOf(m_size));
    Declare(kDeclaration);
}

KxH495Hose::~KxH495Hose() = default;

// Every value but 1 counts as reduced: 0 gives 2.0, and so would 5.
double KxH495Hose::TubeSizeOf(int size) {
    return size == kActualSize ? kActualTube : kReducedTube;
}

// Opening asks for write access too, because a missing value is filled in afterwards; a key that
// grants only reading therefore yields builtIn.
std::string KxH495Hose::ReadDefault(const char* key, const char* name, const char* builtIn) {
    KxRegKey opened;
    if (!opened.Open(HKEY_CURRENT_USER, key, KEY_READ | KEY_WRITE)) return builtIn;
    std::string value;
    if (opened.QueryStringValue(value, name)) return value;
    KxRegKey created;
    if (created.Create(HKEY_CURRENT_USER, key)) created.SetStringValue(builtIn, name);
    return builtIn;
}

// Recolours the tube only. m_colorIndex, the setting that is stored, is left to the callers that
// mean to change it.
int KxH495Hose::SetColor(int index) {
    const int result = Tube().SetColor(index);
    SetGraphicModified();
    return result;
}

void KxH495Hose::SetProperty(int id, int value) {
    KxEquipment::SetProperty(id, value);
    if (id == kSizeProperty) {
        if (value == kReducedSize || value == kActualSize) {
            Tube().SetSize(TubeSizeOf(value));
            Tube().Rebuild();
            SetGraphicModified();
        }
        m_size = value;
    } else if (id == kxColorProperty) {
        SetColor(value);
        // Without this the next stored block would still hold the former colour.
        m_colorIndex = value;
    }
}

int KxH495Hose::AcceptsTerminalType(int type) {
    return type == kxHydraulicPortType ? 1 : 0;
}

void KxH495Hose::OnCommand(int command, std::string&) {
    // Mode 1 edits this hose, not the defaults. An active part number above the part count opens
    // nothing.
    if (command == ID_HOSE_PROPERTIES && GetActivePart() <= GetPartCount()) ShowProperties(0, 1);
}

void KxH495Hose::ApplyDefaultProperties(KxUIntArray&, int) {
    // With a setting of 30 and a tool colour of 12, the hose is drawn in 12 but still stores 30,
    // which loading brings back.
    SetColor(IntegerOf(ReadDefault(kColorToolKey, kColorValue, kDefaultColor)));
}

void KxH495Hose::HasDefaultProperties(bool& has) {
    has = true;
}

void KxH495Hose::HasDefaultPropertiesAt(KxUIntArray&, bool& has) {
    has = true;
}

// Everything is read before anything is applied, so a short or foreign block changes nothing.
void KxH495Hose::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        // The order must match the reads below, with the version first because it decides how the
        // rest is read.
        archive.WriteInt(kStateVersion).WriteInt(m_size).WriteInt(m_colorIndex);
        // The fluid worker may be writing these meanwhile; each is loaded atomically, but not the
        // two as a pair.
        archive.WriteDouble(m_endPressures[0]).WriteDouble(m_endPressures[1]);
        WriteLineState(archive);
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    // Such a block has no size, colour or pressures, so the hose keeps the ones it has.
    if (version == kLineOnlyVersion) {
        ApplyLineState(ReadLineState(archive));
        return;
    }
    // Returns with the rest of the block unread and the hose unchanged.
    if (version != kStateVersion) return;
    int32_t size = 0;
    int32_t color = 0;
    double pressures[2] = {0.0, 0.0};
    archive.ReadInt(size).ReadInt(color).ReadDouble(pressures[0]).ReadDouble(pressures[1]);
    const LineState line = ReadLineState(archive);
    m_size = size;
    m_colorIndex = color;
    SetColor(color);
    Tube().SetSize(TubeSizeOf(size));
    m_endPressures[0] = pressures[0];
    m_endPressures[1] = pressures[1];
    ApplyLineState(line);
}
