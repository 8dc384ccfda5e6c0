/*
 * Wraps a COM component in a proxy that asks it once for each interface the program knows and
 * keeps the answers in an array of slots. Each forwarding method then fetches the pointer it needs
 * through Ptr, and where the component did not answer that interface it does nothing or gives a
 * fixed default. Small guard objects turn the caller's arrays, strings, points and flags into COM
 * records before a call and write the results back in their destructors. A proxy holds one
 * reference for each filled slot, unless it is weak, in which case it holds none and the component
 * has to outlive it. Copying, moving, attaching and releasing are arranged so that old references
 * go last, because letting go of a component may destroy the proxy's own surroundings.
 */
#include "framework/com/KxCOMObject.h"

#include "framework/core/KxDComGlobalState.h"
#include "framework/core/KxException.h"
#include "framework/core/KxFreeTaskMem.h"
#include "framework/core/KxListDelete.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/taskmem.h"

#include <algorithm>
#include <span>

namespace {

// The proxy's pointers, in their fixed order.
enum Slot {
    // The values index m_slots, and Fill asserts at compile time that kNoSlot equals the array's
    // size. A new slot therefore goes in before kNoSlot, together with a larger kSlotCount, a
    // kSlotOf entry if it is to be called, and a row in Fill's table.
    sComponent,
    sConnection,
    sMouse, // the newest mouse interface answered
    sMouse2,
    sMenu,
    sGraphic, // the newest graphic interface answered
    sSerialize,
    sCalcul,
    sComponent2,
    sConnection2,
    sProperties,
    sCalculDCom,
    sComponent3,
    sComponent4,
    sComponent5,
    sComponent6,
    sCalculEMS,
    sWire,
    sReservedA,
    sWire3,
    sGraphic2, // IGraphicObject3 when answered, else IGraphicObject2
    sGraphic3,
    sReservedB,
    sPartKind,
    sACNetwork,
    sHighLightNode,
    sComponent7,
    kNoSlot
};

// The slot through which each interface is called.
template <class I> constexpr Slot kSlotOf = kNoSlot;
// An interface without an entry here keeps kNoSlot, and Ptr refuses to compile for it. IReservedA
// is such a case: its slot is filled and released like the others, but no method can call through
// it.
template <> constexpr Slot kSlotOf<IComponent> = sComponent;
template <> constexpr Slot kSlotOf<IConnection> = sConnection;
template <> constexpr Slot kSlotOf<IMouseEvent3D> = sMouse;
template <> constexpr Slot kSlotOf<IMouseEvent3D2> = sMouse2;
template <> constexpr Slot kSlotOf<IMenu> = sMenu;
template <> constexpr Slot kSlotOf<IGraphicObject> = sGraphic;
template <> constexpr Slot kSlotOf<ISerialize> = sSerialize;
template <> constexpr Slot kSlotOf<ICalcul> = sCalcul;
template <> constexpr Slot kSlotOf<IComponent2> = sComponent2;
template <> constexpr Slot kSlotOf<IConnection2> = sConnection2;
template <> constexpr Slot kSlotOf<IProperties> = sProperties;
template <> constexpr Slot kSlotOf<ICalculDCom> = sCalculDCom;
template <> constexpr Slot kSlotOf<IComponent3> = sComponent3;
template <> constexpr Slot kSlotOf<IComponent4> = sComponent4;
template <> constexpr Slot kSlotOf<IComponent5> = sComponent5;
template <> constexpr Slot kSlotOf<IComponent6> = sComponent6;
template <> constexpr Slot kSlotOf<ICalculEMS> = sCalculEMS;
template <> constexpr Slot kSlotOf<IWire> = sWire;
template <> constexpr Slot kSlotOf<IWire3> = sWire3;
// This slot may hold an IGraphicObject3 pointer. Calling it as IGraphicObject2 works because the
// newer interface's table begins with the older one's methods.
template <> constexpr Slot kSlotOf<IGraphicObject2> = sGraphic2;
template <> constexpr Slot kSlotOf<IGraphicObject3> = sGraphic3;
template <> constexpr Slot kSlotOf<IReservedB> = sReservedB;
template <> constexpr Slot kSlotOf<IPartKind> = sPartKind;
template <> constexpr Slot kSlotOf<IACNetwork> = sACNetwork;
template <> constexpr Slot kSlotOf<IHighLightNode> = sHighLightNode;
template <> constexpr Slot kSlotOf<IComponent7> = sComponent7;

// A record built from the caller's array for one call, its block freed afterwards.
template <class Record, class Array> class ComArray {
public:
    explicit ComArray(const Array& values) { values.ToComArray(&m_record); }
    // Frees the block the record holds at this moment, which may be one the callee put in place of
    // the first. The class cannot be copied, since two records would free the same block.
    ~ComArray() { KxComArrayFree(m_record); }
    ComArray(const ComArray&) = delete;
    ComArray& operator=(const ComArray&) = delete;

    Record* get() { return &m_record; }
    const Record& record() const { return m_record; }

private:
    Record m_record{0, nullptr};
};
using PathRecord = ComArray<LONGARRAY, KxUIntArray>;
using VectorRecord = ComArray<DOUBLEARRAY, KxVector>;

// An in/out vector: the caller's values go in, the callee's result comes back into them.
class InOutVector : public VectorRecord {
public:
    explicit InOutVector(KxVector& values) : VectorRecord(values), m_values(values) {}
    // A derived destructor runs before its base's, so the result is read back while the block
    // still exists; VectorRecord frees it right after. A callee that writes nothing gives the
    // caller's own values back.
    ~InOutVector() { m_values.FromComArray(record()); }

private:
    KxVector& m_values;
};

// A read-only vector lent for the call: the record points at the caller's own values, which the
// callee only reads, so no component of a walk costs a copy of them.
class LentVector {
public:
    // The record's pointer is not const, hence the cast; it is sound only as long as the callee
    // does not write. Nothing is copied or freed here, so the values must stay in place until the
    // call is over. An empty vector is passed as length 0 with a null pointer.
    explicit LentVector(KxValues values)
        : m_record{static_cast<LONG>(values.size()),
                   values.empty() ? nullptr : const_cast<double*>(values.data())} {}
    DOUBLEARRAY* get() { return &m_record; }

private:
    DOUBLEARRAY m_record;
};

// A string passed out: the caller's text is replaced only when a string came back.
class BstrOut {
public:
    explicit BstrOut(std::string& text) : m_target(text) {}
    // The length comes from the string itself, so embedded nulls survive. A null answer keeps the
    // caller's text, but an empty string that is not null clears it. The callee allocates the
    // string and this side frees it.
    ~BstrOut() {
        if (!m_text) return;
        m_target.assign(m_text, SysStringLen(m_text));
        SysFreeString(m_text);
    }
    BstrOut(const BstrOut&) = delete;
    BstrOut& operator=(const BstrOut&) = delete;

    BSTR* get() { return &m_text; }

private:
    std::string& m_target;
    BSTR m_text = nullptr;
};

// A point passed out: starts as the caller's, so a callee that writes nothing changes nothing.
class PointOut {
public:
    explicit PointOut(KxPoint3D& point) : m_target(point) { point.ToComPoint(&m_record); }
    // Writes back after every call, whether or not the callee touched the record; the constructor
    // filled it with the caller's point so that this is harmless.
    ~PointOut() { m_target = KxPoint3D(m_record); }
    PointOut(const PointOut&) = delete;
    PointOut& operator=(const PointOut&) = delete;

    POINT3D* get() { return &m_record; }

private:
    KxPoint3D& m_target;
    POINT3D m_record;
};

POINT3D ToCom(const KxPoint3D& point) {
    POINT3D record;
    point.ToComPoint(&record);
    return record;
}

// A one-byte flag passed in and out.
class FlagInOut {
public:
    // How the callee's answer comes back: as it wrote it, or added to the flag. The changed flag of
    // the calculation walks (Integrate, UpdateStates, CollectChanges) only adds up, so that a
    // component that writes "unchanged" cannot take back a change reported before it, whoever walks
    // the components: the calculator's workers or a carrier passing the call on to its children.
    enum class Back { asWritten, added };

    explicit FlagInOut(bool& flag, Back back = Back::asWritten)
        : m_target(flag), m_byte(flag ? 1 : 0), m_back(back) {}
    // The callee writes only m_byte, so m_target still holds the value from before the call. With
    // the flag true and a callee that writes 0, asWritten gives false and added gives true. Any
    // byte other than 0 counts as true.
    ~FlagInOut() { m_target = m_byte != 0 || (m_back == Back::added && m_target); }
    FlagInOut(const FlagInOut&) = delete;
    FlagInOut& operator=(const FlagInOut&) = delete;

    boolean* get() { return &m_byte; }

private:
    bool& m_target;
    boolean m_byte;
    const Back m_back;
};

// A returned component carries no reference of its own: the receiving proxy takes its own.
enum class OnNull { keep, empty };
// OnNull decides what a null answer does to the caller's proxy: keep leaves the component it had,
// empty clears it, so that "nothing there" cannot be mistaken for an earlier result.
void AttachReturned(IUnknown* returned, KxCOMObject& target, OnNull onNull) {
    if (returned) {
        target.Attach(returned, 0);
        return;
    }
    if (onNull == OnNull::empty) target.Release();
}

// A component list in task memory: each entry becomes an owning proxy, then the array is freed.
void AppendList(IUnknown** list, LONG count, std::vector<KxCOMObject>& target) {
    if (list) {
        // A negative count is taken as none. The new proxies go behind what the target holds
        // already; the list is not cleared first.
        for (IUnknown* component : std::span(list, static_cast<size_t>(std::max<LONG>(count, 0))))
            target.emplace_back(component);
    }
    KxFreeTaskMem(list);
}

// An interface family asked newest first: the first member answered fills every slot it names.
struct Family {
    // The slots beyond count are zero, which is also the number of sComponent, so count and not
    // the array's length says how many are meant. The first slot is the one that tells whether the
    // family member is still wanted.
    const IID* iid;
    int count;
    int slots[3];
};

} // namespace

template <class I> I* KxCOMObject::Ptr() const {
    // Turns a missing kSlotOf entry into a compile error instead of a read past the end of the
    // slots. The pointer returned is borrowed: no reference is added, and it is null where the
    // component did not answer the interface.
    static_assert(kSlotOf<I> != kNoSlot);
    return static_cast<I*>(m_slots[kSlotOf<I>]);
}

KxCOMObject::KxCOMObject(IUnknown* unknown, int weak) {
    Fill(unknown, weak);
}

// The weak flag is not taken over: the loop below gives the copy a reference for each filled slot,
// even if the source is weak and holds none.
KxCOMObject::KxCOMObject(const KxCOMObject& other)
    : pf::Object(other), m_name(other.m_name), m_slots(other.m_slots) {
    for (IUnknown* pointer : m_slots)
        if (pointer) pointer->AddRef();
}

KxCOMObject& KxCOMObject::operator=(const KxCOMObject& other) {
    // The copy takes its references before the old ones go: the source may be this proxy, or be
    // kept alive by it alone.
    KxCOMObject copy(other);
    // After the swap the old references belong to the local copy and are released when it goes out
    // of scope, as the last act of the assignment.
    Swap(copy);
    return *this;
}

// The references change hands without AddRef or Release. The source is left empty and not weak, so
// its destructor finds nothing to release and it can be attached again.
KxCOMObject::KxCOMObject(KxCOMObject&& other) noexcept
    : pf::Object(other), m_name(std::move(other.m_name)), m_weak(other.m_weak), m_slots(other.m_slots) {
    other.m_name.clear();
    other.m_weak = 0;
    other.m_slots.fill(nullptr);
}

KxCOMObject& KxCOMObject::operator=(KxCOMObject&& other) noexcept {
    // Without this check, moving a proxy onto itself would clear its own slots through other and
    // then release the component.
    if (this == &other) return *this;
    // The old references go last: they may keep other alive.
    const Slots old = m_slots;
    // Kept apart because m_weak takes the source's value below, while the old slots must be
    // released or merely dropped according to the old one.
    const int oldWeak = m_weak;
    m_name = std::move(other.m_name);
    m_weak = other.m_weak;
    m_slots = other.m_slots;
    other.m_name.clear();
    other.m_weak = 0;
    other.m_slots.fill(nullptr);
    // By now neither proxy is touched again except to return, so it does no harm if this release
    // destroys other.
    if (!oldWeak) ReleaseSlots(old);
    return *this;
}

KxCOMObject::~KxCOMObject() {
    Release();
}

void KxCOMObject::Release() {
    // Detached first: a release may destroy the component, and with it whatever holds this proxy.
    Slots held{};
    // Once the slots are empty a second Release finds nothing, whether it comes from the
    // destructor or from a component that calls back while it is being let go. A weak proxy only
    // forgets its pointers.
    std::swap(held, m_slots);
    m_name.clear();
    if (!m_weak) ReleaseSlots(held);
}

// Works on its own copy of the slots, so it does not depend on the proxy surviving the releases.
// The component, mouse and connection pointers go first in a fixed order and are set to null, so
// the second loop skips them and releases the rest in slot order.
void KxCOMObject::ReleaseSlots(Slots held) {
    for (int slot : {sComponent, sMouse, sMouse2, sConnection})
        if (held[slot]) std::exchange(held[slot], nullptr)->Release();
    for (IUnknown* pointer : held)
        if (pointer) pointer->Release();
}

// The new component is asked for its interfaces before the old one is released, because the old
// one may be all that keeps the new one alive. The old references go with fresh at the end. A null
// pointer leaves the proxy empty.
void KxCOMObject::Attach(IUnknown* unknown, int weak) {
    KxCOMObject fresh;
    fresh.Fill(unknown, weak);
    Swap(fresh);
}

void KxCOMObject::Swap(KxCOMObject& other) {
    std::swap(m_name, other.m_name);
    std::swap(m_weak, other.m_weak);
    std::swap(m_slots, other.m_slots);
}

// Expects empty slots, as a new proxy has them: a slot that is filled already is taken as answered
// and its interface is not asked for.
void KxCOMObject::Fill(IUnknown* unknown, int weak) {
    static_assert(kNoSlot == kSlotCount, "one slot per interface pointer");
    // One reference per filled slot.
    static const Family kFamilies[] = {
        {&IID_IComponent, 1, {sComponent}},
        {&IID_IMouseEvent3D2, 2, {sMouse2, sMouse}},
        {&IID_IMouseEvent3D, 1, {sMouse}},
        {&IID_IConnection, 1, {sConnection}},
        {&IID_IMenu, 1, {sMenu}},
        {&IID_ISerialize, 1, {sSerialize}},
        {&IID_ICalcul, 1, {sCalcul}},
        {&IID_IComponent2, 1, {sComponent2}},
        {&IID_IConnection2, 1, {sConnection2}},
        {&IID_IProperties, 1, {sProperties}},
        {&IID_ICalculDCom, 1, {sCalculDCom}},
        {&IID_IComponent3, 1, {sComponent3}},
        {&IID_IComponent4, 1, {sComponent4}},
        {&IID_IComponent5, 1, {sComponent5}},
        {&IID_IComponent6, 1, {sComponent6}},
        {&IID_ICalculEMS, 1, {sCalculEMS}},
        {&IID_IWire, 1, {sWire}},
        {&IID_IReservedA, 1, {sReservedA}},
        {&IID_IWire3, 1, {sWire3}},
        {&IID_IGraphicObject3, 3, {sGraphic3, sGraphic2, sGraphic}},
        {&IID_IGraphicObject2, 2, {sGraphic2, sGraphic}},
        {&IID_IGraphicObject, 1, {sGraphic}},
        {&IID_IReservedB, 1, {sReservedB}},
        {&IID_IPartKind, 1, {sPartKind}},
        {&IID_IACNetwork, 1, {sACNetwork}},
        {&IID_IHighLightNode, 1, {sHighLightNode}},
        {&IID_IComponent7, 1, {sComponent7}},
    };
    m_weak = weak;
    if (!unknown) return;
    // The table's order matters, with newer interfaces before older ones. If IGraphicObject3 is
    // answered, its pointer fills sGraphic3, sGraphic2 and sGraphic, and the two older rows are
    // skipped. If only IGraphicObject2 is answered, sGraphic3 stays null and the older row is
    // still skipped.
    for (const Family& family : kFamilies) {
        const std::span<const int> slots(family.slots, static_cast<size_t>(family.count));
        const int first = slots.front();
        if (m_slots[first]) continue; // a newer member of the family was answered
        void* pointer = nullptr;
        // Both the result and the pointer are checked, so an S_OK with a null pointer leaves the
        // slot empty.
        if (unknown->QueryInterface(*family.iid, &pointer) != S_OK || !pointer) continue;
        // Interfaces derive from IUnknown singly, so each pointer is also its IUnknown pointer.
        auto* answered = static_cast<IUnknown*>(pointer);
        for (int slot : slots) {
            // QueryInterface gave one reference, which counts for the first slot; each further
            // slot that shares the pointer needs its own. Three graphic slots make 1 + 2 = 3
            // references, matching the three releases in ReleaseSlots.
            if (slot != first) answered->AddRef();
            m_slots[slot] = answered;
        }
    }
    // A weak proxy hands back all the references it has just received and keeps the bare pointers.
    // From here on something else must keep the component alive, even for the name call below.
    if (weak) {
        for (IUnknown* pointer : m_slots)
            if (pointer) pointer->Release();
    }
    // Reads the name into the proxy once. Without IComponent, or without an answer, m_name stays
    // as it is.
    GetComponentName(m_name);
}

// Every failure returns before Attach, so the proxy keeps the component it had. A null or empty
// ProgID is refused before COM is asked.
BOOL KxCOMObject::Create(const char* progId) {
    if (!progId || !*progId) return FALSE;
    CLSID clsid{};
    if (CLSIDFromProgID(progId, &clsid) != S_OK) return FALSE;
    IClassFactory* factory = nullptr;
    if (FAILED(CoGetClassObject(clsid, CLSCTX_SERVER, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&factory))) ||
        !factory)
        return FALSE;
    IUnknown* created = nullptr;
    const HRESULT result = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&created));
    // The factory is let go before the result is checked, so no path below has to remember it.
    factory->Release();
    if (FAILED(result) || !created) return FALSE;
    Attach(created, 0);
    // Gives back the creation reference only after Attach has taken the proxy's own; the other way
    // round, the new object would be destroyed before it could be asked for anything.
    created->Release();
    return TRUE;
}

IUnknown* KxCOMObject::GetUnknown() const {
    // This is the IComponent pointer, borrowed and without a reference added. It is null for an
    // empty proxy and for a component that does not answer IComponent, and the methods that take
    // another proxy pass that null on to the callee.
    return m_slots[sComponent];
}

BOOL KxCOMObject::HasComponent2() const {
    return m_slots[sComponent2] ? TRUE : FALSE;
}

BOOL KxCOMObject::IsWire() const {
    return m_slots[sWire] ? TRUE : FALSE;
}

IProperties* KxCOMObject::GetPropertiesInterface() const {
    return Ptr<IProperties>();
}

void KxCOMObject::Serialize(pf::Archive& archive) {
    auto* serialize = Ptr<ISerialize>();
    if (!serialize) return;
    pf::File* file = archive.GetFile();
    const LONG loading = archive.IsLoading() ? 1 : 0;
    // The component works on the file itself and not through the archive, so the archive's buffer
    // has to be settled first; otherwise the two would disagree about the position in the file.
    archive.Flush();
    serialize->Serialize(file, loading);
}

// Works in two ways. Without an archive the component is asked for its objects, which are appended
// to list. With one, the components in list are passed to it along with the file, and list itself
// stays unchanged.
void KxCOMObject::CollectObjects(pf::Archive* archive, std::vector<KxCOMObject>& list) {
    auto* serialize = Ptr<ISerialize>();
    if (!serialize) return;
    if (!archive) {
        LONG count = 0;
        IUnknown** collected = nullptr;
        serialize->CollectObjects(nullptr, 0, &count, &collected);
        AppendList(collected, count, list);
        return;
    }
    pf::File* file = archive->GetFile();
    const LONG loading = archive->IsLoading() ? 1 : 0;
    archive->Flush();
    LONG count = static_cast<LONG>(list.size());
    IUnknown** components = nullptr;
    if (count > 0) {
        // The array goes in task memory because the callee gets its address and may replace it. It
        // holds bare pointers without references of their own; the proxies in list keep the
        // components alive during the call.
        components = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*) * list.size()));
        if (!components) throw new KxException(KxException::outOfMemory);
        std::transform(list.begin(), list.end(), components,
                       [](const KxCOMObject& c) { return c.GetUnknown(); });
    }
    serialize->CollectObjects(file, loading, &count, &components);
    // Frees whichever array the pointer names after the call. The entries are not released, since
    // no references were taken for them.
    KxFreeTaskMem(components);
}

// IComponent

void KxCOMObject::SetActivePart(int part) {
    // Like the other one-line forwards, this is silently skipped when the component lacks the
    // interface; the caller is not told.
    if (auto* component = Ptr<IComponent>()) component->SetActivePart(part);
}

void KxCOMObject::SetLanguage(int language) {
    if (auto* component = Ptr<IComponent>()) component->SetLanguage(language);
}

void KxCOMObject::SetUnits(int units) {
    if (auto* component = Ptr<IComponent>()) component->SetUnits(units);
}

void KxCOMObject::ShowHelp() {
    if (auto* component = Ptr<IComponent>()) component->ShowHelp();
}

void KxCOMObject::GetToolTipText(const KxUIntArray& path, std::string& text) {
    auto* component = Ptr<IComponent>();
    if (!component) return;
    PathRecord record(path);
    // The guards are destroyed in reverse order at the end of the method: first the text is
    // written back, then the path's block is freed. If no string came back, the caller's text
    // stays.
    BstrOut out(text);
    component->GetToolTipText(record.get(), out.get());
}

void KxCOMObject::GetBitmap(std::unique_ptr<KxComBitmap>& bitmap) {
    auto* component = Ptr<IComponent>();
    if (!component) return;
    KxComBitmap* handed = nullptr;
    component->GetBitmap(&handed);
    // The caller becomes the owner of the bitmap handed out. A null answer leaves the bitmap it
    // held before.
    if (handed) bitmap.reset(handed);
}

void KxCOMObject::GetComponentName(std::string& name) {
    auto* component = Ptr<IComponent>();
    if (!component) return;
    BstrOut out(name);
    component->GetComponentName(out.get());
}

void KxCOMObject::GetCloseUpView(KxPoint3D& eye, KxPoint3D& target, int& param1, int& param2) {
    auto* component = Ptr<IComponent>();
    if (!component) return;
    PointOut eyeOut(eye);
    // The two points go through guards, while the plain integers are written by the callee
    // straight into the caller's variables.
    PointOut targetOut(target);
    component->GetCloseUpView(eyeOut.get(), targetOut.get(), &param1, &param2);
}

void KxCOMObject::SetProperty(int id, int value) {
    if (auto* component = Ptr<IComponent>()) component->SetProperty(id, value);
}

// IComponent2 to IComponent7

int KxCOMObject::GetCloseUpViewByKind(int kind, KxPoint3D& eye, KxPoint3D& target, double& distance,
                                      int& param1, int& param2) {
    auto* component = Ptr<IComponent2>();
    if (!component) return -1;
    PointOut eyeOut(eye);
    PointOut targetOut(target);
    // The answer is -1 both without IComponent2 and when the callee does not set it.
    LONG found = -1;
    component->GetCloseUpViewByKind(kind, eyeOut.get(), targetOut.get(), &distance, &param1, &param2, &found);
    return found;
}

void KxCOMObject::SetName(const std::string& name) {
    auto* component = Ptr<IComponent2>();
    if (!component) return;
    pf::BstrIn text(name);
    // Only the component is told. The m_name of this proxy keeps what was read when the component
    // was attached.
    component->SetName(text.get());
}

void KxCOMObject::GetLabel(std::string& label) {
    auto* component = Ptr<IComponent2>();
    if (!component) return;
    BstrOut out(label);
    component->GetLabel(out.get());
}

void KxCOMObject::GetLabelPrefix(std::string& prefix) {
    auto* component = Ptr<IComponent2>();
    if (!component) return;
    BstrOut out(prefix);
    component->GetLabelPrefix(out.get());
}

int KxCOMObject::GetCursorKind(const KxUIntArray& path) {
    auto* component = Ptr<IComponent2>();
    if (!component) return 0;
    PathRecord record(path);
    LONG kind = 0;
    component->GetCursorKind(record.get(), &kind);
    return kind;
}

HRESULT KxCOMObject::SaveState(int kind, BYTE** block) {
    auto* component = Ptr<IComponent2>();
    // Answers S_OK without IComponent2 and does not touch *block, so the caller sets it to null
    // beforehand. With the interface, *block is set to null here and the component's own result is
    // passed on.
    if (!component) return S_OK;
    *block = nullptr;
    return component->SaveState(kind, block);
}

void KxCOMObject::RestoreState(int kind, BYTE* block) {
    if (auto* component = Ptr<IComponent2>()) component->RestoreState(kind, block);
}

void KxCOMObject::MoveLastChildTo(const KxCOMObject& child, int index) {
    if (auto* component = Ptr<IComponent2>()) component->MoveLastChildTo(child.GetUnknown(), index);
}

void KxCOMObject::GetChildPath(const KxCOMObject& child, KxUIntArray& path) {
    auto* component = Ptr<IComponent2>();
    if (!component) return;
    PathRecord record(path);
    component->GetChildPath(child.GetUnknown(), record.get());
    // The path goes in as well as out, and it is read back before the record's destructor frees
    // the block.
    path = KxUIntArray(record.record());
}

void KxCOMObject::GetChild(int index, KxCOMObject& child) {
    auto* component = Ptr<IComponent2>();
    if (!component) return;
    IUnknown* returned = nullptr;
    component->GetChild(index, &returned);
    // A null answer keeps the caller's component, unlike GetParent, where null empties the proxy
    // because having no parent is an answer in itself.
    AttachReturned(returned, child, OnNull::keep);
}

void KxCOMObject::SetDocumentIndex(int index) {
    if (auto* component = Ptr<IComponent2>()) component->SetDocumentIndex(index);
}

void KxCOMObject::GetParent(KxCOMObject& parent) {
    auto* component = Ptr<IComponent2>();
    if (!component) return;
    IUnknown* returned = nullptr;
    component->GetParent(&returned);
    AttachReturned(returned, parent, OnNull::empty);
}

int KxCOMObject::IsAnchored(int kind, int terminal) {
    auto* component = Ptr<IComponent2>();
    // Counts as anchored when the component cannot be asked, and likewise when it leaves the
    // answer unset.
    if (!component) return 1;
    LONG anchored = 1;
    component->IsAnchored(kind, terminal, &anchored);
    return anchored;
}

void KxCOMObject::GetTerminalName(int terminal, std::string& name) {
    auto* component = Ptr<IComponent3>();
    if (!component) return;
    BstrOut out(name);
    component->GetTerminalName(terminal, out.get());
}

void KxCOMObject::AllowsMultiple(int& allowed) {
    // The callee writes into the caller's own variable. Without the interface it keeps its value,
    // so the caller has to give it a sensible default first.
    if (auto* component = Ptr<IComponent3>()) component->AllowsMultiple(&allowed);
}

void KxCOMObject::ContainsComponent(const std::string& name, int& found) {
    // The name crosses the interface as a std::string and not as a BSTR, so caller and component
    // must share the same string type and layout.
    if (auto* component = Ptr<IComponent3>()) component->ContainsComponent(name, &found);
}

void KxCOMObject::GetDescription(std::string& text) {
    auto* component = Ptr<IComponent4>();
    if (!component) return;
    BstrOut out(text);
    component->GetDescription(out.get());
}

void KxCOMObject::Initialize() {
    if (auto* component = Ptr<IComponent4>()) component->Initialize();
}

void KxCOMObject::FindComponents(const std::string& name, std::vector<KxCOMObject>& found) {
    auto* component = Ptr<IComponent5>();
    if (!component) return;
    pf::BstrIn text(name);
    LONG count = 0;
    IUnknown** list = nullptr;
    component->FindComponents(text.get(), &count, &list);
    // Appends to found and frees the array the component returned; matches from earlier calls stay
    // in the vector, so one vector can gather the results of several components.
    AppendList(list, count, found);
}

int KxCOMObject::QueryState() {
    auto* component = Ptr<IComponent5>();
    if (!component) return 0;
    LONG state = 0;
    component->QueryState(&state);
    return state;
}

void KxCOMObject::SetMoving(int moving) {
    if (auto* component = Ptr<IComponent5>()) component->SetMoving(moving);
}

void KxCOMObject::SelectPath(const KxUIntArray& path) {
    auto* component = Ptr<IComponent5>();
    if (!component) return;
    PathRecord record(path);
    component->SelectPath(record.get());
}

int KxCOMObject::GetChildIndex(const KxCOMObject& child) {
    auto* component = Ptr<IComponent6>();
    if (!component) return -1;
    LONG index = -1;
    component->GetChildIndex(child.GetUnknown(), &index);
    return index;
}

int KxCOMObject::GetPartCount() {
    auto* component = Ptr<IComponent6>();
    if (!component) return -1;
    // -1 means that there was no answer, which keeps it apart from a component that reports 0
    // parts.
    LONG count = -1;
    component->GetPartCount(&count);
    return count;
}

void KxCOMObject::SetChannelValues(int channel, KxVector& values) {
    auto* component = Ptr<IComponent6>();
    if (!component) return;
    // In spite of the method's name the vector also comes back: what the component leaves in the
    // record replaces the caller's values.
    InOutVector record(values);
    component->SetChannelValues(channel, record.get());
}

void KxCOMObject::ApplyDefaultProperties(const KxUIntArray& path, int reserved) {
    auto* component = Ptr<IComponent7>();
    if (!component) return;
    PathRecord record(path);
    component->ApplyDefaultProperties(record.get(), reserved);
}

void KxCOMObject::HasDefaultProperties(bool& has) {
    // Cleared before the interface is looked up, so a component without IComponent7 answers false.
    // HasDefaultPropertiesAt does not do this and leaves the caller's value standing.
    has = false;
    auto* component = Ptr<IComponent7>();
    if (!component) return;
    FlagInOut flag(has);
    component->HasDefaultProperties(flag.get());
}

void KxCOMObject::HasDefaultPropertiesAt(const KxUIntArray& path, bool& has) {
    auto* component = Ptr<IComponent7>();
    if (!component) return;
    PathRecord record(path);
    FlagInOut flag(has);
    component->HasDefaultPropertiesAt(record.get(), flag.get());
}

void KxCOMObject::EditDefaultProperties() {
    if (auto* component = Ptr<IComponent7>()) component->EditDefaultProperties();
}

// IConnection, IConnection2, IPartKind

void KxCOMObject::Notify(int code, const KxCOMObject& other) {
    if (auto* connection = Ptr<IConnection>()) connection->Notify(code, other.GetUnknown());
}

void KxCOMObject::GetActivePart(int& part) {
    if (auto* connection = Ptr<IConnection>()) connection->GetActivePart(&part);
}

void KxCOMObject::SetTerminalLink(const KxCOMObject& partner, int partnerTerminal) {
    if (auto* connection = Ptr<IConnection>())
        connection->SetTerminalLink(partner.GetUnknown(), partnerTerminal);
}

void KxCOMObject::AttachTo(const KxCOMObject& target, const KxPoint3D& hit, const KxUIntArray& path,
                           std::string& result) {
    auto* connection = Ptr<IConnection>();
    if (!connection) return;
    // A copy, since the interface takes a pointer that is not const; whatever the callee writes
    // into it does not reach the caller's hit point.
    POINT3D point = ToCom(hit);
    PathRecord record(path);
    BstrOut out(result);
    connection->AttachTo(target.GetUnknown(), &point, record.get(), out.get());
}

void KxCOMObject::RemoveLink(int kind, const KxCOMObject& other) {
    if (auto* connection = Ptr<IConnection>()) connection->RemoveLink(kind, other.GetUnknown());
}

void KxCOMObject::PrepareDelete(std::string& result) {
    auto* connection = Ptr<IConnection>();
    if (!connection) return;
    BstrOut out(result);
    connection->PrepareDelete(out.get());
}

void KxCOMObject::GetActiveComponent(KxCOMObject& component) {
    auto* connection = Ptr<IConnection>();
    if (!connection) return;
    IUnknown* returned = nullptr;
    connection->GetActiveComponent(&returned);
    // When the component reports no active one, the caller's proxy keeps what it held.
    AttachReturned(returned, component, OnNull::keep);
}

void KxCOMObject::GetActiveTerminalType(int& type) {
    if (auto* connection = Ptr<IConnection>()) connection->GetActiveTerminalType(&type);
}

void KxCOMObject::CanConnect(const KxCOMObject& other, const KxUIntArray& path, int& result) {
    auto* connection = Ptr<IConnection>();
    if (!connection) return;
    PathRecord record(path);
    connection->CanConnect(other.GetUnknown(), record.get(), &result);
}

void KxCOMObject::AcceptsTerminalType(int type, int& accepted) {
    if (auto* connection = Ptr<IConnection>()) connection->AcceptsTerminalType(type, &accepted);
}

void KxCOMObject::DisconnectTerminal(int terminal) {
    if (auto* connection = Ptr<IConnection>()) connection->DisconnectTerminal(terminal);
}

void KxCOMObject::DisconnectAll() {
    if (auto* connection = Ptr<IConnection>()) connection->DisconnectAll();
}

void KxCOMObject::GetTerminalWorldPosition(int terminal, KxPoint3D& position) {
    auto* connection = Ptr<IConnection>();
    if (!connection) return;
    // The position starts as the caller's and changes only if the callee writes it. The three
    // getters that follow work the same way.
    PointOut out(position);
    connection->GetTerminalWorldPosition(terminal, out.get());
}

void KxCOMObject::GetTerminalWorldDirection(int terminal, KxPoint3D& direction) {
    auto* connection = Ptr<IConnection>();
    if (!connection) return;
    PointOut out(direction);
    connection->GetTerminalWorldDirection(terminal, out.get());
}

void KxCOMObject::GetTerminalPosition(int terminal, KxPoint3D& position) {
    auto* connection = Ptr<IConnection>();
    if (!connection) return;
    PointOut out(position);
    connection->GetTerminalPosition(terminal, out.get());
}

void KxCOMObject::GetTerminalDirection(int terminal, KxPoint3D& direction) {
    auto* connection = Ptr<IConnection>();
    if (!connection) return;
    PointOut out(direction);
    connection->GetTerminalDirection(terminal, out.get());
}

int KxCOMObject::SnapToTerminal(const KxCOMObject& target, const KxUIntArray& path, const KxPoint3D& hit) {
    auto* connection = Ptr<IConnection2>();
    if (!connection) return -1;
    PathRecord record(path);
    POINT3D point = ToCom(hit);
    // The callee writes over this with its answer; -1 stays when it does not and is also what a
    // component without IConnection2 gives.
    LONG snapped = -1;
    connection->SnapToTerminal(target.GetUnknown(), record.get(), &point, &snapped);
    return snapped;
}

void KxCOMObject::GetFootprint(RECT4& rect) {
    // Set to zero first, so a component that cannot answer has an empty footprint. GetBoundingRect
    // leaves the caller's rectangle alone in that case.
    rect = RECT4{0, 0, 0, 0};
    if (auto* connection = Ptr<IConnection2>()) connection->GetFootprint(&rect);
}

void KxCOMObject::GetBoundingRect(int code, RECT4& rect, int reserved) {
    if (auto* connection = Ptr<IConnection2>()) connection->GetBoundingRect(code, &rect, reserved);
}

void KxCOMObject::FindChildrenInRect(int code, int left, int top, int right, int bottom,
                                     std::vector<KxCOMObject>& list) {
    auto* connection = Ptr<IConnection2>();
    if (!connection) return;
    // The first entry of list names the component that asks, so an empty list is an error by the
    // caller. This is checked only after the interface was found; without IConnection2 the list
    // stays as it was, the asking component included.
    if (list.empty()) throw pf::InvalidArgException();
    // Held for the call: emptying the list must not let the asking component go.
    const KxCOMObject asking = list.front();
    list.clear();
    IUnknown* first = asking.GetUnknown();
    LONG count = 0;
    connection->FindChildrenInRect(code, left, top, right, bottom, &count, &first);
    // The pointer went in as the asking component, so on its own it proves nothing; only a count
    // of at least 1 makes it a result. The list ends up with one entry or none.
    if (first && count >= 1) list.emplace_back(first);
}

float KxCOMObject::GetAngle() {
    auto* connection = Ptr<IConnection2>();
    if (!connection) return 0.0f;
    float degrees = 0.0f;
    connection->GetAngle(&degrees);
    return degrees;
}

double KxCOMObject::GetDisplayAngle() {
    auto* connection = Ptr<IConnection2>();
    if (!connection) return 0.0;
    float degrees = 0.0f;
    connection->GetDisplayAngle(&degrees);
    return degrees;
}

int KxCOMObject::PrepareDeleteEx(int& mode, int& count, KxListDelete& list, std::string& result) {
    auto* connection = Ptr<IConnection2>();
    if (!connection) return -1;
    // The count and the array go in and out: the component may add entries and hand back another
    // array, so both are put back into the list after the call. The return value says only whether
    // the component could be asked, 0 for yes and -1 for no.
    LONG listed = list.GetCount();
    IUnknown** components = list.GetData();
    BstrOut out(result);
    connection->PrepareDeleteEx(&mode, &listed, &components, out.get());
    list.SetCount(listed);
    list.SetData(components);
    count = listed;
    return 0;
}

int KxCOMObject::DetachFromParent() {
    auto* connection = Ptr<IConnection2>();
    if (!connection) return -1;
    connection->DetachFromParent();
    return 0;
}

int KxCOMObject::DetachWeakLinks() {
    auto* connection = Ptr<IConnection2>();
    if (!connection) return -1;
    connection->DetachWeakLinks();
    return 0;
}

void KxCOMObject::UpdatePlacement() {
    if (auto* connection = Ptr<IConnection2>()) connection->UpdatePlacement();
}

void KxCOMObject::RestoreConnections() {
    if (auto* connection = Ptr<IConnection2>()) connection->RestoreConnections();
}

void KxCOMObject::GetTerminalLink(KxCOMObject& partner, int& partnerTerminal, int& kind) {
    auto* connection = Ptr<IConnection2>();
    if (!connection) return;
    IUnknown* returned = nullptr;
    connection->GetTerminalLink(&returned, &partnerTerminal, &kind);
    // A null partner empties the caller's proxy, so a loose terminal cannot look linked to an
    // earlier partner. Without IConnection2 nothing is touched.
    AttachReturned(returned, partner, OnNull::empty);
}

void KxCOMObject::GetSharedEnd(KxCOMObject& component, int& end) {
    auto* connection = Ptr<IConnection2>();
    if (!connection) return;
    IUnknown* returned = nullptr;
    connection->GetSharedEnd(&returned, &end);
    AttachReturned(returned, component, OnNull::empty);
}

int KxCOMObject::GetActivePartKind() {
    auto* partKind = Ptr<IPartKind>();
    if (!partKind) return -1;
    LONG kind = -1;
    partKind->GetActivePartKind(&kind);
    return kind;
}

// Graphic, menu and mouse calls: the best graphic and mouse pointers hold the newest interface
// answered, whose table begins with the older members' methods.

void KxCOMObject::GetPosition(KxPoint3D& position) {
    auto* graphic = Ptr<IGraphicObject>();
    if (!graphic) return;
    PointOut out(position);
    graphic->GetPosition(out.get());
}

void KxCOMObject::GetWorldPosition(KxPoint3D& position) {
    auto* graphic = Ptr<IGraphicObject>();
    if (!graphic) return;
    PointOut out(position);
    graphic->GetWorldPosition(out.get());
}

void KxCOMObject::GetWorldDirection(KxPoint3D& direction) {
    auto* graphic = Ptr<IGraphicObject>();
    if (!graphic) return;
    PointOut out(direction);
    graphic->GetWorldDirection(out.get());
}

void KxCOMObject::SetPosition(const KxPoint3D& position) {
    auto* graphic = Ptr<IGraphicObject>();
    if (!graphic) return;
    POINT3D point = ToCom(position);
    graphic->SetPosition(&point);
}

void KxCOMObject::SetDirection(const KxPoint3D& direction) {
    auto* graphic = Ptr<IGraphicObject>();
    if (!graphic) return;
    POINT3D point = ToCom(direction);
    graphic->SetDirection(&point);
}

void KxCOMObject::Draw(int mode) {
    if (auto* graphic = Ptr<IGraphicObject>()) graphic->Draw(mode);
}

void KxCOMObject::Rotate(float degrees) {
    if (auto* graphic = Ptr<IGraphicObject>()) graphic->Rotate(degrees);
}

void KxCOMObject::SetRotationOffset(double degrees) {
    if (auto* graphic = Ptr<IGraphicObject>()) graphic->SetRotationOffset(degrees);
}

void KxCOMObject::CanRotate(bool& can) {
    auto* graphic = Ptr<IGraphicObject>();
    if (!graphic) return;
    // The flag goes in with the caller's value and comes back as the callee wrote it, so a callee
    // that writes nothing changes nothing.
    FlagInOut flag(can);
    graphic->CanRotate(flag.get());
}

void KxCOMObject::GetTransform(double (&matrix)[16]) {
    // The component writes straight into the caller's array; the parameter's type makes the
    // compiler insist on exactly 16 elements.
    if (auto* graphic = Ptr<IGraphicObject>()) graphic->GetTransform(matrix);
}

void KxCOMObject::GetOrientation(float (&matrix)[16]) {
    if (auto* graphic = Ptr<IGraphicObject>()) graphic->GetOrientation(matrix);
}

void KxCOMObject::SetDrawFlags(int flags) {
    if (auto* graphic = Ptr<IGraphicObject>()) graphic->SetDrawFlags(flags);
}

void KxCOMObject::Select(int mode) {
    if (auto* graphic = Ptr<IGraphicObject>()) graphic->Select(mode);
}

void KxCOMObject::DrawChildren(int mode) {
    if (auto* graphic = Ptr<IGraphicObject2>()) graphic->DrawChildren(mode);
}

void KxCOMObject::SelectEx(int mode, int group) {
    auto* graphic = Ptr<IGraphicObject3>();
    if (!graphic) {
        // A component without IGraphicObject3 is still selected through the older call; the group
        // is dropped.
        Select(mode);
        return;
    }
    graphic->SelectEx(mode, group);
}

void KxCOMObject::SetGroupSelected(int group) {
    if (auto* graphic = Ptr<IGraphicObject3>()) graphic->SetGroupSelected(group);
}

void KxCOMObject::OnCommand(int command, std::string& result) {
    auto* menu = Ptr<IMenu>();
    if (!menu) return;
    BstrOut out(result);
    menu->OnCommand(command, out.get());
}

void KxCOMObject::GetMenu(int kind, std::unique_ptr<pf::Menu>& menu) {
    auto* commands = Ptr<IMenu>();
    if (!commands) return;
    pf::Menu* handed = nullptr;
    commands->GetMenu(kind, &handed);
    // The caller takes over the menu the component built. A null answer leaves the menu it held.
    if (handed) menu.reset(handed);
}

void KxCOMObject::GetCommandBase(int& base) {
    if (auto* menu = Ptr<IMenu>()) menu->GetCommandBase(&base);
}

void KxCOMObject::OnButtonDown2(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& path,
                                std::string& action, int extra) {
    // Fill sets sMouse whenever it sets sMouse2, so this one check covers both interfaces.
    auto* mouse = Ptr<IMouseEvent3D>();
    if (!mouse) return;
    POINT cursor = screen;
    POINT3D point = ToCom(hit);
    PathRecord record(path);
    BstrOut out(action);
    // The newer interface gets the extra argument and the older one goes without it. The early
    // return still runs the guards, so the action text comes back on either path.
    if (auto* mouse2 = Ptr<IMouseEvent3D2>()) {
        mouse2->OnButtonDown2(flags, &cursor, &point, record.get(), out.get(), extra);
        return;
    }
    mouse->OnButtonDown(flags, &cursor, &point, record.get(), out.get());
}

void KxCOMObject::OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) {
    auto* mouse = Ptr<IMouseEvent3D>();
    if (!mouse) return;
    POINT3D point = ToCom(hit);
    BstrOut out(action);
    mouse->OnButtonUp(flags, &point, out.get());
}

void KxCOMObject::OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) {
    auto* mouse = Ptr<IMouseEvent3D>();
    if (!mouse) return;
    POINT cursor = screen;
    POINT3D point = ToCom(hit);
    mouse->OnMouseMove(flags, &cursor, &point);
}

void KxCOMObject::OnMoveEnd() {
    if (auto* mouse = Ptr<IMouseEvent3D>()) mouse->OnMoveEnd();
}

void KxCOMObject::OnRightButtonDown(int flags, const KxPoint3D& hit, const KxUIntArray& path,
                                    std::string& action) {
    auto* mouse = Ptr<IMouseEvent3D>();
    if (!mouse) return;
    POINT3D point = ToCom(hit);
    PathRecord record(path);
    BstrOut out(action);
    mouse->OnRightButtonDown(flags, &point, record.get(), out.get());
}

// ISerialize

void KxCOMObject::AttachToParent(int reserved1, int reserved2, const KxCOMObject& parent) {
    if (auto* serialize = Ptr<ISerialize>())
        serialize->AttachToParent(reserved1, reserved2, parent.GetUnknown());
}

void KxCOMObject::SelectMountingTerminal(int code, int& terminal, const KxCOMObject& other) {
    if (auto* serialize = Ptr<ISerialize>())
        serialize->SelectMountingTerminal(code, &terminal, other.GetUnknown());
}

// Calculation calls

KxCalculHandle KxCOMObject::GetCalcul() const {
    // The handle is made even if the component has no ICalcul, from a null pointer.
    return KxCalculHandle(Ptr<ICalcul>());
}

void KxCOMObject::GetTerminalNode(int kind, int terminal, int& node) {
    if (auto* calcul = Ptr<ICalcul>()) calcul->GetTerminalNode(kind, terminal, &node);
}

void KxCOMObject::GetTerminalValue(int quantity, int terminal, double& value) {
    if (auto* calcul = Ptr<ICalcul>()) calcul->GetTerminalValue(quantity, terminal, &value);
}

void KxCOMObject::NumberNodes(int domain, int& nextNode) {
    if (auto* calcul = Ptr<ICalcul>()) calcul->NumberNodes(domain, &nextNode);
}

void KxCOMObject::ResetNodes(int domain, int& nextNode) {
    if (auto* calcul = Ptr<ICalcul>()) calcul->ResetNodes(domain, &nextNode);
}

void KxCOMObject::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int* iteration) {
    // Checked here as well as in the other overload, so that a component without ICalcul does not
    // cost a copy of the residual vector there and back.
    if (!Ptr<ICalcul>()) return;
    // A record travels on as it is; a vector is copied in and back.
    if (DOUBLEARRAY* record = residual.Record()) {
        Evaluate(domain, x, jacobian, *record, iteration);
        return;
    }
    // Reached only when the residual holds no record, so it must hold a vector. The record built
    // here is written back into that vector once the inner call has returned.
    InOutVector residualRecord(*residual.Values());
    Evaluate(domain, x, jacobian, *residualRecord.get(), iteration);
}

void KxCOMObject::Evaluate(int domain, KxValues x, KxMatrix* jacobian, DOUBLEARRAY& residual,
                           int* iteration) {
    auto* calcul = Ptr<ICalcul>();
    if (!calcul) return;
    // Borrowed for the call and not copied, so the callee may only read x. The residual is the
    // caller's own record, and what the component puts there is seen without any writing back.
    LentVector xRecord(x);
    calcul->Evaluate(domain, xRecord.get(), jacobian, &residual, iteration);
}

void KxCOMObject::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    auto* calcul = Ptr<ICalcul>();
    if (!calcul) return;
    LentVector xRecord(x);
    // Added, not overwritten: if an earlier component has set changed, one that writes 0 here
    // leaves it true.
    FlagInOut flag(changed, FlagInOut::Back::added);
    calcul->Integrate(domain, xRecord.get(), dt, &flags, flag.get());
}

void KxCOMObject::SetModified(int domain, int flags) {
    // All the calculation interfaces the component answers are told, not just the first one found,
    // since a component may take part in more than one calculation.
    if (auto* calcul = Ptr<ICalcul>()) calcul->SetModified(domain, flags);
    if (auto* dcom = Ptr<ICalculDCom>()) dcom->SetModified(domain, flags);
    if (auto* ems = Ptr<ICalculEMS>()) ems->SetModified(domain, flags);
}

void KxCOMObject::BeginRebuild(int domain) {
    if (auto* calcul = Ptr<ICalcul>()) calcul->BeginRebuild(domain);
}

void KxCOMObject::PropagateState(int domain, int& state, int terminal, int first) {
    if (auto* calcul = Ptr<ICalcul>()) calcul->PropagateState(domain, &state, terminal, first);
}

void KxCOMObject::GetTerminalState(int domain, int& state, int terminal) {
    if (auto* calcul = Ptr<ICalcul>()) calcul->GetTerminalState(domain, &state, terminal);
}

void KxCOMObject::AdjustTimeStep(int domain, KxValues x, double& dt) {
    auto* calcul = Ptr<ICalcul>();
    if (!calcul) return;
    LentVector xRecord(x);
    calcul->AdjustTimeStep(domain, xRecord.get(), &dt);
}

void KxCOMObject::UpdateStates(int code, int& flags, bool& changed) {
    auto* calcul = Ptr<ICalcul>();
    if (!calcul) return;
    FlagInOut flag(changed, FlagInOut::Back::added);
    calcul->UpdateStates(code, &flags, flag.get());
}

void KxCOMObject::CheckSolution(int domain, KxValues x, int reserved, int& restart) {
    auto* calcul = Ptr<ICalcul>();
    if (!calcul) return;
    LentVector xRecord(x);
    calcul->CheckSolution(domain, xRecord.get(), reserved, &restart);
}

void KxCOMObject::GetStepRequest(KxDComGlobalState& state) {
    auto* dcom = Ptr<ICalculDCom>();
    if (!dcom) return;
    DCOMSTEP record;
    // The record starts as the caller's state, so the fields the component does not write come
    // back with the values they had.
    state.ToRecord(&record);
    dcom->GetStepRequest(&record);
    state.SetStep(record.step);
    state.SetBaseStep(record.baseStep);
    state.SetSpan(record.span);
    state.SetLevel(record.level);
    state.count = record.count;
    state.SetOption(record.option);
    state.mode = record.mode;
}

void KxCOMObject::SetStepState(const KxDComGlobalState& state) {
    auto* dcom = Ptr<ICalculDCom>();
    if (!dcom) return;
    DCOMSTEP record;
    state.ToRecord(&record);
    // The record is a local copy and is not read back, which is what keeps state const;
    // GetStepRequest is the call that brings values back.
    dcom->SetStepState(&record);
}

void KxCOMObject::Iterate(int& changed) {
    if (auto* dcom = Ptr<ICalculDCom>()) dcom->Iterate(&changed);
}

void KxCOMObject::CollectChanges(int code, int& flags, bool& changed) {
    FlagInOut flag(changed, FlagInOut::Back::added);
    if (auto* dcom = Ptr<ICalculDCom>()) dcom->CollectChanges(code, &flags, flag.get());
    if (auto* ems = Ptr<ICalculEMS>()) ems->CollectChanges(code, &flags, flag.get());
}

void KxCOMObject::AppendElements(KxVector& values) {
    auto* ems = Ptr<ICalculEMS>();
    if (!ems) return;
    // The caller's values go in and the whole vector comes back, so a component can add to what
    // others have put there before it. The next two methods pass their vectors in the same way.
    InOutVector record(values);
    ems->AppendElements(record.get());
}

void KxCOMObject::AppendElementTypes(KxVector& types) {
    auto* ems = Ptr<ICalculEMS>();
    if (!ems) return;
    InOutVector record(types);
    ems->AppendElementTypes(record.get());
}

void KxCOMObject::AppendElementColumn(int column, KxVector& values) {
    auto* ems = Ptr<ICalculEMS>();
    if (!ems) return;
    InOutVector record(values);
    ems->AppendElementColumn(column, record.get());
}

void KxCOMObject::SetElementResults(int column, KxVector& values) {
    auto* ems = Ptr<ICalculEMS>();
    if (!ems) return;
    InOutVector record(values);
    ems->SetElementResults(column, record.get());
}

void KxCOMObject::AppendNodeRows(KxMatrix* matrix) {
    if (auto* ems = Ptr<ICalculEMS>()) ems->AppendNodeRows(matrix);
}

void KxCOMObject::SetResultTable(int rows, int code, int reserved, const KxVector& a, const KxVector& b,
                                 const KxVector& c, const KxVector& d) {
    auto* ems = Ptr<ICalculEMS>();
    if (!ems) return;
    // All four vectors are lent without a copy, so the component may read them only during the
    // call and must not write to them.
    LentVector aRecord(a);
    LentVector bRecord(b);
    LentVector cRecord(c);
    LentVector dRecord(d);
    ems->SetResultTable(rows, code, reserved, aRecord.get(), bRecord.get(), cRecord.get(), dRecord.get());
}

void KxCOMObject::SetSharedValue(int value) {
    if (auto* ems = Ptr<ICalculEMS>()) ems->SetSharedValue(value);
}

void KxCOMObject::GetFirstElementIndex(int& index) {
    if (auto* ems = Ptr<ICalculEMS>()) ems->GetFirstElementIndex(&index);
}

void KxCOMObject::SetACNetwork(int network) {
    if (auto* mains = Ptr<IACNetwork>()) mains->SetACNetwork(network);
}

// Line interfaces

void KxCOMObject::HighlightNode(int node) {
    if (auto* highlight = Ptr<IHighLightNode>()) highlight->HighlightNode(node);
}

void KxCOMObject::ClearHighlight() {
    if (auto* highlight = Ptr<IHighLightNode>()) highlight->ClearHighlight();
}

void KxCOMObject::HighlightNodeAt(const KxUIntArray& path, int mode, int reserved) {
    auto* highlight = Ptr<IHighLightNode>();
    if (!highlight) return;
    PathRecord record(path);
    highlight->HighlightNodeAt(record.get(), mode, reserved);
}

void KxCOMObject::ShowProperties(int reserved, int mode) {
    if (auto* properties = Ptr<IProperties>()) properties->ShowProperties(reserved, mode);
}

void KxCOMObject::GetEndConnection(int end, KxCOMObject& component, int& terminal) {
    auto* wire = Ptr<IWire>();
    if (!wire) {
        // A component without wire ends is its own end, at the terminal asked for.
        component = *this;
        terminal = end;
        return;
    }
    IUnknown* returned = nullptr;
    wire->GetEndConnection(end, &returned, &terminal);
    // For a wire, an end with nothing on it empties the caller's proxy.
    AttachReturned(returned, component, OnNull::empty);
}

void KxCOMObject::GetEndComponent(int end, KxCOMObject& component) {
    auto* wire = Ptr<IWire>();
    // Unlike GetEndConnection, this does not answer with the component itself when it is no wire:
    // the caller's proxy stays as it was.
    if (!wire) return;
    IUnknown* returned = nullptr;
    wire->GetEndComponent(end, &returned);
    AttachReturned(returned, component, OnNull::empty);
}

void KxCOMObject::FindEndComponent(int end, KxCOMObject& component) {
    auto* wire = Ptr<IWire>();
    if (!wire) return;
    IUnknown* returned = nullptr;
    wire->FindEndComponent(end, &returned);
    AttachReturned(returned, component, OnNull::empty);
}

void KxCOMObject::Reserved() {
    if (auto* wire = Ptr<IWire>()) wire->Reserved();
}

void KxCOMObject::IsEndLinkedTo(int end, const KxCOMObject& component, int& linked) {
    if (auto* wire = Ptr<IWire>()) wire->IsEndLinkedTo(end, component.GetUnknown(), &linked);
}

void KxCOMObject::GetEndTarget(int end, KxCOMObject& component, int& terminal) {
    // Needs IWire3, which is asked for separately from IWire: a component for which IsWire is true
    // may still leave both arguments untouched here.
    auto* wire = Ptr<IWire3>();
    if (!wire) return;
    IUnknown* returned = nullptr;
    wire->GetEndTarget(end, &returned, &terminal);
    AttachReturned(returned, component, OnNull::empty);
}

void KxCOMObject::BeginEndDrag(int end, std::string& action) {
    auto* wire = Ptr<IWire3>();
    if (!wire) return;
    BstrOut out(action);
    wire->BeginEndDrag(end, out.get());
}

void KxCOMObject::GetFirstEndComponent(KxCOMObject& component) {
    auto* wire = Ptr<IWire3>();
    if (!wire) return;
    IUnknown* returned = nullptr;
    wire->GetFirstEndComponent(&returned);
    // As with the other wire ends, a null answer empties the caller's proxy, while a missing
    // interface leaves it alone.
    AttachReturned(returned, component, OnNull::empty);
}

void KxCOMObject::ReportStackedWire(const KxCOMObject& wire) {
    if (auto* reserved = Ptr<IReservedB>()) reserved->ReportStackedWire(wire.GetUnknown());
}
