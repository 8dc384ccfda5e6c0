/*
 * Passes calls on the component interfaces to m_equipment, turning raw pointers, counted records,
 * BSTRs and interface pointers into the framework's own types and back. A typical method first
 * clears its outputs, which also refuses null pointers, then converts its inputs, calls the
 * equipment and writes the answer last. Values that travel both ways, such as flags and node
 * counters, are checked but not cleared. Failures leave as exceptions: pf::InvalidArgException for
 * a bad argument, a thrown KxException pointer when memory runs out. The helpers at the top hold
 * the shared rules on checking and memory.
 */
#include "framework/module/KxCOMReceiver.h"

#include "framework/core/KxException.h"
#include "framework/core/KxStoredNumber.h"
#include "framework/equipment/KxEquipment.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/taskmem.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <type_traits>

namespace {

// Returns the pointer it was given, so the check can stand inside an expression, as in
// *Required(out), and comes before the pointer is used.
template <class T> T* Required(T* pointer) {
    if (!pointer) throw pf::InvalidArgException();
    return pointer;
}

// Checks that an out-value is there and gives it its empty value.
template <class T> void Clear(T* out) {
    *Required(out) = T{};
}

// The pointer carries no length, so the caller must provide room for 16 elements. It serves double
// and float matrices alike.
void ClearMatrix(auto* matrix) {
    std::fill_n(Required(matrix), 16, 0);
}

// The length comes from SysStringLen and not from a terminator, so embedded zero characters
// survive. A null BSTR is the COM convention for an empty string and gives an empty text; only a
// null pointer to the BSTR is refused.
std::string TextOf(BSTR* text) {
    Required(text);
    return *text ? std::string(*text, SysStringLen(*text)) : std::string();
}

// Allocates a new BSTR, which the caller frees with SysFreeString. It is stored only once the
// allocation has worked and an old value is not freed, so callers run Clear first. An empty text
// gives an allocated BSTR of length zero, not null.
void PutText(BSTR* out, const std::string& text) {
    // SysAllocStringLen takes its length as a UINT; a larger size would be cut short by the cast.
    if (text.size() > std::numeric_limits<UINT>::max()) throw pf::InvalidArgException();
    BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!copy) throw new KxException(KxException::outOfMemory);
    *out = copy;
}

// A null data pointer is allowed only with a count of zero: {0, null} is an empty record, while
// {3, null} and any negative count are refused. The conversions below rely on this check having
// run.
template <class Record> void CheckRecord(const Record* record) {
    Required(record);
    if (record->count < 0 || (record->count > 0 && !record->data)) throw pf::InvalidArgException();
}

KxUIntArray PathOf(const LONGARRAY* path) {
    CheckRecord(path);
    return KxUIntArray(*path);
}

KxVector VectorOf(const DOUBLEARRAY* values) {
    CheckRecord(values);
    return KxVector(*values);
}

// The caller's values, read where they are for the length of the call.
KxValues LentValues(const DOUBLEARRAY* values) {
    CheckRecord(values);
    // An empty record may have a null data pointer, so it becomes an empty KxValues and the
    // pointer is not looked at.
    return values->count > 0 ? KxValues(values->data, static_cast<size_t>(values->count)) : KxValues();
}

// The caller keeps its block: it only grows, and only when the result is longer.
template <class Record, class Array> void WriteBack(Record* record, const Array& values) {
    using Element = std::remove_pointer_t<decltype(record->data)>;
    // The record counts in a LONG, so a longer result could not be described. It is refused before
    // the record is touched.
    if (values.size() > static_cast<size_t>(std::numeric_limits<LONG>::max()))
        throw pf::InvalidArgException();
    const LONG count = static_cast<LONG>(values.size());
    // The count is the only size the record has, so it stands for the block's capacity: 5 values
    // for a record of 3 reallocate, while 2 values reuse the block and merely lower the count.
    if (count > record->count) {
        // The block must be null or come from the COM task allocator. Reallocation may move it, so
        // a caller must read record->data again after the call; on failure the old block stays
        // valid and the record is unchanged.
        void* grown = CoTaskMemRealloc(record->data, values.size() * sizeof(Element));
        if (!grown) throw new KxException(KxException::outOfMemory);
        record->data = static_cast<Element*>(grown);
    }
    std::transform(values.begin(), values.end(), record->data,
                   [](auto value) { return static_cast<Element>(value); });
    // Stored last, once the block is large enough and filled, so the count does not promise
    // elements that are not there.
    record->count = count;
}

KxPoint3D PointOf(const POINT3D* point) {
    return KxPoint3D(*Required(point));
}

// A component passed in, held for the call only.
KxCOMObject ProxyOf(IUnknown* component) {
    return KxCOMObject(component);
}

// A task-memory array of the components' identity pointers, allocated even for none.
IUnknown** IdentityArray(const std::vector<KxCOMObject>& components) {
    // The caller frees the array with CoTaskMemFree. A request for zero bytes still returns a
    // valid pointer, so null means failure even for an empty list.
    auto** array = static_cast<IUnknown**>(CoTaskMemAlloc(components.size() * sizeof(IUnknown*)));
    if (!array) throw new KxException(KxException::outOfMemory);
    std::transform(components.begin(), components.end(), array,
                   [](const KxCOMObject& component) { return component.GetUnknown(); });
    return array;
}

// The display format (blue, green, red, unused) as 0xAARRGGBB pixels; null for an empty bitmap.
KxComBitmap* ToComBitmap(const KxBitmap& bitmap) {
    if (bitmap.IsEmpty()) return nullptr;
    const int bytesPerPixel = bitmap.GetBitsPixel() / 8;
    const int width = bitmap.GetWidth();
    const int height = bitmap.GetHeight();
    // Only 24 and 32 bits per pixel are accepted, and the stride and the buffer must be large
    // enough for the stated size, which keeps the loops below inside the data. A row of 100 pixels
    // at 24 bits needs a stride of at least 300; more is taken as padding. The products are formed
    // in wide types so that large sizes do not overflow.
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || width <= 0 || height <= 0 ||
        static_cast<int64_t>(bitmap.GetWidthBytes()) < static_cast<int64_t>(width) * bytesPerPixel ||
        bitmap.GetBits().size() < static_cast<size_t>(bitmap.GetWidthBytes()) * static_cast<size_t>(height))
        throw pf::InvalidArgException();
    auto* converted = new KxComBitmap{width, height, {}};
    converted->pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Rows are found by their stride, as they may be padded: 2 pixels of 3 bytes with a stride
        // of 8 put row 1 at byte 8, not 6.
        const BYTE* row = bitmap.GetBits().data() + static_cast<size_t>(y) * bitmap.GetWidthBytes();
        for (int x = 0; x < width; ++x) {
            const BYTE* pixel = row + static_cast<size_t>(x) * bytesPerPixel;
            // Alpha is set to full and a fourth source byte is ignored. The bytes 30, 20, 10
            // become 0xFF0A141E.
            converted->pixels.push_back(0xFF000000u | uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 |
                                        pixel[0]);
        }
    }
    return converted;
}

RECT4 ToRect4(const RECT& rect) {
    return RECT4{rect.left, rect.top, rect.right, rect.bottom};
}

BYTE ToBoolean(bool value) {
    return value ? 1 : 0;
}

// An archive on the caller's open file, flushed so that the file stands right after the data used.
template <class Body> void WithArchive(pf::File* file, LONG loading, Body&& body) {
    // A nonzero loading reads from the file and zero writes to it. The file stays the caller's;
    // the archive lives only as long as this call.
    pf::Archive archive(*Required(file), loading ? pf::Archive::load : pf::Archive::store);
    body(archive);
    // Not reached when the body throws, so the file's position can be relied on only after
    // success.
    archive.Flush();
}

} // namespace

// IComponent

void KxCOMReceiver::SetActivePart(LONG part) {
    // Parts and children share one numbering, with the children after the parts: 3 parts and 2
    // children allow 0 to 5.
    if (part < 0 || part > m_equipment->GetPartCount() + m_equipment->GetChildCount())
        throw pf::InvalidArgException();
    m_equipment->SetActivePart(part);
}

void KxCOMReceiver::SetLanguage(LONG language) {
    m_equipment->SetLanguage(language);
}

void KxCOMReceiver::SetUnits(LONG units) {
    m_equipment->SetUnits(units);
}

void KxCOMReceiver::ShowHelp() {
    m_equipment->ShowHelp();
}

void KxCOMReceiver::GetToolTipText(LONGARRAY* path, BSTR* text) {
    // Cleared before the path is looked at, so that an exception from PathOf or the equipment
    // leaves the caller a null BSTR and not a stray pointer. The other methods with outputs follow
    // the same order.
    Clear(text);
    std::string result;
    m_equipment->GetToolTipText(PathOf(path), result);
    PutText(text, result);
}

// An equipment without a picture gives null, which is not an error. Otherwise the caller receives
// a newly allocated bitmap, and nothing here keeps a pointer to it.
void KxCOMReceiver::GetBitmap(KxComBitmap** bitmap) {
    Clear(bitmap);
    KxBitmap picture;
    m_equipment->GetBitmap(picture);
    *bitmap = ToComBitmap(picture);
}

void KxCOMReceiver::GetComponentName(BSTR* name) {
    Clear(name);
    PutText(name, m_equipment->GetComponentName());
}

void KxCOMReceiver::GetCloseUpView(POINT3D* eye, POINT3D* target, LONG* param1, LONG* param2) {
    Clear(eye);
    Clear(target);
    Clear(param1);
    Clear(param2);
    KxPoint3D eyePoint;
    KxPoint3D targetPoint;
    // The two numbers are written straight into the caller's variables, while the points go
    // through locals because the interface has its own point record, filled by ToComPoint
    // afterwards.
    m_equipment->GetCloseUpView(eyePoint, targetPoint, *param1, *param2);
    eyePoint.ToComPoint(eye);
    targetPoint.ToComPoint(target);
}

void KxCOMReceiver::SetProperty(LONG id, LONG value) {
    m_equipment->SetProperty(id, value);
}

// IComponent2

void KxCOMReceiver::SetCloseUpViews(LONG count, LONG* kinds, KxCloseParam* views) {
    // kinds and views are parallel arrays of count entries each. They may be null only when count
    // is zero.
    if (count < 0 || (count > 0 && (!kinds || !views))) throw pf::InvalidArgException();
    m_equipment->SetCloseUpViews(count, kinds, views);
}

void KxCOMReceiver::GetCloseUpViewByKind(LONG kind, POINT3D* eye, POINT3D* target, double* distance,
                                         LONG* param1, LONG* param2, LONG* found) {
    Clear(eye);
    Clear(target);
    Clear(distance);
    Clear(param1);
    Clear(param2);
    Clear(found);
    KxPoint3D eyePoint;
    KxPoint3D targetPoint;
    *found = m_equipment->GetCloseUpViewByKind(kind, eyePoint, targetPoint, *distance, *param1, *param2);
    // The points are written back whatever the equipment answered, so the caller has to look at
    // found before using them.
    eyePoint.ToComPoint(eye);
    targetPoint.ToComPoint(target);
}

void KxCOMReceiver::SetName(BSTR* name) {
    m_equipment->SetName(TextOf(name));
}

void KxCOMReceiver::GetLabel(BSTR* label) {
    Clear(label);
    std::string text;
    m_equipment->GetLabel(text);
    PutText(label, text);
}

void KxCOMReceiver::GetLabelPrefix(BSTR* prefix) {
    Clear(prefix);
    PutText(prefix, m_equipment->GetLabelPrefix());
}

void KxCOMReceiver::GetCursorKind(LONGARRAY* path, LONG* kind) {
    Clear(kind);
    KxUIntArray parts = PathOf(path);
    *kind = m_equipment->GetCursorKind(parts);
}

void KxCOMReceiver::SaveState(LONG kind, BYTE** block) {
    Clear(block);
    *block = m_equipment->SaveState(kind);
}

void KxCOMReceiver::RestoreState(LONG kind, BYTE* block) {
    m_equipment->RestoreState(kind, block);
}

void KxCOMReceiver::MoveLastChildTo(IUnknown* child, LONG index) {
    KxCOMObject proxy = ProxyOf(child);
    m_equipment->MoveLastChildTo(proxy, index);
}

// The path travels both ways: the caller's parts go in and the equipment's result replaces them.
// The record must therefore be valid on entry, {0, null} at the least, and its data pointer may
// have changed on return.
void KxCOMReceiver::GetChildPath(IUnknown* child, LONGARRAY* path) {
    KxUIntArray parts = PathOf(path);
    KxCOMObject proxy = ProxyOf(child);
    m_equipment->GetChildPath(proxy, parts);
    WriteBack(path, parts);
}

void KxCOMReceiver::GetChild(LONG index, IUnknown** child) {
    Clear(child);
    KxCOMObject proxy;
    m_equipment->GetChild(index, proxy);
    *child = proxy.GetUnknown();
}

void KxCOMReceiver::SetDocumentIndex(LONG index) {
    m_equipment->SetDocumentIndex(index);
}

void KxCOMReceiver::GetParent(IUnknown** parent) {
    Clear(parent);
    *parent = m_equipment->GetParent().GetUnknown();
}

void KxCOMReceiver::IsAnchored(LONG kind, LONG terminal, LONG* anchored) {
    Clear(anchored);
    *anchored = m_equipment->IsAnchored(kind, terminal) ? 1 : 0;
}

// IComponent3 to IComponent7

void KxCOMReceiver::GetTerminalName(LONG terminal, BSTR* name) {
    Clear(name);
    std::string text;
    m_equipment->GetTerminalName(terminal, text);
    PutText(name, text);
}

void KxCOMReceiver::AllowsMultiple(LONG* allowed) {
    Clear(allowed);
    // A reference to int cannot bind to a LONG even where both have the same size, so the answer
    // passes through a local.
    int answer = 0;
    m_equipment->AllowsMultiple(answer);
    *allowed = answer;
}

void KxCOMReceiver::ContainsComponent(std::string name, LONG* found) {
    Clear(found);
    int answer = 0;
    m_equipment->ContainsComponent(name, answer);
    *found = answer;
}

void KxCOMReceiver::GetDescription(BSTR* text) {
    Clear(text);
    std::string description;
    m_equipment->GetDescription(description);
    PutText(text, description);
}

void KxCOMReceiver::Initialize() {
    m_equipment->Initialize();
}

void KxCOMReceiver::Reserved() {
    m_equipment->ComponentReserved();
}

// The caller receives an array to free even when nothing matches; the count is then 0 but the list
// is not null.
void KxCOMReceiver::FindComponents(BSTR* name, LONG* count, IUnknown*** list) {
    Clear(count);
    Clear(list);
    std::vector<KxCOMObject> found;
    m_equipment->FindComponents(TextOf(name), found);
    *list = IdentityArray(found);
    *count = static_cast<LONG>(found.size());
}

void KxCOMReceiver::QueryState(LONG* state) {
    Clear(state);
    *state = m_equipment->QueryState();
}

void KxCOMReceiver::SetMoving(LONG moving) {
    m_equipment->SetMoving(moving != 0);
}

void KxCOMReceiver::SelectPath(LONGARRAY* path) {
    KxUIntArray parts = PathOf(path);
    m_equipment->SelectPath(parts);
}

void KxCOMReceiver::GetChildIndex(IUnknown* child, LONG* index) {
    Clear(index);
    KxCOMObject proxy = ProxyOf(child);
    *index = m_equipment->GetChildIndex(proxy);
}

void KxCOMReceiver::GetPartCount(LONG* count) {
    Clear(count);
    *count = m_equipment->GetPartCount();
}

void KxCOMReceiver::SelectComponent(IUnknown* component) {
    KxCOMObject proxy = ProxyOf(component);
    m_equipment->SelectComponent(proxy);
}

// The values are written back after the call, so what the equipment changes or adds in its vector
// reaches the caller, whose block may have moved by then.
void KxCOMReceiver::SetChannelValues(LONG channel, DOUBLEARRAY* values) {
    KxVector vector = VectorOf(values);
    m_equipment->SetChannelValues(channel, vector);
    WriteBack(values, vector);
}

void KxCOMReceiver::ApplyDefaultProperties(LONGARRAY* path, LONG reserved) {
    KxUIntArray parts = PathOf(path);
    m_equipment->ApplyDefaultProperties(parts, reserved);
}

void KxCOMReceiver::HasDefaultProperties(boolean* has) {
    Clear(has);
    bool answer = false;
    m_equipment->HasDefaultProperties(answer);
    *has = ToBoolean(answer);
}

void KxCOMReceiver::HasDefaultPropertiesAt(LONGARRAY* path, boolean* has) {
    Clear(has);
    KxUIntArray parts = PathOf(path);
    bool answer = false;
    m_equipment->HasDefaultPropertiesAt(parts, answer);
    *has = ToBoolean(answer);
}

void KxCOMReceiver::EditDefaultProperties() {
    m_equipment->EditDefaultProperties();
}

// IGraphicObject, IGraphicObject2, IGraphicObject3

void KxCOMReceiver::GetPosition(POINT3D* position) {
    Clear(position);
    m_equipment->GetPosition().ToComPoint(position);
}

void KxCOMReceiver::GetWorldPosition(POINT3D* position) {
    Clear(position);
    m_equipment->GetWorldPosition().ToComPoint(position);
}

void KxCOMReceiver::SetPosition(POINT3D* position) {
    m_equipment->SetPosition(PointOf(position));
}

void KxCOMReceiver::SetDirection(POINT3D* direction) {
    m_equipment->SetDirection(PointOf(direction));
}

void KxCOMReceiver::GetDirection(POINT3D* direction) {
    Clear(direction);
    m_equipment->GetDirection().ToComPoint(direction);
}

void KxCOMReceiver::GetWorldDirection(POINT3D* direction) {
    Clear(direction);
    m_equipment->GetWorldDirection().ToComPoint(direction);
}

void KxCOMReceiver::Draw(LONG mode) {
    m_equipment->Draw(mode);
}

void KxCOMReceiver::Rotate(float degrees) {
    m_equipment->Rotate(degrees);
}

void KxCOMReceiver::SetRotationOffset(double degrees) {
    m_equipment->SetRotationOffset(degrees);
}

void KxCOMReceiver::CanRotate(boolean* can) {
    Clear(can);
    *can = ToBoolean(m_equipment->CanRotate() != 0);
}

void KxCOMReceiver::GetTransform(double* matrix) {
    ClearMatrix(matrix);
    // The equipment fills a local array, so if it throws, the caller's matrix is still all zeros
    // and not half written.
    double transform[16] = {};
    m_equipment->GetTransform(transform);
    std::copy_n(transform, 16, matrix);
}

// Only checks its arguments: a null pointer or a malformed path is refused as in the other
// methods, and the equipment is not called.
void KxCOMReceiver::ReservedPoint(LONGARRAY* path, POINT3D* point) {
    PathOf(path);
    PointOf(point);
}

void KxCOMReceiver::ReservedPath(LONGARRAY* path) {
    PathOf(path);
}

void KxCOMReceiver::GetOrientation(float* matrix) {
    ClearMatrix(matrix);
    KxGraphicObject::Matrix orientation = {};
    m_equipment->GetOrientation(orientation);
    std::copy_n(orientation, 16, matrix);
}

void KxCOMReceiver::SetDrawFlags(LONG flags) {
    m_equipment->SetDrawFlags(flags);
}

void KxCOMReceiver::Select(LONG mode) {
    // The same as SelectEx with group 0.
    m_equipment->Select(mode, 0);
}

void KxCOMReceiver::DrawChildren(LONG mode) {
    m_equipment->DrawChildren(mode);
}

void KxCOMReceiver::SelectEx(LONG mode, LONG group) {
    m_equipment->Select(mode, group);
}

void KxCOMReceiver::SetGroupSelected(LONG group) {
    m_equipment->SetGroupSelected(group);
}

// IMouseEvent3D, IMouseEvent3D2

void KxCOMReceiver::OnButtonDown(LONG flags, POINT* screen, POINT3D* hit, LONGARRAY* path, BSTR* action,
                                 LONG extra) {
    Clear(action);
    const POINT point = *Required(screen);
    KxUIntArray parts = PathOf(path);
    std::string word;
    // The arguments are evaluated before the call, so a null hit throws before the equipment has
    // seen the click.
    m_equipment->OnButtonDown(flags, point, PointOf(hit), parts, word, extra);
    PutText(action, word);
}

void KxCOMReceiver::OnButtonUp(LONG flags, POINT3D* hit, BSTR* action) {
    Clear(action);
    std::string word;
    m_equipment->OnButtonUp(flags, PointOf(hit), word);
    PutText(action, word);
}

void KxCOMReceiver::OnMouseMove(LONG flags, POINT* screen, POINT3D* hit) {
    const POINT point = *Required(screen);
    m_equipment->OnMouseMove(flags, point, PointOf(hit));
}

void KxCOMReceiver::OnMoveEnd() {
    m_equipment->OnMoveEnd();
}

void KxCOMReceiver::OnRightButtonDown(LONG flags, POINT3D* hit, LONGARRAY* path, BSTR* action) {
    Clear(action);
    KxUIntArray parts = PathOf(path);
    std::string word;
    m_equipment->OnRightButtonDown(flags, PointOf(hit), parts, word);
    PutText(action, word);
}

void KxCOMReceiver::OnButtonDblClk(LONG flags, POINT3D* hit) {
    m_equipment->OnButtonDblClk(flags, PointOf(hit));
}

// IMenu

void KxCOMReceiver::OnCommand(LONG command, BSTR* result) {
    Clear(result);
    std::string word;
    m_equipment->OnCommand(command, word);
    PutText(result, word);
}

void KxCOMReceiver::GetMenu(LONG kind, pf::Menu** menu) {
    Clear(menu);
    // Owns the menu until release passes it to the caller, who must then delete it. If the
    // equipment throws, the menu is freed here; if it loads none, the caller gets null.
    std::unique_ptr<pf::Menu> loaded;
    m_equipment->GetMenu(kind, loaded);
    *menu = loaded.release();
}

void KxCOMReceiver::GetCommandBase(LONG* base) {
    Clear(base);
    m_equipment->GetCommandBase(*base);
}

// IConnection

void KxCOMReceiver::Notify(LONG code, IUnknown* other) {
    // A notification without a component is dropped silently and does not count as a bad argument.
    if (!other) return;
    KxCOMObject proxy = ProxyOf(other);
    m_equipment->Notify(code, proxy);
}

void KxCOMReceiver::GetActivePart(LONG* part) {
    Clear(part);
    *part = m_equipment->GetActivePart();
}

// Unlike Notify, this passes a null partner on in a proxy and leaves its meaning to the equipment.
void KxCOMReceiver::SetTerminalLink(IUnknown* partner, LONG partnerTerminal) {
    KxCOMObject proxy = ProxyOf(partner);
    m_equipment->SetTerminalLink(proxy, partnerTerminal);
}

void KxCOMReceiver::AttachTo(IUnknown* target, POINT3D* hit, LONGARRAY* path, BSTR* result) {
    Clear(result);
    // Returns with a null result before the path and the hit are checked, so without a target
    // those may be null as well.
    if (!target) return;
    KxUIntArray parts = PathOf(path);
    KxCOMObject proxy = ProxyOf(target);
    std::string word;
    m_equipment->AttachTo(proxy, PointOf(hit), parts, word);
    PutText(result, word);
}

void KxCOMReceiver::RemoveLink(LONG kind, IUnknown* other) {
    KxCOMObject proxy = ProxyOf(other);
    m_equipment->RemoveLink(kind, proxy);
}

void KxCOMReceiver::PrepareDelete(BSTR* result) {
    Clear(result);
    std::string word;
    m_equipment->PrepareDelete(word);
    PutText(result, word);
}

void KxCOMReceiver::GetActiveComponent(IUnknown** component) {
    Clear(component);
    KxCOMObject proxy;
    m_equipment->GetActiveComponent(proxy);
    *component = proxy.GetUnknown();
}

void KxCOMReceiver::GetActiveTerminalType(LONG* type) {
    Clear(type);
    *type = m_equipment->GetActiveTerminalType();
}

void KxCOMReceiver::CanConnect(IUnknown* other, LONGARRAY* path, LONG* result) {
    Clear(result);
    KxUIntArray parts = PathOf(path);
    KxCOMObject proxy = ProxyOf(other);
    *result = m_equipment->CanConnect(proxy, parts);
}

void KxCOMReceiver::AcceptsTerminalType(LONG type, LONG* accepted) {
    Clear(accepted);
    *accepted = m_equipment->AcceptsTerminalType(type);
}

void KxCOMReceiver::DisconnectTerminal(LONG terminal) {
    m_equipment->DisconnectTerminal(terminal);
}

void KxCOMReceiver::DisconnectAll() {
    m_equipment->DisconnectAll();
}

void KxCOMReceiver::GetTerminalWorldPosition(LONG terminal, POINT3D* position) {
    Clear(position);
    // This local overwrites the cleared output in any case, so an equipment that does not set the
    // point hands back the default KxPoint3D and not the zeros from Clear.
    KxPoint3D point;
    m_equipment->GetTerminalWorldPosition(terminal, point);
    point.ToComPoint(position);
}

void KxCOMReceiver::GetTerminalWorldDirection(LONG terminal, POINT3D* direction) {
    Clear(direction);
    KxPoint3D point;
    m_equipment->GetTerminalWorldDirection(terminal, point);
    point.ToComPoint(direction);
}

void KxCOMReceiver::GetTerminalPosition(LONG terminal, POINT3D* position) {
    Clear(position);
    KxPoint3D point;
    m_equipment->GetTerminalPosition(terminal, point);
    point.ToComPoint(position);
}

void KxCOMReceiver::GetTerminalDirection(LONG terminal, POINT3D* direction) {
    Clear(direction);
    KxPoint3D point;
    m_equipment->GetTerminalDirection(terminal, point);
    point.ToComPoint(direction);
}

// IConnection2

void KxCOMReceiver::SnapToTerminal(IUnknown* target, LONGARRAY* path, POINT3D* hit, LONG* snapped) {
    Clear(snapped);
    KxUIntArray parts = PathOf(path);
    KxCOMObject proxy = ProxyOf(target);
    *snapped = m_equipment->SnapToTerminal(proxy, parts, PointOf(hit));
}

void KxCOMReceiver::GetFootprint(RECT4* rect) {
    Clear(rect);
    RECT footprint{};
    m_equipment->GetFootprint(footprint);
    *rect = ToRect4(footprint);
}

void KxCOMReceiver::GetBoundingRect(LONG code, RECT4* rect, LONG) {
    Clear(rect);
    RECT bounds{};
    m_equipment->GetBoundingRect(code, bounds);
    *rect = ToRect4(bounds);
}

void KxCOMReceiver::FindChildrenInRect(LONG code, LONG left, LONG top, LONG right, LONG bottom, LONG* count,
                                       IUnknown** first) {
    Clear(count);
    std::vector<KxCOMObject> list;
    // The pointer goes in as well as out: a component given on entry starts the list, and null
    // starts it empty. On return it is the first entry of the resulting list, or null if there is
    // none. The count covers the whole list, so a count of 3 still comes with one component.
    if (*Required(first)) list.push_back(ProxyOf(*first));
    m_equipment->FindChildrenInRect(code, RECT{left, top, right, bottom}, list);
    *count = static_cast<LONG>(list.size());
    *first = list.empty() ? nullptr : list.front().GetUnknown();
}

// The names cross over here: this method answers with the equipment's GetRotation, while
// GetDisplayAngle answers with the equipment's GetAngle. Matching them up by name would change
// what callers receive.
void KxCOMReceiver::GetAngle(float* degrees) {
    Clear(degrees);
    *degrees = static_cast<float>(m_equipment->GetRotation());
}

void KxCOMReceiver::GetDisplayAngle(float* degrees) {
    Clear(degrees);
    *degrees = static_cast<float>(m_equipment->GetAngle());
}

// The operation may grow the caller's array, so the array and its count go back to the caller
// whatever the operation ends with.
void KxCOMReceiver::PrepareDeleteEx(LONG* mode, LONG* count, IUnknown*** list, BSTR* result) {
    Clear(result);
    Required(mode);
    // Both travel in and out, so they are checked but not cleared. A null list is accepted only
    // with a count of zero.
    if (*Required(count) < 0 || (*count > 0 && !*Required(list))) throw pf::InvalidArgException();
    KxListDelete deleted;
    // The list works on the caller's own array, not on a copy, so growing it can make the caller's
    // old pointer invalid.
    deleted.SetData(*list);
    deleted.SetCount(*count);
    // A destructor does the writing back, so it also happens when the equipment or PutText throws;
    // otherwise the caller could be left with the address of a block that has moved. The guard is
    // declared after deleted and so is destroyed before it, while the list can still be read.
    struct WriteBackList {
        KxListDelete& deleted;
        LONG* count;
        IUnknown*** list;
        ~WriteBackList() {
            *count = deleted.GetCount();
            *list = deleted.GetData();
        }
    } writeBack{deleted, count, list};
    std::string word;
    m_equipment->PrepareDeleteEx(*mode, deleted, word);
    PutText(result, word);
}

void KxCOMReceiver::DetachFromParent() {
    m_equipment->DetachFromParent();
}

void KxCOMReceiver::DetachWeakLinks() {
    m_equipment->DetachWeakLinks();
}

void KxCOMReceiver::UpdatePlacement() {
    m_equipment->UpdatePlacement();
}

void KxCOMReceiver::RestoreConnections() {
    m_equipment->RestoreConnections();
}

void KxCOMReceiver::GetTerminalLink(IUnknown** partner, LONG* partnerTerminal, LONG* kind) {
    Clear(partner);
    Clear(partnerTerminal);
    Clear(kind);
    KxCOMObject proxy;
    m_equipment->GetTerminalLink(proxy, *partnerTerminal, *kind);
    *partner = proxy.GetUnknown();
}

void KxCOMReceiver::GetSharedEnd(IUnknown** component, LONG* end) {
    Clear(component);
    Clear(end);
    KxCOMObject proxy;
    m_equipment->GetSharedEnd(proxy, *end);
    *component = proxy.GetUnknown();
}

// ISerialize

// A value that is no number is never stored: the save stops with a message naming the equipment.
void KxCOMReceiver::Serialize(pf::File* file, LONG loading) {
    try {
        WithArchive(file, loading, [&](pf::Archive& archive) { m_equipment->Serialize(archive); });
    } catch (const KxNotANumber&) {
        // Set before rethrowing, so that the message can name this equipment while the exception
        // goes on unchanged. Other exceptions pass through without this description.
        pf::SetErrorDescription("Component \"" + m_equipment->GetTypeName() +
                                "\" holds a value that is not a number and cannot be saved");
        throw;
    }
}

void KxCOMReceiver::CollectObjects(pf::File* file, LONG loading, LONG* count, IUnknown*** list) {
    Required(count);
    Required(list);
    std::vector<KxCOMObject> components;
    // The file decides the direction. Without one, the equipment's components are gathered and
    // handed out in a new array; with one, the caller's list goes in and count and list are left
    // as they were.
    if (!file) {
        m_equipment->CollectObjects(nullptr, components);
        // Count and list are not written when there is nothing to report, and they were not
        // cleared either, so the caller must preset them to recognise this case.
        if (components.empty()) return;
        *list = IdentityArray(components);
        *count = static_cast<LONG>(components.size());
        return;
    }
    // Only this branch reads the caller's list, so its contents are checked here; without a file
    // the incoming values do not matter.
    if (*count < 0 || (*count > 0 && !*list)) throw pf::InvalidArgException();
    std::transform(*list, *list + *count, std::back_inserter(components), ProxyOf);
    WithArchive(file, loading,
                [&](pf::Archive& archive) { m_equipment->CollectObjects(&archive, components); });
}

void KxCOMReceiver::AttachToParent(LONG reserved1, LONG reserved2, IUnknown* parent) {
    KxCOMObject proxy = ProxyOf(parent);
    m_equipment->AttachToParent(reserved1, reserved2, proxy);
}

void KxCOMReceiver::SelectMountingTerminal(LONG code, LONG* terminal, IUnknown* other) {
    Clear(terminal);
    KxCOMObject proxy = ProxyOf(other);
    *terminal = m_equipment->SelectMountingTerminal(code, proxy);
}

// ICalcul

void KxCOMReceiver::GetTerminalNode(LONG kind, LONG terminal, LONG* node) {
    Clear(node);
    m_equipment->GetTerminalNode(kind, terminal, *node);
}

// The value goes in as well as out: a caller presets it (a cylinder asking a sensor for its next
// switching point gives the direction of travel), so it is not cleared.
void KxCOMReceiver::GetTerminalValue(LONG quantity, LONG terminal, double* value) {
    m_equipment->GetTerminalValue(quantity, terminal, *Required(value));
}

// nextNode is a running counter that goes in and comes out. Clearing it here would start the
// numbering again at each component.
void KxCOMReceiver::NumberNodes(LONG domain, LONG* nextNode) {
    m_equipment->NumberNodes(domain, *Required(nextNode));
}

// The counter is handled as in NumberNodes: the equipment gets the caller's value and may change
// it in place.
void KxCOMReceiver::ResetNodes(LONG domain, LONG* nextNode) {
    m_equipment->ResetNodes(domain, *Required(nextNode));
}

void KxCOMReceiver::Evaluate(LONG domain, DOUBLEARRAY* x, KxMatrix* jacobian, DOUBLEARRAY* residual,
                             LONG* iteration) {
    // x is read where the caller keeps it and the residual extended in the caller's own record:
    // a call costs the component's equations, not a copy of the whole network.
    CheckRecord(residual);
    // A null jacobian is passed on to the equipment. The residual, by contrast, must be a valid
    // record, since KxResidual is built directly on it.
    m_equipment->Evaluate(domain, LentValues(x), jacobian, KxResidual(*residual), *Required(iteration));
}

void KxCOMReceiver::Integrate(LONG domain, DOUBLEARRAY* x, double dt, LONG* flags, boolean* changed) {
    // Both pointers are checked before the call, so a bad one cannot come to light after the
    // equipment has already advanced its state.
    Required(flags);
    // Starts from the caller's value, so one variable can serve for several components: an
    // equipment that leaves it alone keeps a 1 set earlier. Any nonzero value counts as true and
    // comes back as 1.
    bool stateChanged = *Required(changed) != 0;
    m_equipment->Integrate(domain, LentValues(x), dt, *flags, stateChanged);
    *changed = ToBoolean(stateChanged);
}

void KxCOMReceiver::SetModified(LONG domain, LONG flags) {
    m_equipment->SetModified(domain, flags);
}

void KxCOMReceiver::BeginRebuild(LONG domain) {
    m_equipment->BeginRebuild(domain);
}

void KxCOMReceiver::PropagateState(LONG domain, LONG* state, LONG terminal, LONG first) {
    m_equipment->PropagateState(domain, *Required(state), terminal, first);
}

// The caller presets the state (3, a loop) so that a re-entrant query that returns without writing
// reads as a loop; clearing it here would turn that into "fed".
void KxCOMReceiver::GetTerminalState(LONG domain, LONG* state, LONG terminal) {
    m_equipment->GetTerminalState(domain, *Required(state), terminal);
}

void KxCOMReceiver::AdjustTimeStep(LONG domain, DOUBLEARRAY* x, double* dt) {
    // The caller's proposed step goes in and the equipment may alter it in place, so it is checked
    // but not cleared.
    Required(dt);
    m_equipment->AdjustTimeStep(domain, LentValues(x), *dt);
}

void KxCOMReceiver::UpdateStates(LONG code, LONG* flags, boolean* changed) {
    Required(flags);
    // As in Integrate, the caller's earlier answer goes in and is kept unless the equipment
    // changes it. The flags are altered in place, so changes made before an exception stay visible
    // to the caller.
    bool stateChanged = *Required(changed) != 0;
    m_equipment->UpdateStates(code, *flags, stateChanged);
    *changed = ToBoolean(stateChanged);
}

void KxCOMReceiver::CheckSolution(LONG domain, DOUBLEARRAY* x, LONG reserved, LONG* restart) {
    // Starts from 0 at each call, unlike the changed flag of Integrate, so a caller that asks
    // several components has to combine the answers itself.
    Clear(restart);
    m_equipment->CheckSolution(domain, LentValues(x), reserved, *restart);
}

// IProperties

void KxCOMReceiver::ShowProperties(LONG reserved, LONG mode) {
    m_equipment->ShowProperties(reserved, mode);
}

// ICalculEMS

void KxCOMReceiver::CollectChanges(LONG code, LONG* flags, boolean* changed) {
    Required(flags);
    bool stateChanged = *Required(changed) != 0;
    // The equipment takes an int reference, which a LONG cannot bind to. Through the local, the
    // caller's flags keep their old value if the call throws.
    int collected = *flags;
    m_equipment->CollectChanges(code, collected, stateChanged);
    *flags = collected;
    *changed = ToBoolean(stateChanged);
}

void KxCOMReceiver::AppendElements(DOUBLEARRAY* values) {
    // The vector starts with the caller's values, so the equipment can add to what is already
    // there. If 6 values go in and the vector ends with 10, WriteBack enlarges the block and sets
    // the count to 10.
    KxVector vector = VectorOf(values);
    m_equipment->AppendElements(vector);
    WriteBack(values, vector);
}

void KxCOMReceiver::AppendElementColumn(LONG column, DOUBLEARRAY* values) {
    KxVector vector = VectorOf(values);
    // Column and vector follow the same round trip as in AppendElements, so the caller must use
    // the record's data pointer afresh after each call.
    m_equipment->AppendElementColumn(column, vector);
    WriteBack(values, vector);
}

void KxCOMReceiver::SetElementResults(LONG column, DOUBLEARRAY* values) {
    KxVector vector = VectorOf(values);
    m_equipment->SetElementResults(column, vector);
    // Written back even though the values are handed in as results, so any change the equipment
    // makes to the vector shows in the caller's record.
    WriteBack(values, vector);
}

void KxCOMReceiver::AppendElementTypes(DOUBLEARRAY* types) {
    // The types travel in a record of doubles like the other element data, so they share its
    // conversion and its growth rules.
    KxVector vector = VectorOf(types);
    m_equipment->AppendElementTypes(vector);
    WriteBack(types, vector);
}

void KxCOMReceiver::AppendNodeRows(KxMatrix* matrix) {
    // A null matrix is refused here, whereas Evaluate passes one on.
    m_equipment->AppendNodeRows(Required(matrix));
}

void KxCOMReceiver::SetResultTable(LONG rows, LONG code, LONG reserved, DOUBLEARRAY* a, DOUBLEARRAY* b,
                                   DOUBLEARRAY* c, DOUBLEARRAY* d) {
    // The four records are only read: whatever the equipment does with the vectors, nothing is
    // written back. Each must be a valid record, if only an empty one.
    m_equipment->SetResultTable(rows, code, reserved, VectorOf(a), VectorOf(b), VectorOf(c), VectorOf(d));
}

void KxCOMReceiver::GetFirstElementIndex(LONG* index) {
    Clear(index);
    *index = m_equipment->GetFirstElementIndex();
}

void KxCOMReceiver::SetSharedValue(LONG value) {
    m_equipment->SetSharedValue(value);
}

void KxCOMReceiver::GetEMSFlag(LONG* flag) {
    Clear(flag);
    *flag = m_equipment->GetEMSFlag();
}

// IHighLightNode

void KxCOMReceiver::HighlightNode(LONG node) {
    m_equipment->HighlightNode(node);
}

void KxCOMReceiver::ClearHighlight() {
    m_equipment->ClearHighlight();
}

void KxCOMReceiver::HighlightNodeAt(LONGARRAY* path, LONG mode, LONG reserved) {
    KxUIntArray parts = PathOf(path);
    m_equipment->HighlightNodeAt(parts, mode, reserved);
}

// IWire and IWire3

void KxCOMReceiver::GetEndConnection(LONG end, IUnknown** component, LONG* terminal) {
    Clear(component);
    // The terminal goes in as well as out, so the equipment sees the caller's number, and that
    // number comes back if it is not changed. Reading it here also refuses a null pointer before
    // the equipment is called.
    int number = *Required(terminal);
    KxCOMObject proxy;
    m_equipment->GetEndConnection(end, proxy, number);
    *component = proxy.GetUnknown();
    *terminal = number;
}

void KxCOMReceiver::GetEndComponent(LONG end, IUnknown** component) {
    Clear(component);
    KxCOMObject proxy;
    m_equipment->GetEndComponent(end, proxy);
    *component = proxy.GetUnknown();
}

void KxCOMReceiver::FindEndComponent(LONG end, IUnknown** component) {
    Clear(component);
    KxCOMObject proxy;
    m_equipment->FindEndComponent(end, proxy);
    *component = proxy.GetUnknown();
}

void KxCOMReceiver::IsEndLinkedTo(LONG end, IUnknown* component, LONG* linked) {
    // Not cleared: the caller's preset goes in and remains the answer when the equipment does not
    // set one.
    int answer = *Required(linked);
    KxCOMObject proxy = ProxyOf(component);
    m_equipment->IsEndLinkedTo(end, proxy, answer);
    *linked = answer;
}

void KxCOMReceiver::GetEndTarget(LONG end, IUnknown** component, LONG* terminal) {
    Clear(component);
    // Goes in and out as in GetEndConnection, while the component is output only and has been
    // cleared above.
    int number = *Required(terminal);
    KxCOMObject proxy;
    m_equipment->GetEndTarget(end, proxy, number);
    *component = proxy.GetUnknown();
    *terminal = number;
}

void KxCOMReceiver::BeginEndDrag(LONG end, BSTR* action) {
    Clear(action);
    std::string text;
    m_equipment->BeginEndDrag(end, text);
    PutText(action, text);
}

// Takes no end number, unlike GetEndComponent, so the choice of end lies with the equipment.
void KxCOMReceiver::GetFirstEndComponent(IUnknown** component) {
    Clear(component);
    KxCOMObject proxy;
    m_equipment->GetFirstEndComponent(proxy);
    *component = proxy.GetUnknown();
}
