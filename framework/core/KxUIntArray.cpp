#include "framework/core/KxUIntArray.h"

#include <cstdlib>
#include <string>

namespace {

// Part indices have at most three digits; a longer item is outside the format and must not
// address some other part by a truncated or overflowing value.
constexpr size_t kMaxItemLength = 3;

UINT ParseItem(std::string_view item) {
    if (item.size() > kMaxItemLength) return 0;
    long value = std::strtol(std::string(item).c_str(), nullptr, 10);
    return value > 0 ? static_cast<UINT>(value) : 0;
}

} // namespace

KxUIntArray::KxUIntArray(const LONGARRAY& record) {
    if (record.count <= 0 || !record.data) return;
    assign(record.data, record.data + record.count);
}

KxUIntArray::KxUIntArray(std::string_view text) {
    for (;;) {
        size_t comma = text.find(',');
        push_back(ParseItem(text.substr(0, comma)));
        if (comma == std::string_view::npos) return;
        text.remove_prefix(comma + 1);
    }
}

void KxUIntArray::ToComArray(LONGARRAY* record) const {
    static_assert(sizeof(UINT) == sizeof(LONG));
    *record = KxComArrayCopyLongs(
        LONGARRAY{static_cast<LONG>(size()), reinterpret_cast<LONG*>(const_cast<UINT*>(data()))});
}

UINT KxUIntArray::NextPathIndex(BOOL removeFirst) {
    UINT next = size() >= 2 ? (*this)[1] : 0;
    if (removeFirst && !empty()) erase(begin());
    return next;
}

std::string KxUIntArray::ToText() const {
    std::string text;
    for (size_t i = 0; i < size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string((*this)[i]);
    }
    return text;
}
