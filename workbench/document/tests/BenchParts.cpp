/*
 * Serves small scriptable components and an undo manager as an in-process COM library, so that a
 * document can be tested without real equipment. DllGetClassObject picks a factory by class
 * identifier, the factory makes a Part or an UndoManager, and a test gets from the interface
 * pointer back to the object through Of. Parts form a tree: a parent holds a reference on its
 * children, while the plug of a wire's second end is a pair of plain pointers. Many calls leave a
 * line in the part's log or a value in its fields for the test to read. The undo manager keeps
 * undo and redo tasks in two stacks and owns a task while it is stacked.
 */
#include "BenchParts.h"

#include "platform/comregister.h"
#include "platform/moduleexports.h"
#include "platform/taskmem.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace bench {

namespace {

// Answered only by the test objects, without a reference: the way back from a pointer to the object.
constexpr IID kPartIid = pf::MakeGuid("{5A1E22C0-7B10-4C6D-8E9F-0000000000AA}");
constexpr IID kUndoManagerIid = pf::MakeGuid("{5A1E22C0-7B10-4C6D-8E9F-0000000000BB}");

// Counts parts alone; undo managers are not in it.
std::atomic<int> g_alive{0};
UndoManager* g_lastManager = nullptr;

// The length is passed along, so a null character inside the text does not cut it short.
BSTR Text(const std::string& text) {
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// Adds behind what the path already holds, so that several calls can build one path: {0,3} with
// the values {1} becomes {0,3,1} with count 3. No values, or no path, changes nothing.
void Append(LONGARRAY* path, const std::vector<UINT>& values) {
    if (!path || values.empty()) return;
    const LONG count = path->count + static_cast<LONG>(values.size());
    // A null data pointer makes this a first allocation, so an empty path must come with null and
    // not with an uninitialized pointer.
    path->data = static_cast<LONG*>(CoTaskMemRealloc(path->data, sizeof(LONG) * static_cast<size_t>(count)));
    for (size_t i = 0; i < values.size(); ++i)
        path->data[path->count + static_cast<LONG>(i)] = static_cast<LONG>(values[i]);
    path->count = count;
}

// Keeps the order of the remaining items, which matters for children: their places are the indices
// in a path. An item that is not in the list changes nothing.
template <class T> void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// A snapshot block: whether it holds the state, then the setting, the placement and the name.
struct Snapshot {
    // Zero marks a block of placement alone; RestoreState then leaves the setting and the name as
    // they are.
    int32_t hasState;
    int32_t setting;
    int32_t position;
    // The name's bytes follow the header directly, without a terminator, so this length is the one
    // way to find their end.
    int32_t nameLength;
};

// One task-memory block holds header and name: four 32-bit fields take 16 bytes, so a name of four
// characters makes a block of 20. It is not freed in this library once handed out.
BYTE* MakeSnapshot(bool hasState, int setting, int position, const std::string& name) {
    const Snapshot head{hasState ? 1 : 0, setting, position, static_cast<int32_t>(name.size())};
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(sizeof head + name.size()));
    std::memcpy(block, &head, sizeof head);
    std::memcpy(block + sizeof head, name.data(), name.size());
    return block;
}

class Factory final : public IClassFactory {
public:
    // A null class stands for the undo manager.
    explicit Factory(const PartClass* partClass) : m_class(partClass) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return *object = nullptr, E_NOINTERFACE;
        *object = this;
        return S_OK;
    }
    // The factories are static objects in DllGetClassObject, so the counts are constants and no
    // Release deletes one.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        // A part has several interface bases, so the way to IUnknown must be named. It goes
        // through IComponent, as in Part::QueryInterface.
        IUnknown* created = m_class ? static_cast<IUnknown*>(static_cast<IComponent*>(new Part(*m_class)))
                                    : static_cast<IUnknown*>(new UndoManager());
        const HRESULT hr = created->QueryInterface(iid, object);
        // Gives back the factory's own reference; the caller keeps the one that QueryInterface
        // took.
        created->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    const PartClass* m_class;
};

} // namespace

// The two flags at the end of an entry decide what QueryInterface grants: the first IWire3, the
// second IConnection2. KxTimingBelt is therefore no wire here, and KxTestPlain is the one class
// without IConnection2. The factories keep pointers to these entries, so the table must stay in
// place once built.
const std::vector<PartClass>& Classes() {
    static const std::vector<PartClass> classes = {
        {"KxTestPump", pf::MakeGuid("{5A1E22C0-7B10-4C6D-8E9F-000000000001}"), "Pump", "P", false, true},
        {"KxTestValve", pf::MakeGuid("{5A1E22C0-7B10-4C6D-8E9F-000000000002}"), "Valve", "V", false, true},
        {"KxTestLamp", pf::MakeGuid("{5A1E22C0-7B10-4C6D-8E9F-000000000003}"), "Lamp", "L", false, true},
        {"KxTestLed", pf::MakeGuid("{5A1E22C0-7B10-4C6D-8E9F-000000000004}"), "Led", "l", false, true},
        {"KxWireMini", pf::MakeGuid("{5A1E22C0-7B10-4C6D-8E9F-000000000005}"), "Wire", "W", true, true},
        {"KxWireBanana", pf::MakeGuid("{5A1E22C0-7B10-4C6D-8E9F-000000000006}"), "Lead", "B", true, true},
        {"KxE521", pf::MakeGuid("{5A1E22C0-7B10-4C6D-8E9F-000000000007}"), "Motor", "M", false, true},
        {"KxTimingBelt", pf::MakeGuid("{5A1E22C0-7B10-4C6D-8E9F-000000000008}"), "Belt", "T", false, true},
        {"KxTestPlain", pf::MakeGuid("{5A1E22C0-7B10-4C6D-8E9F-000000000009}"), "Plain", "X", false, false},
    };
    return classes;
}

// The address of Classes leads to the library this code was loaded from, so the registered path is
// right wherever the tests are built. With undoManager false the undo manager's class is not
// registered by this call.
void RegisterAll(bool undoManager) {
    const std::string library = pf::ModulePathOf(reinterpret_cast<const void*>(&Classes));
    for (const PartClass& partClass : Classes())
        pf::RegisterInprocServer(partClass.clsid, partClass.progId, partClass.progId, library.c_str());
    if (undoManager)
        pf::RegisterInprocServer(kUndoManagerClsid, kKxCOMUndoMgrProgId, "Undo", library.c_str());
}

// The component

Part::Part(const PartClass& partClass) : partClass(partClass), labelBase(partClass.labelBase) {
    ++g_alive;
}

// A child may outlive its parent when someone else holds it, so its parent pointer is cleared
// before the reference is given back. Plugged wires are not owned: they lose their pointer to this
// part and are not released.
Part::~Part() {
    for (Part* child : children) {
        child->parent = nullptr;
        child->Release();
    }
    // Takes this part out of the far component's plugged list, which would otherwise keep a
    // pointer to a deleted part.
    Unplug();
    for (Part* wire : plugged)
        wire->secondEnd = nullptr;
    --g_alive;
}

// Null, or an object that does not answer the private identifier, gives null. The result is
// borrowed: no reference was taken, so it must not be released.
Part* Part::Of(IUnknown* unknown) {
    void* part = nullptr;
    if (!unknown || unknown->QueryInterface(kPartIid, &part) != S_OK) return nullptr;
    return static_cast<Part*>(part);
}

int Part::Alive() {
    return g_alive;
}

// Appends the part as the last child, with a reference for the new parent. A former parent is not
// looked at, so the caller must have unmounted the part first.
void Part::MountOn(Part* target, int terminal) {
    AddRef();
    target->children.push_back(this);
    parent = target;
    mountTerminal = terminal;
}

// The old end is unplugged first, or the wire would stay in the plugged list of a component it has
// left. Neither side takes a reference.
void Part::PlugSecondEnd(Part* component, int terminal) {
    Unplug();
    secondEnd = component;
    secondTerminal = terminal;
    component->plugged.push_back(this);
}

// Clears both directions of the link together. The terminal number stays behind in secondTerminal.
void Part::Unplug() {
    if (!secondEnd) return;
    Erase(secondEnd->plugged, this);
    secondEnd = nullptr;
}

// Later siblings move up one place, so paths read before this call may no longer fit. Without
// another reference the part is deleted by the Release at the end, hence nothing of it is touched
// after that.
void Part::Unmount() {
    if (!parent) return;
    Erase(parent->children, this);
    parent = nullptr;
    // The parent's reference; the caller's keeps the object alive.
    Release();
}

// Climbs to the root, whose document index opens the path, then adds the place in each parent's
// list. The first child of the second child of the component at document index 2 gives {2,1,0}.
std::vector<UINT> Part::OwnPath() const {
    if (!parent) return {static_cast<UINT>(documentIndex)};
    std::vector<UINT> path = parent->OwnPath();
    path.push_back(static_cast<UINT>(std::find(parent->children.begin(), parent->children.end(), this) -
                                     parent->children.begin()));
    return path;
}

// Lists what goes along with this part, deepest first, and each part once. With children A and B
// and a wire mounted on A and plugged into B, the order is wire, A, B: the wire comes in below A
// and is passed over when B's plugged list is read.
void Part::CollectDeletion(std::vector<Part*>& list) {
    for (Part* child : children) {
        child->CollectDeletion(list);
        if (std::find(list.begin(), list.end(), child) == list.end()) list.push_back(child);
    }
    for (Part* wire : plugged)
        if (std::find(list.begin(), list.end(), wire) == list.end()) list.push_back(wire);
}

HRESULT Part::QueryInterface(REFIID iid, void** object) {
    *object = nullptr;
    // The pointer is stored as a plain Part pointer, which Of needs to cast it back from void. It
    // returns before the AddRef below.
    if (iid == kPartIid) {
        *object = this;
        return S_OK;
    }
    // IUnknown is answered with the IComponent base, so a part has one identity whatever interface
    // the question came through.
    if (iid == IID_IUnknown || iid == IID_IComponent) *object = static_cast<IComponent*>(this);
    if (iid == IID_IComponent2) *object = static_cast<IComponent2*>(this);
    if (iid == IID_IComponent3) *object = static_cast<IComponent3*>(this);
    if (iid == IID_IComponent4) *object = static_cast<IComponent4*>(this);
    if (iid == IID_IComponent5) *object = static_cast<IComponent5*>(this);
    if (iid == IID_IGraphicObject || iid == IID_IGraphicObject2 || iid == IID_IGraphicObject3)
        *object = static_cast<IGraphicObject3*>(this);
    if (iid == IID_IConnection) *object = static_cast<IConnection*>(this);
    if (iid == IID_IConnection2 && partClass.connection2) *object = static_cast<IConnection2*>(this);
    if (iid == IID_ISerialize) *object = static_cast<ISerialize*>(this);
    if (iid == IID_IACNetwork) *object = static_cast<IACNetwork*>(this);
    if (iid == IID_IHighLightNode) *object = static_cast<IHighLightNode*>(this);
    if (iid == IID_IWire3 && partClass.wire) *object = static_cast<IWire3*>(this);
    if (iid == IID_ICalculEMS) *object = static_cast<ICalculEMS*>(this);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG Part::AddRef() {
    return ++m_references;
}

// The count is copied first, because the member is gone after the delete.
ULONG Part::Release() {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

HRESULT Part::SetActivePart(LONG part) {
    activePart = part;
    log.push_back("SetActivePart " + std::to_string(part));
    return S_OK;
}

HRESULT Part::SetLanguage(LONG value) {
    language = value;
    return S_OK;
}

HRESULT Part::SetUnits(LONG value) {
    units = value;
    return S_OK;
}

HRESULT Part::GetComponentName(BSTR* out) {
    *out = Text(partClass.progId);
    return S_OK;
}

HRESULT Part::SetName(BSTR* value) {
    name.assign(*value, SysStringLen(*value));
    return S_OK;
}

HRESULT Part::GetLabel(BSTR* out) {
    *out = Text(labelBase);
    return S_OK;
}

HRESULT Part::GetLabelPrefix(BSTR* out) {
    *out = Text(partClass.labelPrefix);
    return S_OK;
}

// Kind 5 remembers the placement and returns no block; kinds 2 and 6 report that remembered
// placement, the others the current one. Kinds 2 and 3 carry placement alone. Example: kind 5 at
// position 10, then a move to 25: kinds 2 and 6 give 10, kinds 1, 3 and 4 give 25.
HRESULT Part::SaveState(LONG kind, BYTE** block) {
    switch (kind) {
    case 1:
    case 4:
        *block = MakeSnapshot(true, setting, position, name);
        return S_OK;
    case 2:
        *block = MakeSnapshot(false, 0, rememberedPosition, "");
        return S_OK;
    case 3:
        *block = MakeSnapshot(false, 0, position, "");
        return S_OK;
    case 5:
        rememberedPosition = position;
        *block = nullptr;
        return S_OK;
    case 6:
        *block = MakeSnapshot(true, setting, rememberedPosition, name);
        return S_OK;
    default:
        return E_NOTIMPL;
    }
}

// The kind is merely logged; the block's own header says what is restored. A null block, as kind 5
// of SaveState returns, changes nothing. The block is not freed here.
HRESULT Part::RestoreState(LONG kind, BYTE* block) {
    log.push_back("RestoreState " + std::to_string(kind));
    if (!block) return S_OK;
    Snapshot head{};
    std::memcpy(&head, block, sizeof head);
    position = head.position;
    if (head.hasState) {
        setting = head.setting;
        name.assign(reinterpret_cast<const char*>(block + sizeof head), static_cast<size_t>(head.nameLength));
    }
    return S_OK;
}

// Mounting puts a child last, and this moves it to its place from there; a child that is not the
// last one stays put. The index is limited to the list: among four children, index 1 puts the last
// one second, -3 puts it first and 9 leaves it last.
HRESULT Part::MoveLastChildTo(IUnknown* child, LONG index) {
    Part* moved = Of(child);
    if (children.empty() || children.back() != moved) return S_OK;
    children.pop_back();
    const auto at = std::min(static_cast<size_t>(std::max(index, 0)), children.size());
    children.insert(children.begin() + static_cast<ptrdiff_t>(at), moved);
    return S_OK;
}

// Answers by who is asked about. Null means the component at a wire's second end; the part itself
// or its parent gives the part's own path; a direct child gives that path plus the child's index.
// For others nothing is appended and the result is still S_OK, so the caller must look at the
// count.
HRESULT Part::GetChildPath(IUnknown* child, LONGARRAY* path) {
    if (!child) {
        if (partClass.wire && secondEnd) Append(path, secondEnd->OwnPath());
        return S_OK;
    }
    Part* other = Of(child);
    if (other == this || (other && other == parent)) {
        Append(path, OwnPath());
        return S_OK;
    }
    const auto found = std::find(children.begin(), children.end(), other);
    if (found == children.end()) return S_OK;
    std::vector<UINT> full = OwnPath();
    full.push_back(static_cast<UINT>(found - children.begin()));
    Append(path, full);
    return S_OK;
}

// An index out of range is no error: it gives null and S_OK, so a caller can count up until null.
HRESULT Part::GetChild(LONG index, IUnknown** child) {
    *child =
        index >= 0 && static_cast<size_t>(index) < children.size() ? children[index]->Identity() : nullptr;
    return S_OK;
}

// Enters a path only while the part has no parent; see OwnPath.
HRESULT Part::SetDocumentIndex(LONG index) {
    documentIndex = index;
    return S_OK;
}

HRESULT Part::GetParent(IUnknown** out) {
    *out = parent ? parent->Identity() : nullptr;
    return S_OK;
}

// Searches all levels below, but not the part whose children are passed.
bool ContainsNamed(const std::vector<Part*>& children, const std::string& searched) {
    for (Part* child : children)
        if (child->partClass.progId == searched || ContainsNamed(child->children, searched)) return true;
    return false;
}

// The result is written only on a match, so the caller must set it to 0 beforehand.
HRESULT Part::ContainsComponent(std::string searched, LONG* found) {
    if (ContainsNamed(children, searched)) *found = 1;
    return S_OK;
}

HRESULT Part::Initialize() {
    initialized = true;
    return S_OK;
}

// Does not look below a match: of a pump mounted on another pump, only the outer one is found.
void FindNamed(const std::vector<Part*>& children, const std::string& searched, std::vector<Part*>& found) {
    for (Part* child : children) {
        if (child->partClass.progId == searched)
            found.push_back(child);
        else
            FindNamed(child->children, searched, found);
    }
}

// At least one slot is allocated, so the list is a real block to free even when the count is 0.
HRESULT Part::FindComponents(BSTR* searched, LONG* count, IUnknown*** list) {
    std::vector<Part*> found;
    FindNamed(children, std::string(*searched, SysStringLen(*searched)), found);
    *list = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*) * std::max<size_t>(found.size(), 1)));
    for (size_t i = 0; i < found.size(); ++i)
        (*list)[i] = found[i]->Identity();
    *count = static_cast<LONG>(found.size());
    return S_OK;
}

HRESULT Part::QueryState(LONG* state) {
    *state = queryState;
    return S_OK;
}

HRESULT Part::SetMoving(LONG moving) {
    log.push_back("SetMoving " + std::to_string(moving));
    return S_OK;
}

// The path {2,0,1} is logged as "SelectPath 2,0,1", an empty one as "SelectPath" alone.
HRESULT Part::SelectPath(LONGARRAY* path) {
    std::string text = "SelectPath";
    for (LONG i = 0; i < path->count; ++i)
        text += (i ? "," : " ") + std::to_string(path->data[i]);
    log.push_back(text);
    return S_OK;
}

// Mode 1 selects this part alone and any other mode deselects it. Mode 2 also deselects everything
// mounted below.
HRESULT Part::Select(LONG mode) {
    selected = mode == 1 ? 1 : 0;
    if (mode == 2)
        for (Part* child : children)
            child->Select(2);
    return S_OK;
}

HRESULT Part::SelectEx(LONG mode, LONG groupSelected) {
    group = groupSelected;
    return Select(mode);
}

HRESULT Part::SetGroupSelected(LONG groupSelected) {
    group = groupSelected;
    return S_OK;
}

HRESULT Part::Notify(LONG code, IUnknown*) {
    log.push_back("Notify " + std::to_string(code));
    return S_OK;
}

// A refusal is not an error code: the result is left unwritten. Otherwise the part is cut from
// wires and parent at once, unlike PrepareDeleteEx, which leaves the tree alone. The caller needs
// a reference of its own, since the parent's goes here.
HRESULT Part::PrepareDelete(BSTR* result) {
    log.push_back("PrepareDelete");
    if (refuseDelete) return S_OK;
    DisconnectAll();
    Unmount();
    *result = Text(kxDeleteMe);
    return S_OK;
}

// Frees this part's own second end and the wires plugged into it; mountings stay. The wires'
// pointers are cleared directly because Unplug would erase from the list while the loop walks it.
HRESULT Part::DisconnectAll() {
    Unplug();
    for (Part* wire : plugged)
        wire->secondEnd = nullptr;
    plugged.clear();
    return S_OK;
}

// The count is input as well as output: new entries go behind those already there. With 2 entries
// and three more parts going, the block grows to 5 and places 2 to 4 are filled. With nothing to
// add, list and count stay as they were.
HRESULT Part::PrepareDeleteEx(LONG* mode, LONG* count, IUnknown*** list, BSTR* result) {
    log.push_back("PrepareDeleteEx " + std::to_string(*mode));
    if (refuseDelete) return S_OK;
    std::vector<Part*> going;
    CollectDeletion(going);
    if (!going.empty()) {
        const LONG total = *count + static_cast<LONG>(going.size());
        *list =
            static_cast<IUnknown**>(CoTaskMemRealloc(*list, sizeof(IUnknown*) * static_cast<size_t>(total)));
        for (size_t i = 0; i < going.size(); ++i)
            (*list)[*count + static_cast<LONG>(i)] = going[i]->Identity();
        *count = total;
    }
    *result = Text(kxDeleteMe);
    return S_OK;
}

HRESULT Part::DetachFromParent() {
    Unmount();
    return S_OK;
}

// Leaves its mark in the log alone; the plug pointers do not change.
HRESULT Part::DetachWeakLinks() {
    log.push_back("DetachWeakLinks");
    return S_OK;
}

HRESULT Part::RestoreConnections() {
    log.push_back("RestoreConnections");
    return S_OK;
}

// The terminal means something only with a partner, as unplugging leaves the old number in place.
HRESULT Part::GetTerminalLink(IUnknown** partner, LONG* partnerTerminal, LONG* kind) {
    *partner = secondEnd ? secondEnd->Identity() : nullptr;
    *partnerTerminal = secondTerminal;
    *kind = 0;
    return S_OK;
}

// Reports an end only for a wire that is mounted on and plugged into the same component; otherwise
// null and 0.
HRESULT Part::GetSharedEnd(IUnknown** component, LONG* end) {
    const bool shared = partClass.wire && secondEnd && secondEnd == parent;
    *component = shared ? parent->Identity() : nullptr;
    *end = shared ? kxWeakLink : 0;
    return S_OK;
}

// The weak-link code plugs the second end, and any other code mounts the part. A target that is no
// part is ignored after the log entry. Mounting again on the present parent changes nothing, not
// even the terminal.
HRESULT Part::AttachToParent(LONG code, LONG terminal, IUnknown* target) {
    log.push_back("AttachToParent " + std::to_string(code));
    Part* other = Of(target);
    if (!other) return S_OK;
    if (code == kxWeakLink) {
        PlugSecondEnd(other, terminal);
        return S_OK;
    }
    if (parent == other) return S_OK;
    // Holds the part across the change of parents: Unmount gives up the old parent's reference,
    // which may be the last, before MountOn takes the new one.
    AddRef();
    Unmount();
    MountOn(other, terminal);
    Release();
    return S_OK;
}

// For a code other than these two the caller's value stays untouched.
HRESULT Part::SelectMountingTerminal(LONG code, LONG* terminal, IUnknown*) {
    if (code == kxParentLink) *terminal = mountTerminal;
    if (code == kxWeakLink) *terminal = secondTerminal;
    return S_OK;
}

HRESULT Part::SetACNetwork(LONG value) {
    network = value;
    return S_OK;
}

HRESULT Part::HighlightNode(LONG node) {
    highlighted = node;
    return S_OK;
}

HRESULT Part::ClearHighlight() {
    highlighted = 0;
    return S_OK;
}

// A wire's first end is its mounting, so the parent is the answer.
HRESULT Part::GetFirstEndComponent(IUnknown** component) {
    *component = parent ? parent->Identity() : nullptr;
    return S_OK;
}

HRESULT Part::SetSharedValue(LONG value) {
    sharedValue = value;
    return S_OK;
}

HRESULT Part::SetModified(LONG, LONG) {
    ++modifiedCalls;
    return S_OK;
}

// The undo manager

UndoManager::UndoManager() {
    g_lastManager = this;
}

// Tasks still stacked are destroyed with their manager. The global pointer is cleared only if it
// still means this one, since a newer manager may have taken it over.
UndoManager::~UndoManager() {
    Clear(m_undo);
    Clear(m_redo);
    if (g_lastManager == this) g_lastManager = nullptr;
}

UndoManager* UndoManager::Of(IUnknown* unknown) {
    void* manager = nullptr;
    if (!unknown || unknown->QueryInterface(kUndoManagerIid, &manager) != S_OK) return nullptr;
    return static_cast<UndoManager*>(manager);
}

UndoManager* UndoManager::Last() {
    return g_lastManager;
}

HRESULT UndoManager::QueryInterface(REFIID iid, void** object) {
    *object = nullptr;
    // No reference is taken, as for the parts' private identifier.
    if (iid == kUndoManagerIid) return *object = this, S_OK;
    if (iid != IID_IUnknown && iid != IID_IUndoManager) return E_NOINTERFACE;
    *object = static_cast<IUndoManager*>(this);
    AddRef();
    return S_OK;
}

ULONG UndoManager::AddRef() {
    return ++m_references;
}

ULONG UndoManager::Release() {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

// Groups nest, and only the outermost begin starts a new collection; inner ones add to it.
HRESULT UndoManager::BeginGroup() {
    if (m_depth++ == 0) m_group.clear();
    return S_OK;
}

// An end without a begin is ignored, and an inner end just lowers the depth. Three tasks pushed in
// one group end with the sizes 1, 1 and 3, so whoever takes the top task learns that three belong
// together.
HRESULT UndoManager::EndGroup() {
    if (m_depth == 0 || --m_depth > 0 || m_group.empty()) return S_OK;
    // The first task taken back is the last one handed over.
    m_group.back().first->SetGroupSize(static_cast<LONG>(m_group.size()));
    m_group.clear();
    return S_OK;
}

// A task counts as a group of its own until EndGroup says otherwise. The list is noted beside it
// so that clearing one stack can drop just its entries from an open group.
void UndoManager::Add(std::vector<ITask*>& list, ITask* task) {
    task->SetGroupSize(1);
    list.push_back(task);
    if (m_depth) m_group.emplace_back(task, &list);
}

// A new action makes the redo tasks obsolete; with any other value they are kept.
HRESULT UndoManager::PushTask(ITask* task, LONG* newAction) {
    if (*newAction == 1) Clear(m_redo);
    Add(m_undo, task);
    return S_OK;
}

HRESULT UndoManager::AddRedoTask(ITask* task) {
    Add(m_redo, task);
    return S_OK;
}

// Hands the top task over without running it. It has left the stack, so the manager no longer
// destroys it. An empty stack gives null and S_OK.
HRESULT UndoManager::Undo(ITask** task) {
    *task = nullptr;
    if (m_undo.empty()) return S_OK;
    *task = m_undo.back();
    m_undo.pop_back();
    return S_OK;
}

HRESULT UndoManager::Redo(ITask** task) {
    *task = nullptr;
    if (m_redo.empty()) return S_OK;
    *task = m_redo.back();
    m_redo.pop_back();
    return S_OK;
}

void UndoManager::Clear(std::vector<ITask*>& list) {
    for (ITask* task : list)
        task->Destroy(1);
    list.clear();
}

// Entries of the open group go first, or EndGroup could set the size of a destroyed task. Those on
// the redo stack stay in the group.
HRESULT UndoManager::ClearUndo() {
    std::erase_if(m_group, [this](const auto& entry) { return entry.second == &m_undo; });
    Clear(m_undo);
    return S_OK;
}

HRESULT UndoManager::ClearRedo() {
    std::erase_if(m_group, [this](const auto& entry) { return entry.second == &m_redo; });
    Clear(m_redo);
    return S_OK;
}

HRESULT UndoManager::IsUndoEmpty(boolean* empty) {
    *empty = m_undo.empty() ? 1 : 0;
    return S_OK;
}

HRESULT UndoManager::IsRedoEmpty(boolean* empty) {
    *empty = m_redo.empty() ? 1 : 0;
    return S_OK;
}

// Gives 0 for an empty stack. While a group is open its top task still says 1, as the size is set
// by the outermost EndGroup.
LONG UndoManager::TopGroup(const std::vector<ITask*>& list) {
    LONG size = 0;
    if (!list.empty()) list.back()->GetGroupSize(&size);
    return size;
}

LONG UndoManager::UndoTopGroup() const {
    return TopGroup(m_undo);
}

LONG UndoManager::RedoTopGroup() const {
    return TopGroup(m_redo);
}

} // namespace bench

using bench::Classes;
using bench::Factory;

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    static Factory undoFactory(nullptr);
    // Built in one go on the first call and not changed afterwards: callers receive pointers to
    // its elements, which a growing vector would move. The order is that of Classes, so one index
    // serves both in the search below.
    static std::vector<Factory> factories = [] {
        std::vector<Factory> made;
        for (const bench::PartClass& partClass : Classes())
            made.emplace_back(&partClass);
        return made;
    }();
    *object = nullptr;
    if (clsid == bench::kUndoManagerClsid) return undoFactory.QueryInterface(iid, object);
    for (size_t i = 0; i < Classes().size(); ++i)
        if (Classes()[i].clsid == clsid) return factories[i].QueryInterface(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllCanUnloadNow() {
    // The test links the library too: it never goes.
    return S_FALSE;
}

HRESULT DllRegisterServer() {
    bench::RegisterAll();
    return S_OK;
}

// Entries made by RegisterAll stay in the registry.
HRESULT DllUnregisterServer() {
    return S_OK;
}
