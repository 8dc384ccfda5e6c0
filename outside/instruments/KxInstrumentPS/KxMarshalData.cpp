/*
 * Flattens menus, pictures, points and paths of numbers into a message and rebuilds them on the
 * other side. Each writer has a reader that takes the same fields in the same order, so the two
 * must change together. Readers hold counts and sizes to limits and return false at the first
 * value that does not fit. Menus and pictures are built in a fresh object that reaches the caller
 * only when complete. Menus nest: an item flagged as a pop-up is followed at once by its own list.
 */
#include "KxMarshalData.h"

#include "platform/taskmem.h"

namespace kxps {
namespace {

using pf::rpc::Reader;
using pf::rpc::Writer;

// Text, id, flags and the pop-up's item count: the least an item takes.
constexpr size_t kMinItemBytes = 4 + 4 + 4 + 4;

// Writes depth first. A menu of one pop-up with two plain entries goes out as 1, the pop-up, 2,
// and then the two entries. The items of an entry without MF_POPUP are not sent, as the reader
// looks for a list only after that flag.
void WriteItems(Writer& out, const std::vector<pf::MenuItem>& items) {
    out.ULong(static_cast<ULONG>(items.size()));
    for (const pf::MenuItem& item : items) {
        out.Text(item.text);
        out.ULong(item.id);
        out.ULong(item.flags);
        if (item.flags & MF_POPUP) WriteItems(out, item.items);
    }
}

// budget: the items the whole menu may still hold.
bool ReadItems(Reader& in, std::vector<pf::MenuItem>& items, int depth, ULONG& budget) {
    ULONG count = 0;
    if (depth > kMaxMenuDepth || !in.Count(count, budget, kMinItemBytes)) return false;
    // The budget is shared by reference through all levels. With 10 left and 4 items here, the
    // pop-ups below have 6 between them, not 6 each.
    budget -= count;
    items.resize(count);
    for (pf::MenuItem& item : items) {
        if (!in.Text(item.text, kMaxMenuText) || !in.ULong(item.id) || !in.ULong(item.flags)) return false;
        if ((item.flags & MF_POPUP) && !ReadItems(in, item.items, depth + 1, budget)) return false;
    }
    return true;
}

} // namespace

void WritePath(Writer& out, const LONGARRAY* path) {
    // A null record, null data and a zero or negative count all become zero, which also keeps the
    // cast to ULONG from turning a negative count into a huge one.
    const ULONG count = path && path->data && path->count > 0 ? static_cast<ULONG>(path->count) : 0;
    out.ULong(count);
    for (ULONG i = 0; i < count; ++i)
        out.Long(path->data[i]);
}

PathRecord::~PathRecord() {
    CoTaskMemFree(m_record.data);
}

// Call it once per record, since it stores the new memory without freeing any earlier one. An
// empty path succeeds and allocates nothing. On a failure part way, the destructor frees what was
// allocated.
bool PathRecord::Read(Reader& in) {
    ULONG count = 0;
    if (!in.Count(count, kMaxPathLength, sizeof(LONG))) return false;
    if (count == 0) return true;
    m_record.data = static_cast<LONG*>(CoTaskMemAlloc(count * sizeof(LONG)));
    if (!m_record.data) return false;
    m_record.count = static_cast<LONG>(count);
    for (ULONG i = 0; i < count; ++i)
        if (!in.Long(m_record.data[i])) return false;
    return true;
}

void WritePoint(Writer& out, const POINT3D& point) {
    for (double value : {point.x, point.y, point.z, point.w})
        out.Double(value);
}

bool ReadPoint(Reader& in, POINT3D& point) {
    return in.Double(point.x) && in.Double(point.y) && in.Double(point.z) && in.Double(point.w);
}

// The leading byte separates no menu from an empty one: null is sent as 0, a menu without items as
// 1 and a count of zero.
void WriteMenu(Writer& out, const pf::Menu* menu) {
    out.U8(menu ? 1 : 0);
    if (menu) WriteItems(out, menu->items);
}

bool ReadMenu(Reader& in, std::unique_ptr<pf::Menu>& menu) {
    uint8_t present = 0;
    // Only 0 and 1 are accepted as the marker; another value means the message is not in step with
    // this reader.
    if (!in.U8(present) || present > 1) return false;
    menu.reset();
    if (!present) return true;
    auto read = std::make_unique<pf::Menu>();
    ULONG budget = kMaxMenuItems;
    if (!ReadItems(in, read->items, 0, budget)) return false;
    menu = std::move(read);
    return true;
}

// A picture crosses whole or not at all: one whose pixels do not fill its size crosses as absent.
void WriteBitmap(Writer& out, const KxComBitmap* bitmap) {
    // The sides are checked before they are multiplied. A picture of 4 by 3 must hold exactly 12
    // pixels, because the reader works out the number of pixels from the sides alone.
    const bool whole =
        bitmap && bitmap->width > 0 && bitmap->height > 0 && bitmap->width <= kMaxPictureSide &&
        bitmap->height <= kMaxPictureSide &&
        bitmap->pixels.size() == static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height);
    out.U8(whole ? 1 : 0);
    if (!whole) return;
    out.Long(bitmap->width);
    out.Long(bitmap->height);
    for (uint32_t pixel : bitmap->pixels)
        out.ULong(pixel);
}

bool ReadBitmap(Reader& in, std::unique_ptr<KxComBitmap>& bitmap) {
    uint8_t present = 0;
    if (!in.U8(present) || present > 1) return false;
    bitmap.reset();
    if (!present) return true;
    LONG width = 0, height = 0;
    if (!in.Long(width) || !in.Long(height) || width <= 0 || height <= 0 || width > kMaxPictureSide ||
        height > kMaxPictureSide)
        return false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Checked before the pixels are allocated, so a short message cannot ask for a large picture:
    // 2 by 3 needs 6 pixels, hence at least 24 bytes left. Dividing the bytes left avoids an
    // overflow in multiplying the count.
    if (count > in.Remaining() / sizeof(uint32_t)) return false;
    auto read = std::make_unique<KxComBitmap>();
    read->width = width;
    read->height = height;
    read->pixels.resize(count);
    for (uint32_t& pixel : read->pixels)
        if (!in.ULong(pixel)) return false;
    bitmap = std::move(read);
    return true;
}

} // namespace kxps
