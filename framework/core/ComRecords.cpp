/*
 * Copies and frees both record types through one pair of templates, so a copy owns its own block
 * and a freed record is back at count 0 with a null pointer.
 */
#include "framework/core/ComRecords.h"

#include "framework/core/KxException.h"
#include "framework/core/KxFreeTaskMem.h"
#include "platform/taskmem.h"

#include <algorithm>

namespace {

template <class Record> Record CopyRecord(const Record& source) {
    // Also catches negative counts, which the cast to size_t below would turn into a huge size.
    if (source.count <= 0 || !source.data) return Record{0, nullptr};
    using Element = std::remove_pointer_t<decltype(source.data)>;
    auto* data = static_cast<Element*>(CoTaskMemAlloc(sizeof(Element) * static_cast<size_t>(source.count)));
    if (!data) throw new KxException(KxException::outOfMemory);
    std::copy_n(source.data, source.count, data);
    return Record{source.count, data};
}

template <class Record> void FreeRecord(Record& record) {
    KxFreeTaskMem(record.data);
    // Makes a second free of the same record harmless.
    record.data = nullptr;
    record.count = 0;
}

} // namespace

DOUBLEARRAY KxComArrayCopyDoubles(const DOUBLEARRAY& source) {
    return CopyRecord(source);
}

LONGARRAY KxComArrayCopyLongs(const LONGARRAY& source) {
    return CopyRecord(source);
}

void KxComArrayFree(DOUBLEARRAY& record) {
    FreeRecord(record);
}

void KxComArrayFree(LONGARRAY& record) {
    FreeRecord(record);
}
