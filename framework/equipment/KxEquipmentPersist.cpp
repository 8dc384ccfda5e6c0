// The equipment stream in the workbench document, and the undo snapshots of placement and state.
//
// Stream, version 3: int32 version; the graphic part; the module state as a memory-archive stream;
// the stored rotation (double); the instance name; int32 child count; then per child its type name,
// its link terminal (int32) and the child's own stream, written by the child on the same file.
// Versions 1 (no state, no name) and 2 (no state) are read too. A rotation that is no angle is damage
// (KxStoredNumber.h); a stream holding a value that is no number, in its state too, is not stored.
#include "framework/equipment/KxEquipment.h"

#include "contracts/KxInterfaces.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/core/KxStoredNumber.h"
#include "framework/equipment/KxTerminal.h"
#include "platform/categories.h"
#include "platform/com.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <string>

namespace {

constexpr int32_t kStreamVersion = 3;
constexpr int kInitialCapacity = 16;
// Equipment holds equipment a few levels deep (a plug stacked on a plug on a jack of a panel on a
// bench); a document nested deeper was not made here, and reading it level by level would run the
// stack out.
constexpr int kMaxNesting = 64;
// The banana-plug wires, whose plugs stack: the mini wire, and the wire older documents name.
bool IsStackedWire(const std::string& name) {
    return name == "KxWireMini" || name == "KxWireBanana";
}

bool IsEquipmentModule(REFCLSID clsid) {
    IUnknown* manager = nullptr;
    if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICatInformation, reinterpret_cast<void**>(&manager))) ||
        !manager)
        return false;
    auto* information = static_cast<ICatInformation*>(manager);
    const HRESULT answer =
        information->IsClassOfCategories(clsid, 1, &CATID_EquipmentModule, static_cast<ULONG>(-1), nullptr);
    manager->Release();
    return answer == S_OK;
}

// A document may name only classes registered as in-process equipment modules: nothing else is
// loaded or started because a file says so.
bool CreateEquipmentModule(const std::string& typeName, KxCOMObject& component) {
    CLSID clsid{};
    if (typeName.empty() || CLSIDFromProgID(typeName.c_str(), &clsid) != S_OK) return false;
    if (!IsEquipmentModule(clsid)) return false;
    IUnknown* created = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&created))) ||
        !created)
        return false;
    component.Attach(created, 0);
    created->Release();
    return true;
}

// The load stops; the message goes with the error code to whoever loads the document, which shows
// it once: a module shows no box of its own.
[[noreturn]] void RefuseComponent(const std::string& typeName) {
    pf::SetErrorDescription("Invalid component \"" + typeName + "\"");
    throw pf::ArchiveException(pf::ArchiveException::badClass);
}

// A child that no drop could have hung on this equipment (a work bench on a valve, a bench on a
// bench) was not made here: the load stops before reading its stream. The message names the document.
[[noreturn]] void RefuseChild(const pf::File& file, const std::string& typeName,
                              const std::string& parentName) {
    pf::SetErrorDescription(pf::NamedAfter(
        file.GetPath(), "Component \"" + typeName + "\" cannot be mounted on \"" + parentName + "\""));
    throw pf::ArchiveException(pf::ArchiveException::badSchema);
}

// The child stores or loads itself at the archive's position. Unlike the proxy's call, a child that
// fails (a grandchild it could not create, a damaged stream) stops the load here as well, so nothing
// goes on reading from the middle of its data.
void SerializeChild(KxCOMObject& child, pf::Archive& archive) {
    ISerialize* serialize = nullptr;
    IUnknown* component = child.GetUnknown();
    if (!component ||
        FAILED(component->QueryInterface(IID_ISerialize, reinterpret_cast<void**>(&serialize))) || !serialize)
        throw pf::ArchiveException(pf::ArchiveException::badClass);
    archive.Flush();
    const HRESULT result = serialize->Serialize(archive.GetFile(), archive.IsLoading() ? 1 : 0);
    serialize->Release();
    if (FAILED(result)) throw pf::ArchiveException(pf::ArchiveException::generic);
}

// One level further down while the children of a component are read.
class NestingLevel {
public:
    explicit NestingLevel(pf::File& file) : m_file(file) {
        if (file.GetNesting() >= kMaxNesting) {
            pf::SetErrorDescription(pf::NamedAfter(file.GetPath(), "Components nested more than " +
                                                                       std::to_string(kMaxNesting) +
                                                                       " levels deep"));
            throw pf::ArchiveException(pf::ArchiveException::badSchema);
        }
        m_file.SetNesting(m_file.GetNesting() + 1);
    }
    ~NestingLevel() { m_file.SetNesting(m_file.GetNesting() - 1); }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    pf::File& m_file;
};

int32_t ReadChildCount(pf::Archive& archive) {
    int32_t count = 0;
    archive >> count;
    if (count < 0) throw pf::ArchiveException(pf::ArchiveException::generic);
    return count;
}

bool StoresModuleState(int kind) {
    return kind == kxSnapshotStateAndPlacement || kind == kxSnapshotPlaced ||
           kind == kxSnapshotStateAndRememberedPlacement;
}

} // namespace

void KxEquipment::SerializeState(KxMemoryArchive&, bool) {}

void KxEquipment::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        // Checked before anything is written, the graphic part's placement too: a value that is no
        // number is never stored, and a refused stream leaves no byte of its own.
        KxMemoryArchive state(kInitialCapacity);
        SerializeState(state, true);
        if (state.HoldsNonFinite()) throw KxNotANumber();
        KxCheckedStore(m_rotation);
        KxCheckedStore(m_direction);
        KxCheckedStore(m_position);
        KxCheckedStore(m_angle);
        archive << kStreamVersion;
        KxGraphicObject::Serialize(archive);
        state.Serialize(archive);
        archive << m_rotation;
        archive.WriteString(m_instanceName);
        StoreChildren(archive);
        return;
    }
    int32_t version = 0;
    archive >> version;
    if (version < 1 || version > kStreamVersion) throw pf::ArchiveException(pf::ArchiveException::badSchema);
    KxGraphicObject::Serialize(archive);
    if (version == kStreamVersion) {
        KxMemoryArchive state(kInitialCapacity);
        state.Serialize(archive);
        SerializeState(state, false);
    }
    double rotation = 0.0;
    archive >> rotation;
    m_rotation = KxCheckedRead(rotation, kxstored::kAngle);
    if (version >= 2) {
        std::string name;
        archive.ReadString(name);
        if (version == kStreamVersion)
            SetName(name);
        else
            m_instanceName = name;
    }
    LoadChildren(archive, version);
    if (version >= 2) LinkMountingTerminal(kxParentLink);
}

void KxEquipment::StoreChildren(pf::Archive& archive) {
    const int32_t count = GetChildCount();
    archive << count;
    KxCOMObject self = Self();
    for (int32_t i = 0; i < count; ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        archive.WriteString(child.GetName());
        int terminal = -1;
        child.SelectMountingTerminal(kxParentLink, terminal, self);
        archive << static_cast<int32_t>(terminal);
        SerializeChild(child, archive);
    }
}

void KxEquipment::LoadChildren(pf::Archive& archive, int version) {
    const int32_t count = ReadChildCount(archive);
    if (count == 0) return;
    const NestingLevel level(*archive.GetFile());
    KxCOMObject self = Self();
    for (int32_t i = 0; i < count; ++i) {
        std::string typeName;
        archive.ReadString(typeName);
        KxCOMObject child;
        if (!CreateEquipmentModule(typeName, child)) RefuseComponent(typeName);
        if (version == kStreamVersion) child.Initialize();
        child.SetUnits(m_units);
        child.SetLanguage(CurrentLanguage());
        if (version == kStreamVersion) child.SetACNetwork(m_acNetwork);
        int32_t terminal = 0;
        archive >> terminal;
        if (version != kStreamVersion) {
            // An older child is attached before its stream and may make its parts (a wire its plugs)
            // only while it reads it: it is asked after.
            child.AttachToParent(kxParentLink, terminal, self);
            SerializeChild(child, archive);
            if (CanCarry(child)) continue;
            child.RemoveLink(kxParentLink, self);
            RemoveLink(kxChildLink, child);
            RefuseChild(*archive.GetFile(), typeName, m_typeName);
        }
        if (!CanCarry(child)) RefuseChild(*archive.GetFile(), typeName, m_typeName);
        SerializeChild(child, archive);
        AttachLoadedChild(child, terminal);
    }
}

// A banana plug is stacked onto the plug already in its jack: it hangs on the component at the far
// end of the wire plugged there, at that component's active part.
void KxEquipment::AttachLoadedChild(KxCOMObject& child, int terminal) {
    KxCOMObject self = Self();
    if (!IsStackedWire(child.GetName())) {
        child.AttachToParent(kxParentLink, terminal, self);
        return;
    }
    KxCOMObject partner;
    int partnerTerminal = 0;
    TerminalAt(terminal)->GetPartner(partner, &partnerTerminal);
    if (!partner.GetUnknown()) {
        child.AttachToParent(kxParentLink, terminal, self);
        return;
    }
    KxCOMObject end;
    partner.GetEndComponent(partnerTerminal, end);
    int part = 0;
    end.GetActivePart(part);
    child.AttachToParent(kxParentLink, part, end);
}

void KxEquipment::CollectObjects(pf::Archive* archive, std::vector<KxCOMObject>& list) {
    if (!archive) list.push_back(Self());
    for (int i = 0; i < GetChildCount(); ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        child.CollectObjects(archive, list);
    }
}

void KxEquipment::RememberPosition() {
    m_rememberedPosition = GetPosition();
    m_rememberedDirection = GetDirection();
    m_rememberedRotation = static_cast<float>(m_rotation);
    m_rememberedAngle = GetAngle();
}

BYTE* KxEquipment::SaveState(int kind) {
    KxMemoryArchive archive(kInitialCapacity);
    archive.Reserve(0);
    if (kind == kxSnapshotRemember) RememberPosition();
    if (StoresModuleState(kind)) SerializeState(archive, true);
    switch (kind) {
    case kxSnapshotStateAndPlacement:
    case kxSnapshotPlacement:
    case kxSnapshotPlaced:
        WritePlacement(archive, false);
        break;
    case kxSnapshotRememberedPlacement:
    case kxSnapshotStateAndRememberedPlacement:
        WritePlacement(archive, true);
        break;
    default:
        break;
    }
    return archive.Detach();
}

// Kinds 1, 3 and 4 write the displayed angle where the remembered form has the stored rotation, so
// restoring them makes both equal.
void KxEquipment::WritePlacement(KxMemoryArchive& archive, bool remembered) {
    WritePoint3D(archive, remembered ? m_rememberedPosition : GetPosition());
    WritePoint3D(archive, remembered ? m_rememberedDirection : GetDirection());
    archive.WriteDouble(remembered ? m_rememberedRotation : GetAngle());
    archive.WriteDouble(remembered ? m_rememberedAngle : GetAngle());
    archive.WriteString(m_instanceName);
    archive.WriteInt(m_reserved);
}

void KxEquipment::RestoreState(int kind, BYTE* block) {
    if (kind < kxSnapshotStateAndPlacement || kind > kxSnapshotStateAndRememberedPlacement ||
        kind == kxSnapshotRemember)
        return;
    KxMemoryArchive archive(block, 0);
    if (StoresModuleState(kind)) SerializeState(archive, false);
    const KxPoint3D leftPosition = GetPosition();
    const KxPoint3D leftDirection = GetDirection();
    ReadPlacement(archive);
    m_rememberedPosition = leftPosition;
    if (kind != kxSnapshotRememberedPlacement && kind != kxSnapshotStateAndRememberedPlacement)
        m_rememberedDirection = leftDirection;
}

// Everything is read before anything is applied, so a short block changes nothing.
void KxEquipment::ReadPlacement(KxMemoryArchive& archive) {
    KxPoint3D position;
    KxPoint3D direction;
    double rotation = 0.0;
    double angle = 0.0;
    std::string name;
    int32_t reserved = 0;
    ReadPoint3D(archive, position);
    ReadPoint3D(archive, direction);
    archive.ReadDouble(rotation).ReadDouble(angle).ReadString(name).ReadInt(reserved);
    SetPosition(position);
    SetDirection(direction);
    m_rotation = rotation;
    SetAngle(angle);
    SetName(name);
    m_reserved = reserved;
}
