/*
 * Plays a component that answers a chosen set of interfaces, so that tests can see which calls
 * reach it and with what arguments. A call lands in the Part object of its interface, which writes
 * a line into the owner's log and then, unless the owner is failing, fills the outputs with fixed
 * values or with what the test set in the owner. Reference counts, look-up and log are shared by
 * the parts through the one FakeComponent. Releasing the last reference destroys nothing: it marks
 * the fake, and use after that is recorded. A registry from identity pointer to fake lets log
 * entries name components.
 */
#include "testsupport/FakeComponent.h"

#include "framework/core/KxMatrix.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/taskmem.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// Maps the identity pointer of each living fake to the fake. The constructor enters it and the
// destructor takes it out, so NameOf can look up a pointer without following it.
std::map<const IUnknown*, FakeComponent*>& Registry() {
    static std::map<const IUnknown*, FakeComponent*> fakes;
    return fakes;
}

// The Format overloads decide how an argument looks in the log, and tests compare that text. An
// overload for a further argument type has to stand above Part, whose Call template looks the
// names up from where it is defined.
void Format(std::ostream& out, LONG value) {
    out << value;
}
// Prints with the stream's default six significant digits: 1.0 is logged as 1, just like the LONG
// 1, and a third as 0.333333.
void Format(std::ostream& out, double value) {
    out << value;
}
// Plain words such as "none" or "file" go in without quotes; text that came from the caller is
// quoted by the overloads below, so that an empty string is still visible as ''.
void Format(std::ostream& out, const char* text) {
    out << text;
}
void Format(std::ostream& out, IUnknown* component) {
    out << FakeComponent::NameOf(component);
}
void Format(std::ostream& out, const std::string& text) {
    out << '\'' << text << '\'';
}
void Format(std::ostream& out, BSTR* text) {
    // Takes the length from the BSTR itself rather than from a terminator, so a zero byte inside
    // the text does not cut it short.
    out << '\'' << std::string(*text, SysStringLen(*text)) << '\'';
}
void Format(std::ostream& out, POINT* point) {
    out << '(' << point->x << ',' << point->y << ')';
}
void Format(std::ostream& out, POINT3D* point) {
    out << '(' << point->x << ',' << point->y << ',' << point->z << ',' << point->w << ')';
}
// A matrix is logged by its row count alone, and a null one is allowed; its elements do not show
// in the log.
void Format(std::ostream& out, KxMatrix* matrix) {
    if (matrix)
        out << "rows=" << matrix->GetRows();
    else
        out << "no matrix";
}
// DCOMSTEP has a count as well, but this exact overload is preferred to the template below.
void Format(std::ostream& out, DCOMSTEP* step) {
    out << step->step << ' ' << step->baseStep << ' ' << step->span << ' ' << step->level << ' '
        << step->count << ' ' << step->option << ' ' << step->mode;
}
// Takes any record with a count and a data member, as the LONG and double arrays have. A path of 0
// and 3 is logged as [0,3], an empty array as [].
template <class Record> void Format(std::ostream& out, Record* record) requires requires {
    record->count;
    record->data;
}
{
    out << '[';
    for (LONG i = 0; i < record->count; ++i)
        out << (i ? "," : "") << record->data[i];
    out << ']';
}

// The in/out rule: the count becomes the new length; the block grows only when it is longer.
template <class Record> void WriteInOut(Record* record, LONG length) {
    using Element = std::remove_pointer_t<decltype(record->data)>;
    // Compared before count is overwritten, since count still tells how long the caller's block
    // is. With count 2 and length 3 the block is reallocated for three elements; with count 3 and
    // length 1 it stays as it is. The block must come from the COM task allocator, or be null.
    if (length > record->count)
        record->data = static_cast<Element*>(CoTaskMemRealloc(record->data, sizeof(Element) * length));
    record->count = length;
    // Every element up to the new length is written, so nothing of the caller's input is left in
    // the counted part: length 3 gives kFirstValue, kFirstValue + 1 and kFirstValue + 2.
    for (LONG i = 0; i < length; ++i)
        record->data[i] = static_cast<Element>(fake::kFirstValue + i);
}

// Allocates a new BSTR for each call, which the receiver has to free with SysFreeString.
BSTR Text(const char* text) {
    return SysAllocString(text);
}

// Turns the answer of Call into the result of a method that has no outputs to fill: S_OK normally,
// E_NOTIMPL while the fake is failing.
HRESULT Done(bool succeeded) {
    return succeeded ? S_OK : E_NOTIMPL;
}

// One interface of the fake: reference counting and look-up go to the whole component.
template <class I> class Part : public I {
public:
    // Keeps the name as a pointer, so it must outlive the part; the parts below pass string
    // literals. The owner is only stored here, as it is still being constructed at that time.
    Part(FakeComponent& owner, const char* name) : m_owner(owner), m_name(name) {}

    // Asking any part for IUnknown gives the owner's one identity pointer, so two pointers to the
    // same fake can be compared as COM expects.
    HRESULT QueryInterface(REFIID iid, void** object) override { return m_owner.QueryInterface(iid, object); }
    ULONG AddRef() override { return m_owner.AddRef(); }
    ULONG Release() override { return m_owner.Release(); }

protected:
    // Logs the call; false when the fake is failing and must write nothing.
    template <class... Args> bool Call(const char* method, Args... args) {
        // Puts together an entry such as "IComponent::SetProperty 4 7": interface, method, then a
        // space and the formatted text for each argument. Arguments are formatted before the
        // method writes its outputs, so in/out values appear as the caller sent them.
        std::ostringstream entry;
        entry << m_name << "::" << method;
        ((entry << ' ', Format(entry, args)), ...);
        // Logged before failing is looked at, so a test sees the refused calls as well.
        m_owner.Log(entry.str());
        return !m_owner.failing;
    }
    // The fake that the test chose as the answer, or null when it chose none. The pointer is
    // handed out without a reference added for the receiver.
    IUnknown* Returned() const { return m_owner.returned ? m_owner.returned->Identity() : nullptr; }
    // A fresh component list of the listed fakes, allocated even when empty.
    IUnknown** FreshList(LONG* count) const {
        // The block is for the receiver to free with CoTaskMemFree; the pointers in it carry no
        // added reference. At least one slot is asked for, so an empty list is still a real block
        // with a count of 0.
        const size_t size = m_owner.listed.size();
        auto* list = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*) * std::max<size_t>(size, 1)));
        std::transform(m_owner.listed.begin(), m_owner.listed.end(), list,
                       [](FakeComponent* listed) { return listed->Identity(); });
        *count = static_cast<LONG>(size);
        return list;
    }

    FakeComponent& m_owner;
    const char* m_name;
};

class ComponentPart : public Part<IComponent> {
public:
    explicit ComponentPart(FakeComponent& owner) : Part(owner, "IComponent") {}
    HRESULT SetActivePart(LONG part) override { return Done(Call("SetActivePart", part)); }
    HRESULT SetLanguage(LONG language) override { return Done(Call("SetLanguage", language)); }
    HRESULT SetUnits(LONG units) override { return Done(Call("SetUnits", units)); }
    HRESULT ShowHelp() override { return Done(Call("ShowHelp")); }
    // This is the pattern of the methods with outputs: Call first, and the outputs are written
    // only when it returned true. A failing fake therefore leaves the caller's variables as they
    // were, and a test can check that they are not taken for an answer.
    HRESULT GetToolTipText(LONGARRAY* path, BSTR* text) override {
        if (!Call("GetToolTipText", path)) return E_NOTIMPL;
        *text = Text("tip");
        return S_OK;
    }
    // The bitmap is made with new on every call and belongs to the receiver.
    HRESULT GetBitmap(KxComBitmap** bitmap) override {
        if (!Call("GetBitmap")) return E_NOTIMPL;
        *bitmap = new KxComBitmap{2, 1, {0xFF0000FFu, 0xFF00FF00u}};
        return S_OK;
    }
    // Looks at failing itself, because Call would log as well as check.
    HRESULT GetComponentName(BSTR* name) override {
        // Not logged: every attach asks it.
        if (m_owner.failing) return E_NOTIMPL;
        *name = Text(m_owner.Name().c_str());
        return S_OK;
    }
    // Each output takes a constant of its own, so that outputs exchanged on their way to the
    // caller can be noticed.
    HRESULT GetCloseUpView(POINT3D* eye, POINT3D* target, LONG* param1, LONG* param2) override {
        if (!Call("GetCloseUpView")) return E_NOTIMPL;
        *eye = fake::kFirstPoint;
        *target = fake::kSecondPoint;
        *param1 = fake::kFirstLong;
        *param2 = fake::kSecondLong;
        return S_OK;
    }
    HRESULT SetProperty(LONG id, LONG value) override { return Done(Call("SetProperty", id, value)); }
};

class Component2Part : public Part<IComponent2> {
public:
    explicit Component2Part(FakeComponent& owner) : Part(owner, "IComponent2") {}
    // Only the count is logged; the two arrays are neither read nor kept, so a test cannot check
    // their content here.
    HRESULT SetCloseUpViews(LONG count, LONG*, KxCloseParam*) override {
        return Done(Call("SetCloseUpViews", count));
    }
    HRESULT GetCloseUpViewByKind(LONG kind, POINT3D* eye, POINT3D* target, double* distance, LONG* param1,
                                 LONG* param2, LONG* found) override {
        if (!Call("GetCloseUpViewByKind", kind)) return E_NOTIMPL;
        *eye = fake::kFirstPoint;
        *target = fake::kSecondPoint;
        *distance = fake::kDouble;
        *param1 = fake::kFirstLong;
        *param2 = fake::kSecondLong;
        *found = fake::kThirdLong;
        return S_OK;
    }
    HRESULT SetName(BSTR* name) override { return Done(Call("SetName", name)); }
    HRESULT GetLabel(BSTR* label) override {
        if (!Call("GetLabel")) return E_NOTIMPL;
        *label = Text("label");
        return S_OK;
    }
    HRESULT GetLabelPrefix(BSTR* prefix) override {
        if (!Call("GetLabelPrefix")) return E_NOTIMPL;
        *prefix = Text("prefix");
        return S_OK;
    }
    HRESULT GetCursorKind(LONGARRAY* path, LONG* kind) override {
        if (!Call("GetCursorKind", path)) return E_NOTIMPL;
        *kind = fake::kFirstLong;
        return S_OK;
    }
    // The state is a single byte holding the kind, enough to tell which kind a block was saved as:
    // kind 2 gives the byte 2, and only the low eight bits of a larger kind survive. The receiver
    // frees the block with CoTaskMemFree.
    HRESULT SaveState(LONG kind, BYTE** block) override {
        if (!Call("SaveState", kind)) return E_NOTIMPL;
        *block = static_cast<BYTE*>(CoTaskMemAlloc(1));
        **block = static_cast<BYTE>(kind);
        return S_OK;
    }
    // Keeps the block's address without reading it, so a test can compare it with the block it
    // sent. It is noted before Call and thus also while the fake is failing.
    HRESULT RestoreState(LONG kind, BYTE* block) override {
        m_owner.lastBlockIn = block;
        return Done(Call("RestoreState", kind));
    }
    HRESULT MoveLastChildTo(IUnknown* child, LONG index) override {
        return Done(Call("MoveLastChildTo", child, index));
    }
    // The path is logged as it came in and then replaced by resultLength generated values; child
    // has no influence on the result.
    HRESULT GetChildPath(IUnknown* child, LONGARRAY* path) override {
        if (!Call("GetChildPath", child, path)) return E_NOTIMPL;
        WriteInOut(path, m_owner.resultLength);
        return S_OK;
    }
    // The index is logged but not used: once a returned fake is set, every index gives it. A
    // caller that counts children until it gets null would not stop on such a fake.
    HRESULT GetChild(LONG index, IUnknown** child) override {
        if (!Call("GetChild", index)) return E_NOTIMPL;
        *child = Returned();
        return S_OK;
    }
    HRESULT SetDocumentIndex(LONG index) override { return Done(Call("SetDocumentIndex", index)); }
    HRESULT GetParent(IUnknown** parent) override {
        if (!Call("GetParent")) return E_NOTIMPL;
        *parent = Returned();
        return S_OK;
    }
    HRESULT IsAnchored(LONG kind, LONG terminal, LONG* anchored) override {
        if (!Call("IsAnchored", kind, terminal)) return E_NOTIMPL;
        *anchored = 0;
        return S_OK;
    }
};

class Component3Part : public Part<IComponent3> {
public:
    explicit Component3Part(FakeComponent& owner) : Part(owner, "IComponent3") {}
    HRESULT GetTerminalName(LONG terminal, BSTR* name) override {
        if (!Call("GetTerminalName", terminal)) return E_NOTIMPL;
        *name = Text("P");
        return S_OK;
    }
    HRESULT AllowsMultiple(LONG* allowed) override {
        if (!Call("AllowsMultiple")) return E_NOTIMPL;
        *allowed = 0;
        return S_OK;
    }
    // Answers yes to whatever name is asked, so the log is where a test sees that the name arrived
    // whole.
    HRESULT ContainsComponent(std::string name, LONG* found) override {
        if (!Call("ContainsComponent", name)) return E_NOTIMPL;
        *found = 1;
        return S_OK;
    }
};

class Component4Part : public Part<IComponent4> {
public:
    explicit Component4Part(FakeComponent& owner) : Part(owner, "IComponent4") {}
    HRESULT GetDescription(BSTR* text) override {
        if (!Call("GetDescription")) return E_NOTIMPL;
        *text = Text("description");
        return S_OK;
    }
    HRESULT Initialize() override { return Done(Call("Initialize")); }
    HRESULT Reserved() override { return Done(Call("Reserved")); }
};

class Component5Part : public Part<IComponent5> {
public:
    explicit Component5Part(FakeComponent& owner) : Part(owner, "IComponent5") {}
    // Hands out the listed fakes whatever the name. With nothing listed the list is still
    // allocated, its count 0, and has to be freed all the same.
    HRESULT FindComponents(BSTR* name, LONG* count, IUnknown*** list) override {
        if (!Call("FindComponents", name)) return E_NOTIMPL;
        *list = FreshList(count);
        return S_OK;
    }
    HRESULT QueryState(LONG* state) override {
        if (!Call("QueryState")) return E_NOTIMPL;
        *state = fake::kFirstLong;
        return S_OK;
    }
    HRESULT SetMoving(LONG moving) override { return Done(Call("SetMoving", moving)); }
    HRESULT SelectPath(LONGARRAY* path) override { return Done(Call("SelectPath", path)); }
};

class Component6Part : public Part<IComponent6> {
public:
    explicit Component6Part(FakeComponent& owner) : Part(owner, "IComponent6") {}
    HRESULT GetChildIndex(IUnknown* child, LONG* index) override {
        if (!Call("GetChildIndex", child)) return E_NOTIMPL;
        *index = fake::kFirstLong;
        return S_OK;
    }
    HRESULT GetPartCount(LONG* count) override {
        if (!Call("GetPartCount")) return E_NOTIMPL;
        *count = fake::kFirstLong;
        return S_OK;
    }
    HRESULT SelectComponent(IUnknown* component) override { return Done(Call("SelectComponent", component)); }
    // Replaces the caller's values by generated ones after logging them, which shows whether the
    // array comes back to the caller with its new length and block.
    HRESULT SetChannelValues(LONG channel, DOUBLEARRAY* values) override {
        if (!Call("SetChannelValues", channel, values)) return E_NOTIMPL;
        WriteInOut(values, m_owner.resultLength);
        return S_OK;
    }
};

class Component7Part : public Part<IComponent7> {
public:
    explicit Component7Part(FakeComponent& owner) : Part(owner, "IComponent7") {}
    HRESULT ApplyDefaultProperties(LONGARRAY* path, LONG reserved) override {
        return Done(Call("ApplyDefaultProperties", path, reserved));
    }
    HRESULT HasDefaultProperties(boolean* has) override {
        if (!Call("HasDefaultProperties")) return E_NOTIMPL;
        *has = 1;
        return S_OK;
    }
    HRESULT HasDefaultPropertiesAt(LONGARRAY* path, boolean* has) override {
        if (!Call("HasDefaultPropertiesAt", path)) return E_NOTIMPL;
        *has = 1;
        return S_OK;
    }
    HRESULT EditDefaultProperties() override { return Done(Call("EditDefaultProperties")); }
};

// One object per generation, so that a call beyond the table of the generation answered shows.
class GraphicPart : public Part<IGraphicObject3> {
public:
    // The generation runs from 1 to 3 and picks the logged name. The object has the full
    // IGraphicObject3 table in each case, so a call too new for the interface asked for still
    // arrives in a real method, where Newer can record it.
    GraphicPart(FakeComponent& owner, int generation)
        : Part(owner, kNames[generation - 1]), m_generation(generation) {}
    HRESULT GetPosition(POINT3D* position) override { return Point(Call("GetPosition"), position); }
    HRESULT GetWorldPosition(POINT3D* position) override { return Point(Call("GetWorldPosition"), position); }
    HRESULT SetPosition(POINT3D* position) override { return Done(Call("SetPosition", position)); }
    HRESULT SetDirection(POINT3D* direction) override { return Done(Call("SetDirection", direction)); }
    HRESULT GetDirection(POINT3D* direction) override { return Point(Call("GetDirection"), direction); }
    HRESULT GetWorldDirection(POINT3D* direction) override {
        return Point(Call("GetWorldDirection"), direction);
    }
    HRESULT Draw(LONG mode) override { return Done(Call("Draw", mode)); }
    HRESULT Rotate(float degrees) override { return Done(Call("Rotate", double{degrees})); }
    HRESULT SetRotationOffset(double degrees) override { return Done(Call("SetRotationOffset", degrees)); }
    HRESULT CanRotate(boolean* can) override {
        if (!Call("CanRotate")) return E_NOTIMPL;
        *can = 1;
        return S_OK;
    }
    // Element i holds the value i, so a copy that is shifted, cut short or transposed can be told
    // from a right one. The caller has to give room for 16 elements, here and in GetOrientation.
    HRESULT GetTransform(double* matrix) override {
        if (!Call("GetTransform")) return E_NOTIMPL;
        for (int i = 0; i < 16; ++i)
            matrix[i] = i;
        return S_OK;
    }
    HRESULT ReservedPoint(LONGARRAY* path, POINT3D* point) override {
        return Done(Call("ReservedPoint", path, point));
    }
    HRESULT ReservedPath(LONGARRAY* path) override { return Done(Call("ReservedPath", path)); }
    HRESULT ReservedPath2(LONGARRAY* path) override { return Done(Call("ReservedPath2", path)); }
    HRESULT GetOrientation(float* matrix) override {
        if (!Call("GetOrientation")) return E_NOTIMPL;
        for (int i = 0; i < 16; ++i)
            matrix[i] = static_cast<float>(i);
        return S_OK;
    }
    HRESULT SetDrawFlags(LONG flags) override { return Done(Call("SetDrawFlags", flags)); }
    HRESULT Select(LONG mode) override { return Done(Call("Select", mode)); }
    // Newer comes first and stops the evaluation when it is false. On generation 1 the log then
    // holds "IGraphicObject: call beyond its table" in place of the normal entry, and the result
    // is E_NOTIMPL.
    HRESULT DrawChildren(LONG mode) override { return Done(Newer(2) && Call("DrawChildren", mode)); }
    HRESULT SelectEx(LONG mode, LONG group) override {
        return Done(Newer(3) && Call("SelectEx", mode, group));
    }
    HRESULT SetGroupSelected(LONG group) override {
        return Done(Newer(3) && Call("SetGroupSelected", group));
    }

private:
    static constexpr const char* kNames[] = {"IGraphicObject", "IGraphicObject2", "IGraphicObject3"};
    // Shared end of the methods that answer a point. Its first argument is the finished Call, so
    // the entry is in the log before the point is written.
    HRESULT Point(bool proceed, POINT3D* point) {
        if (!proceed) return E_NOTIMPL;
        *point = fake::kFirstPoint;
        return S_OK;
    }
    // True when the generation this object stands for has the method. The entry it writes
    // otherwise does not depend on failing.
    bool Newer(int generation) {
        if (m_generation >= generation) return true;
        m_owner.Log(std::string(m_name) + ": call beyond its table");
        return false;
    }
    int m_generation;
};

// Stands for either mouse interface, with the same idea as GraphicPart: both objects have the
// longer table, and the generation tells which calls belong to the interface asked for.
class MousePart : public Part<IMouseEvent3D2> {
public:
    MousePart(FakeComponent& owner, int generation)
        : Part(owner, generation == 1 ? "IMouseEvent3D" : "IMouseEvent3D2"), m_generation(generation) {}
    HRESULT OnButtonDown(LONG flags, POINT* screen, POINT3D* hit, LONGARRAY* path, BSTR* action) override {
        return Action(Call("OnButtonDown", flags, screen, hit, path), action);
    }
    HRESULT OnButtonUp(LONG flags, POINT3D* hit, BSTR* action) override {
        return Action(Call("OnButtonUp", flags, hit), action);
    }
    HRESULT OnMouseMove(LONG flags, POINT* screen, POINT3D* hit) override {
        return Done(Call("OnMouseMove", flags, screen, hit));
    }
    HRESULT OnMoveEnd() override { return Done(Call("OnMoveEnd")); }
    HRESULT OnRightButtonDown(LONG flags, POINT3D* hit, LONGARRAY* path, BSTR* action) override {
        return Action(Call("OnRightButtonDown", flags, hit, path), action);
    }
    HRESULT OnButtonDblClk(LONG flags, POINT3D* hit) override {
        return Done(Call("OnButtonDblClk", flags, hit));
    }
    HRESULT OnButtonDown2(LONG flags, POINT* screen, POINT3D* hit, LONGARRAY* path, BSTR* action,
                          LONG extra) override {
        // The only method here that the first generation lacks, so the check stands in it
        // directly. The call's arguments are not logged in that case.
        if (m_generation < 2) {
            m_owner.Log(std::string(m_name) + ": call beyond its table");
            return E_NOTIMPL;
        }
        return Action(Call("OnButtonDown2", flags, screen, hit, path, extra), action);
    }

private:
    // The action text is a new BSTR on each call, to be freed by the receiver; while failing, the
    // caller's pointer is not touched.
    static HRESULT Action(bool proceed, BSTR* action) {
        if (!proceed) return E_NOTIMPL;
        *action = Text("action");
        return S_OK;
    }
    int m_generation;
};

class MenuPart : public Part<IMenu> {
public:
    explicit MenuPart(FakeComponent& owner) : Part(owner, "IMenu") {}
    HRESULT OnCommand(LONG command, BSTR* result) override {
        if (!Call("OnCommand", command)) return E_NOTIMPL;
        *result = Text("done");
        return S_OK;
    }
    HRESULT GetMenu(LONG kind, pf::Menu** menu) override {
        // The item's command number carries the kind back: kind 2 gives a menu whose one item has
        // number 102. The menu is made with new and belongs to the receiver.
        if (!Call("GetMenu", kind)) return E_NOTIMPL;
        *menu = new pf::Menu{{pf::MenuItem{"&Help", static_cast<UINT>(100 + kind), MF_STRING, {}}}};
        return S_OK;
    }
    HRESULT GetCommandBase(LONG* base) override {
        if (!Call("GetCommandBase")) return E_NOTIMPL;
        *base = fake::kFirstLong;
        return S_OK;
    }
};

// The links are only logged, not kept: attaching, linking or disconnecting changes nothing in what
// the later calls answer. A test that needs a partner sets the returned fake itself.
class ConnectionPart : public Part<IConnection> {
public:
    explicit ConnectionPart(FakeComponent& owner) : Part(owner, "IConnection") {}
    HRESULT Notify(LONG code, IUnknown* other) override { return Done(Call("Notify", code, other)); }
    HRESULT GetActivePart(LONG* part) override { return Long(Call("GetActivePart"), part); }
    HRESULT SetTerminalLink(IUnknown* partner, LONG terminal) override {
        return Done(Call("SetTerminalLink", partner, terminal));
    }
    // Reports success for any target and path; whether the right ones came is to be read from the
    // log.
    HRESULT AttachTo(IUnknown* target, POINT3D* hit, LONGARRAY* path, BSTR* result) override {
        if (!Call("AttachTo", target, hit, path)) return E_NOTIMPL;
        *result = Text("LINKED");
        return S_OK;
    }
    HRESULT RemoveLink(LONG kind, IUnknown* other) override { return Done(Call("RemoveLink", kind, other)); }
    HRESULT PrepareDelete(BSTR* result) override {
        if (!Call("PrepareDelete")) return E_NOTIMPL;
        *result = Text("DELETE_ME");
        return S_OK;
    }
    HRESULT GetActiveComponent(IUnknown** component) override {
        if (!Call("GetActiveComponent")) return E_NOTIMPL;
        *component = Returned();
        return S_OK;
    }
    HRESULT GetActiveTerminalType(LONG* type) override { return Long(Call("GetActiveTerminalType"), type); }
    // Gives the fixed kFirstLong like the other LONG answers of this part, without weighing the
    // other component or the path.
    HRESULT CanConnect(IUnknown* other, LONGARRAY* path, LONG* result) override {
        return Long(Call("CanConnect", other, path), result);
    }
    HRESULT AcceptsTerminalType(LONG type, LONG* accepted) override {
        return Long(Call("AcceptsTerminalType", type), accepted);
    }
    HRESULT DisconnectTerminal(LONG terminal) override { return Done(Call("DisconnectTerminal", terminal)); }
    HRESULT DisconnectAll() override { return Done(Call("DisconnectAll")); }
    HRESULT GetTerminalWorldPosition(LONG terminal, POINT3D* point) override {
        return Point(Call("GetTerminalWorldPosition", terminal), point);
    }
    HRESULT GetTerminalWorldDirection(LONG terminal, POINT3D* point) override {
        return Point(Call("GetTerminalWorldDirection", terminal), point);
    }
    HRESULT GetTerminalPosition(LONG terminal, POINT3D* point) override {
        return Point(Call("GetTerminalPosition", terminal), point);
    }
    HRESULT GetTerminalDirection(LONG terminal, POINT3D* point) override {
        return Point(Call("GetTerminalDirection", terminal), point);
    }

private:
    static HRESULT Long(bool proceed, LONG* value) {
        if (!proceed) return E_NOTIMPL;
        *value = fake::kFirstLong;
        return S_OK;
    }
    // Writes kSecondPoint where GraphicPart writes kFirstPoint, so a terminal's point and the
    // component's own come from different constants.
    static HRESULT Point(bool proceed, POINT3D* point) {
        if (!proceed) return E_NOTIMPL;
        *point = fake::kSecondPoint;
        return S_OK;
    }
};

class Connection2Part : public Part<IConnection2> {
public:
    explicit Connection2Part(FakeComponent& owner) : Part(owner, "IConnection2") {}
    HRESULT SnapToTerminal(IUnknown* target, LONGARRAY* path, POINT3D* hit, LONG* snapped) override {
        if (!Call("SnapToTerminal", target, path, hit)) return E_NOTIMPL;
        *snapped = fake::kFirstLong;
        return S_OK;
    }
    HRESULT GetFootprint(RECT4* rect) override {
        if (!Call("GetFootprint")) return E_NOTIMPL;
        *rect = fake::kRect;
        return S_OK;
    }
    HRESULT GetBoundingRect(LONG code, RECT4* rect, LONG reserved) override {
        if (!Call("GetBoundingRect", code, reserved)) return E_NOTIMPL;
        *rect = fake::kRect;
        return S_OK;
    }
    HRESULT FindChildrenInRect(LONG code, LONG left, LONG top, LONG right, LONG bottom, LONG* count,
                               IUnknown** first) override {
        // first goes both ways: on entry it holds the asking component, which must not be null and
        // is logged by name, and on return the found one. Logging has to come before the
        // overwrite.
        if (!Call("FindChildrenInRect", code, left, top, right, bottom, *first)) return E_NOTIMPL;
        // A real component holds the asking one in a proxy for the call.
        (*first)->AddRef();
        (*first)->Release();
        *first = Returned();
        *count = static_cast<LONG>(m_owner.listed.size());
        return S_OK;
    }
    HRESULT GetAngle(float* degrees) override {
        if (!Call("GetAngle")) return E_NOTIMPL;
        *degrees = fake::kFloat;
        return S_OK;
    }
    HRESULT GetDisplayAngle(float* degrees) override {
        if (!Call("GetDisplayAngle")) return E_NOTIMPL;
        *degrees = fake::kFloat;
        return S_OK;
    }
    // Adds to what the caller already collected instead of starting afresh. With 2 entries given
    // and 3 fakes listed, the block grows to 5 and the new ones go to places 2, 3 and 4, leaving
    // the first two alone. The list must be a task allocator block or null, and mode goes up by
    // kStep so that its way back shows too.
    HRESULT PrepareDeleteEx(LONG* mode, LONG* count, IUnknown*** list, BSTR* result) override {
        if (!Call("PrepareDeleteEx", *mode, *count)) return E_NOTIMPL;
        const size_t grown = static_cast<size_t>(*count) + m_owner.listed.size();
        *list = static_cast<IUnknown**>(CoTaskMemRealloc(*list, sizeof(IUnknown*) * grown));
        for (FakeComponent* listed : m_owner.listed)
            (*list)[(*count)++] = listed->Identity();
        *mode += fake::kStep;
        *result = Text("DELETE_ME");
        return S_OK;
    }
    HRESULT DetachFromParent() override { return Done(Call("DetachFromParent")); }
    HRESULT DetachWeakLinks() override { return Done(Call("DetachWeakLinks")); }
    HRESULT UpdatePlacement() override { return Done(Call("UpdatePlacement")); }
    HRESULT RestoreConnections() override { return Done(Call("RestoreConnections")); }
    HRESULT GetTerminalLink(IUnknown** partner, LONG* terminal, LONG* kind) override {
        if (!Call("GetTerminalLink")) return E_NOTIMPL;
        *partner = Returned();
        *terminal = fake::kFirstLong;
        *kind = fake::kSecondLong;
        return S_OK;
    }
    HRESULT GetSharedEnd(IUnknown** component, LONG* end) override {
        if (!Call("GetSharedEnd")) return E_NOTIMPL;
        *component = Returned();
        *end = fake::kFirstLong;
        return S_OK;
    }
};

class SerializePart : public Part<ISerialize> {
public:
    explicit SerializePart(FakeComponent& owner) : Part(owner, "ISerialize") {}
    // Four bytes of its own at the file's position.
    HRESULT Serialize(pf::File* file, LONG loading) override {
        if (!Call("Serialize", loading)) return E_NOTIMPL;
        // The file and its position are noted before any byte moves, so a test can check where in
        // the stream the component was asked to begin. A failing fake returns earlier and leaves
        // both as they were.
        m_owner.lastFile = file;
        m_owner.filePosition = file->GetPosition();
        // When loading, the bytes read replace this local array and are then dropped: what counts
        // is that the file moves on by the same four bytes that storing wrote.
        char data[4] = {'F', 'A', 'K', 'E'};
        if (loading)
            file->Read(data, sizeof data);
        else
            file->Write(data, sizeof data);
        return S_OK;
    }
    // Works in two ways, told apart by the file. Without one, it is asked for its objects and
    // gives the listed fakes as a new list; with one, the caller passes a list in, which is logged
    // and noted but not changed.
    HRESULT CollectObjects(pf::File* file, LONG loading, LONG* count, IUnknown*** list) override {
        if (!file) {
            if (!Call("CollectObjects", "none", loading, *count)) return E_NOTIMPL;
            // With nothing listed, the caller's list and count stay untouched, unlike
            // FindComponents, which allocates an empty list.
            if (!m_owner.listed.empty()) *list = FreshList(count);
            return S_OK;
        }
        // Joins the names of the objects handed in: two fakes named A and B give "A,B". An empty
        // list is logged as "-", so that the entry keeps its last field.
        std::string given;
        for (LONG i = 0; i < *count; ++i)
            given += (i ? "," : "") + FakeComponent::NameOf((*list)[i]);
        if (!Call("CollectObjects", "file", loading, *count, given.empty() ? "-" : given.c_str()))
            return E_NOTIMPL;
        m_owner.lastFile = file;
        m_owner.filePosition = file->GetPosition();
        // Notes the address of the list itself, so a test can tell whether its own block arrived
        // or a copy.
        m_owner.lastBlockIn = *list;
        return S_OK;
    }
    HRESULT AttachToParent(LONG reserved1, LONG reserved2, IUnknown* parent) override {
        return Done(Call("AttachToParent", reserved1, reserved2, parent));
    }
    HRESULT SelectMountingTerminal(LONG code, LONG* terminal, IUnknown* other) override {
        if (!Call("SelectMountingTerminal", code, other)) return E_NOTIMPL;
        *terminal = fake::kFirstLong;
        return S_OK;
    }
};

class CalculPart : public Part<ICalcul> {
public:
    explicit CalculPart(FakeComponent& owner) : Part(owner, "ICalcul") {}
    HRESULT GetTerminalNode(LONG kind, LONG terminal, LONG* node) override {
        if (!Call("GetTerminalNode", kind, terminal)) return E_NOTIMPL;
        *node = fake::kFirstLong;
        return S_OK;
    }
    HRESULT GetTerminalValue(LONG quantity, LONG terminal, double* value) override {
        if (!Call("GetTerminalValue", quantity, terminal)) return E_NOTIMPL;
        *value = fake::kDouble;
        return S_OK;
    }
    // The caller's running number is logged as it came and then raised by kStep, as a component
    // taking that many numbers would. In a row of fakes, each one's entry thus shows the number
    // the one before it left.
    HRESULT NumberNodes(LONG domain, LONG* next) override {
        return Step(Call("NumberNodes", domain, *next), next);
    }
    HRESULT ResetNodes(LONG domain, LONG* next) override {
        return Step(Call("ResetNodes", domain, *next), next);
    }
    // Only the residual is written, with resultLength generated values. x, the matrix and the
    // iteration count are left alone, and the matrix appears in the log by its rows.
    HRESULT Evaluate(LONG domain, DOUBLEARRAY* x, KxMatrix* jacobian, DOUBLEARRAY* residual,
                     LONG* iteration) override {
        if (!Call("Evaluate", domain, x, jacobian, residual, *iteration)) return E_NOTIMPL;
        WriteInOut(residual, m_owner.resultLength);
        return S_OK;
    }
    // The flags are added with OR, so bits set by components asked earlier survive. changed is
    // widened to a LONG for the log, to be printed as a number.
    HRESULT Integrate(LONG domain, DOUBLEARRAY* x, double dt, LONG* flags, boolean* changed) override {
        if (!Call("Integrate", domain, x, dt, *flags, LONG{*changed})) return E_NOTIMPL;
        *flags |= fake::kFlagBits;
        *changed = 1;
        return S_OK;
    }
    HRESULT SetModified(LONG domain, LONG flags) override { return Done(Call("SetModified", domain, flags)); }
    HRESULT BeginRebuild(LONG domain) override { return Done(Call("BeginRebuild", domain)); }
    // Here it is the state that moves on by kStep, after its incoming value was logged, so a state
    // passed from component to component can be followed through the log.
    HRESULT PropagateState(LONG domain, LONG* state, LONG terminal, LONG first) override {
        return Step(Call("PropagateState", domain, *state, terminal, first), state);
    }
    HRESULT GetTerminalState(LONG domain, LONG* state, LONG terminal) override {
        if (!Call("GetTerminalState", domain, terminal)) return E_NOTIMPL;
        *state = fake::kFirstLong;
        return S_OK;
    }
    // Halves the step it is given, so the result depends on the input: 0.02 is logged and 0.01
    // comes back, and two fakes asked in turn leave a quarter of the first step.
    HRESULT AdjustTimeStep(LONG domain, DOUBLEARRAY* x, double* dt) override {
        if (!Call("AdjustTimeStep", domain, x, *dt)) return E_NOTIMPL;
        *dt /= 2;
        return S_OK;
    }
    HRESULT UpdateStates(LONG code, LONG* flags, boolean* changed) override {
        if (!Call("UpdateStates", code, *flags, LONG{*changed})) return E_NOTIMPL;
        *flags |= fake::kFlagBits;
        *changed = 1;
        return S_OK;
    }
    HRESULT CheckSolution(LONG domain, DOUBLEARRAY* x, LONG reserved, LONG* restart) override {
        if (!Call("CheckSolution", domain, x, reserved)) return E_NOTIMPL;
        *restart = fake::kFirstLong;
        return S_OK;
    }

private:
    // Adds to the caller's value rather than setting it, which shows whether the incoming value
    // was passed on; a failing fake adds nothing.
    static HRESULT Step(bool proceed, LONG* value) {
        if (!proceed) return E_NOTIMPL;
        *value += fake::kStep;
        return S_OK;
    }
};

class CalculDComPart : public Part<ICalculDCom> {
public:
    explicit CalculDComPart(FakeComponent& owner) : Part(owner, "ICalculDCom") {}
    HRESULT CollectChanges(LONG code, LONG* flags, boolean* changed) override {
        if (!Call("CollectChanges", code, *flags, LONG{*changed})) return E_NOTIMPL;
        *flags |= fake::kFlagBits;
        *changed = 1;
        return S_OK;
    }
    // The caller's record is logged first and then replaced whole. The seven values differ from
    // each other, so a record handed on to SetStepState shows in that entry whether a field was
    // lost or exchanged.
    HRESULT GetStepRequest(DCOMSTEP* step) override {
        if (!Call("GetStepRequest", step)) return E_NOTIMPL;
        *step = DCOMSTEP{0.25, 0.5, 200.0, 60, 1000, 1, 2};
        return S_OK;
    }
    HRESULT SetStepState(DCOMSTEP* step) override { return Done(Call("SetStepState", step)); }
    HRESULT Iterate(LONG* changed) override {
        if (!Call("Iterate")) return E_NOTIMPL;
        *changed = 1;
        return S_OK;
    }
    HRESULT SetModified(LONG domain, LONG flags) override { return Done(Call("SetModified", domain, flags)); }
};

// Has CollectChanges and SetModified in common with CalculDComPart; the interface name at the
// start of an entry tells which of the two was called.
class CalculEMSPart : public Part<ICalculEMS> {
public:
    explicit CalculEMSPart(FakeComponent& owner) : Part(owner, "ICalculEMS") {}
    HRESULT CollectChanges(LONG code, LONG* flags, boolean* changed) override {
        if (!Call("CollectChanges", code, *flags, LONG{*changed})) return E_NOTIMPL;
        *flags |= fake::kFlagBits * 2;
        *changed = 1;
        return S_OK;
    }
    // The four calls that end in Grow log the array as it came and then write it anew from element
    // 0 to resultLength, so the values sent in are found in the log and not in the array.
    HRESULT AppendElements(DOUBLEARRAY* values) override {
        return Grow(Call("AppendElements", values), values);
    }
    HRESULT AppendElementColumn(LONG column, DOUBLEARRAY* values) override {
        return Grow(Call("AppendElementColumn", column, values), values);
    }
    HRESULT SetElementResults(LONG column, DOUBLEARRAY* values) override {
        return Grow(Call("SetElementResults", column, values), values);
    }
    HRESULT AppendElementTypes(DOUBLEARRAY* types) override {
        return Grow(Call("AppendElementTypes", types), types);
    }
    // Logs the row count the matrix has on arrival and adds no rows to it.
    HRESULT AppendNodeRows(KxMatrix* matrix) override { return Done(Call("AppendNodeRows", matrix)); }
    // The four arrays are input only: their contents go into the log in the order a, b, c, d, and
    // none of them is written.
    HRESULT SetResultTable(LONG rows, LONG code, LONG reserved, DOUBLEARRAY* a, DOUBLEARRAY* b,
                           DOUBLEARRAY* c, DOUBLEARRAY* d) override {
        return Done(Call("SetResultTable", rows, code, reserved, a, b, c, d));
    }
    HRESULT GetFirstElementIndex(LONG* index) override {
        if (!Call("GetFirstElementIndex")) return E_NOTIMPL;
        *index = fake::kFirstLong;
        return S_OK;
    }
    HRESULT SetSharedValue(LONG value) override { return Done(Call("SetSharedValue", value)); }
    HRESULT GetEMSFlag(LONG* flag) override {
        if (!Call("GetEMSFlag")) return E_NOTIMPL;
        *flag = 0;
        return S_OK;
    }
    HRESULT SetModified(LONG domain, LONG flags) override { return Done(Call("SetModified", domain, flags)); }

private:
    // Not static, unlike the helpers of the other calculation parts, because the length written
    // comes from the owner.
    HRESULT Grow(bool proceed, DOUBLEARRAY* values) {
        if (!proceed) return E_NOTIMPL;
        WriteInOut(values, m_owner.resultLength);
        return S_OK;
    }
};

class ACNetworkPart : public Part<IACNetwork> {
public:
    explicit ACNetworkPart(FakeComponent& owner) : Part(owner, "IACNetwork") {}
    HRESULT SetACNetwork(LONG network) override { return Done(Call("SetACNetwork", network)); }
};

class PartKindPart : public Part<IPartKind> {
public:
    explicit PartKindPart(FakeComponent& owner) : Part(owner, "IPartKind") {}
    HRESULT GetActivePartKind(LONG* kind) override {
        if (!Call("GetActivePartKind")) return E_NOTIMPL;
        *kind = fake::kFirstLong;
        return S_OK;
    }
};

class PropertiesPart : public Part<IProperties> {
public:
    explicit PropertiesPart(FakeComponent& owner) : Part(owner, "IProperties") {}
    HRESULT ShowProperties(LONG reserved, LONG mode) override {
        return Done(Call("ShowProperties", reserved, mode));
    }
};

// The end number is logged but does not choose the answer: both ends of this wire lead to the
// returned fake, or to null when none is set.
class WirePart : public Part<IWire> {
public:
    explicit WirePart(FakeComponent& owner) : Part(owner, "IWire") {}
    HRESULT GetEndConnection(LONG end, IUnknown** component, LONG* terminal) override {
        if (!Call("GetEndConnection", end)) return E_NOTIMPL;
        *component = Returned();
        *terminal = fake::kFirstLong;
        return S_OK;
    }
    HRESULT GetEndComponent(LONG end, IUnknown** component) override {
        if (!Call("GetEndComponent", end)) return E_NOTIMPL;
        *component = Returned();
        return S_OK;
    }
    HRESULT FindEndComponent(LONG end, IUnknown** component) override {
        if (!Call("FindEndComponent", end)) return E_NOTIMPL;
        *component = Returned();
        return S_OK;
    }
    HRESULT Reserved() override { return Done(Call("Reserved")); }
    HRESULT IsEndLinkedTo(LONG end, IUnknown* component, LONG* linked) override {
        if (!Call("IsEndLinkedTo", end, component)) return E_NOTIMPL;
        *linked = 1;
        return S_OK;
    }
};

class Wire3Part : public Part<IWire3> {
public:
    explicit Wire3Part(FakeComponent& owner) : Part(owner, "IWire3") {}
    HRESULT GetEndTarget(LONG end, IUnknown** component, LONG* terminal) override {
        if (!Call("GetEndTarget", end)) return E_NOTIMPL;
        *component = Returned();
        *terminal = fake::kFirstLong;
        return S_OK;
    }
    // Only answers the action text, a new BSTR for the receiver to free; no drag is begun and
    // nothing is remembered of the end.
    HRESULT BeginEndDrag(LONG end, BSTR* action) override {
        if (!Call("BeginEndDrag", end)) return E_NOTIMPL;
        *action = Text("CREATE_OR_MOVE_WIRE");
        return S_OK;
    }
    HRESULT GetFirstEndComponent(IUnknown** component) override {
        if (!Call("GetFirstEndComponent")) return E_NOTIMPL;
        *component = Returned();
        return S_OK;
    }
};

class HighLightNodePart : public Part<IHighLightNode> {
public:
    explicit HighLightNodePart(FakeComponent& owner) : Part(owner, "IHighLightNode") {}
    HRESULT HighlightNode(LONG node) override { return Done(Call("HighlightNode", node)); }
    HRESULT ClearHighlight() override { return Done(Call("ClearHighlight")); }
    HRESULT HighlightNodeAt(LONGARRAY* path, LONG mode, LONG reserved) override {
        return Done(Call("HighlightNodeAt", path, mode, reserved));
    }
};

// Adds no method to the base, so this part can be looked up, counted and released, but leaves no
// entry in the log.
class ReservedAPart : public Part<IReservedA> {
public:
    explicit ReservedAPart(FakeComponent& owner) : Part(owner, "IReservedA") {}
};

class ReservedBPart : public Part<IReservedB> {
public:
    explicit ReservedBPart(FakeComponent& owner) : Part(owner, "IReservedB") {}
    HRESULT Reserved() override { return Done(Call("Reserved")); }
    HRESULT ReportStackedWire(IUnknown* wire) override { return Done(Call("ReportStackedWire", wire)); }
};

} // namespace

// Holds one part for each interface the fake can play, whether or not the fake answers it. The
// parts live as long as the fake, so an interface pointer stays valid after the last Release and
// its late use can be recorded.
struct FakeComponent::Parts {
    explicit Parts(FakeComponent& owner)
        : component(owner), component2(owner), component3(owner), component4(owner), component5(owner),
          component6(owner), component7(owner), graphic1(owner, 1), graphic2(owner, 2), graphic3(owner, 3),
          mouse1(owner, 1), mouse2(owner, 2), menu(owner), connection(owner), connection2(owner),
          serialize(owner), calcul(owner), dcom(owner), ems(owner), network(owner), partKind(owner),
          properties(owner), wire(owner), wire3(owner), highlight(owner), reservedA(owner), reservedB(owner) {
    }

    // Gives the part for an interface, or null for one that is not in the table. IID_IUnknown is
    // not in it either: QueryInterface answers that with Identity. The pointer is passed on
    // untyped, which relies on each interface beginning with its IUnknown base, as COM interfaces
    // do.
    IUnknown* Find(REFIID iid) {
        const std::pair<IID, IUnknown*> table[] = {
            {IID_IComponent, &component},
            {IID_IComponent2, &component2},
            {IID_IComponent3, &component3},
            {IID_IComponent4, &component4},
            {IID_IComponent5, &component5},
            {IID_IComponent6, &component6},
            {IID_IComponent7, &component7},
            {IID_IGraphicObject, &graphic1},
            {IID_IGraphicObject2, &graphic2},
            {IID_IGraphicObject3, &graphic3},
            {IID_IMouseEvent3D, &mouse1},
            {IID_IMouseEvent3D2, &mouse2},
            {IID_IMenu, &menu},
            {IID_IConnection, &connection},
            {IID_IConnection2, &connection2},
            {IID_ISerialize, &serialize},
            {IID_ICalcul, &calcul},
            {IID_ICalculDCom, &dcom},
            {IID_ICalculEMS, &ems},
            {IID_IACNetwork, &network},
            {IID_IPartKind, &partKind},
            {IID_IProperties, &properties},
            {IID_IWire, &wire},
            {IID_IWire3, &wire3},
            {IID_IHighLightNode, &highlight},
            {IID_IReservedA, &reservedA},
            {IID_IReservedB, &reservedB},
        };
        for (const auto& [id, pointer] : table)
            if (id == iid) return pointer;
        return nullptr;
    }

    ComponentPart component;
    Component2Part component2;
    Component3Part component3;
    Component4Part component4;
    Component5Part component5;
    Component6Part component6;
    Component7Part component7;
    GraphicPart graphic1, graphic2, graphic3;
    MousePart mouse1, mouse2;
    MenuPart menu;
    ConnectionPart connection;
    Connection2Part connection2;
    SerializePart serialize;
    CalculPart calcul;
    CalculDComPart dcom;
    CalculEMSPart ems;
    ACNetworkPart network;
    PartKindPart partKind;
    PropertiesPart properties;
    WirePart wire;
    Wire3Part wire3;
    HighLightNodePart highlight;
    ReservedAPart reservedA;
    ReservedBPart reservedB;
};

// Of the graphic and mouse interfaces only the newest generation is listed, so a fake with this
// set refuses a caller that asks for an older one with E_NOINTERFACE.
const std::vector<IID> FakeComponent::kModule = {
    IID_IComponent,  IID_IComponent2,  IID_IComponent3,     IID_IComponent4,    IID_IComponent5,
    IID_IComponent6, IID_IComponent7,  IID_IGraphicObject3, IID_IMouseEvent3D2, IID_IMenu,
    IID_IConnection, IID_IConnection2, IID_ISerialize,      IID_ICalcul,
};

// Names the same interfaces as the table in Parts::Find. One listed here without an entry there
// would be answered with S_OK and a null pointer, so both have to be extended together.
const std::vector<IID> FakeComponent::kEverything = {
    IID_IComponent,    IID_IComponent2,    IID_IComponent3,    IID_IComponent4,     IID_IComponent5,
    IID_IComponent6,   IID_IComponent7,    IID_IGraphicObject, IID_IGraphicObject2, IID_IGraphicObject3,
    IID_IMouseEvent3D, IID_IMouseEvent3D2, IID_IMenu,          IID_IConnection,     IID_IConnection2,
    IID_ISerialize,    IID_ICalcul,        IID_ICalculDCom,    IID_ICalculEMS,      IID_IACNetwork,
    IID_IPartKind,     IID_IProperties,    IID_IWire,          IID_IWire3,          IID_IHighLightNode,
    IID_IReservedA,    IID_IReservedB,
};

FakeComponent::FakeComponent(std::string name, std::vector<IID> answered)
    : m_name(std::move(name)), m_answered(std::move(answered)), m_parts(std::make_unique<Parts>(*this)) {
    // Done in the body because Identity needs the parts, which the initializers have just made.
    Registry()[Identity()] = this;
}

FakeComponent::~FakeComponent() {
    // Runs while the parts still exist, as Identity needs them. From here on the old pointer is
    // logged as "unknown", and a later fake at the same address can register afresh.
    Registry().erase(Identity());
}

// The address of the IComponent part serves as the fake's IUnknown for its whole life. It is the
// key in the registry, the pointer in lists, and the answer to IID_IUnknown.
IUnknown* FakeComponent::Identity() {
    return &m_parts->component;
}

// Gives the part without adding a reference and without asking whether the fake answers the
// interface, unlike QueryInterface.
IUnknown* FakeComponent::Pointer(REFIID iid) {
    return m_parts->Find(iid);
}

// Joins the entries since the last call with "; " and empties the log, so a test can check step by
// step: two calls give "IMenu::GetMenu 1; IMenu::GetCommandBase", and asking again at once gives
// an empty string.
std::string FakeComponent::TakeLog() {
    std::string joined;
    for (const std::string& entry : m_log)
        joined += (joined.empty() ? "" : "; ") + entry;
    m_log.clear();
    return joined;
}

HRESULT FakeComponent::QueryInterface(REFIID iid, void** object) {
    *object = nullptr;
    // A use after the final release is noted before the interface is looked at, so even a refused
    // question counts. Queries are neither logged nor affected by failing.
    if (m_finalReleased) m_usedAfterFinalRelease = true;
    // IUnknown is answered whatever the list holds, so a fake made with an empty list still has an
    // identity.
    const bool answered =
        iid == IID_IUnknown || std::find(m_answered.begin(), m_answered.end(), iid) != m_answered.end();
    if (!answered) return E_NOINTERFACE;
    *object = iid == IID_IUnknown ? Identity() : Pointer(iid);
    // The reference belongs to the caller, who has to release it; a refused question adds none.
    AddRef();
    return S_OK;
}

ULONG FakeComponent::AddRef() {
    if (m_finalReleased) m_usedAfterFinalRelease = true;
    // Still counts up after the final release, but the mark stays, and Release then no longer
    // counts down.
    return ++m_references;
}

ULONG FakeComponent::Release() {
    // Catches a release too many, also on a fake that has no reference at all, and keeps the
    // unsigned count from wrapping below 0.
    if (m_finalReleased || m_references == 0) {
        m_usedAfterFinalRelease = true;
        return 0;
    }
    // With one reference left, the count goes to 0 and the mark is set, but the fake is not
    // deleted. One Release more returns 0 again and sets m_usedAfterFinalRelease for the test to
    // find.
    if (--m_references == 0) m_finalReleased = true;
    return m_references;
}

// Besides keeping the entry, catches a call through an interface pointer that was held beyond the
// final release.
void FakeComponent::Log(std::string entry) {
    if (m_finalReleased) m_usedAfterFinalRelease = true;
    m_log.push_back(std::move(entry));
}

// Looks the address up without following it, so a pointer to a component that is gone does no
// harm. Only the identity pointer is known to the registry: the pointer of another interface of
// the same fake is logged as "unknown".
std::string FakeComponent::NameOf(IUnknown* component) {
    if (!component) return "null";
    auto found = Registry().find(component);
    return found == Registry().end() ? "unknown" : found->second->Name();
}
