// A growable array of unsigned 32-bit integers. As an index path, element 0 addresses the current
// level and each further element one level deeper; a call consumes the path from the front as it
// travels down the component tree.
#pragma once

#include "framework/core/ComRecords.h"

#include <string>
#include <string_view>
#include <vector>

class KxUIntArray : public std::vector<UINT> {
public:
    KxUIntArray() = default;
    KxUIntArray(const KxUIntArray&) = default;
    KxUIntArray& operator=(const KxUIntArray&) = default;
    explicit KxUIntArray(const LONGARRAY& record);
    // Part indices separated by ','; an empty, non-numeric, negative or over-long item gives 0, and
    // the item after the last comma counts, so "" gives {0} and "2,5" gives {2, 5}.
    explicit KxUIntArray(std::string_view text);

    KxUIntArray& Assign(const KxUIntArray& other) { return *this = other; }
    // A fresh task-memory copy; no block when empty. Allocation failure: KxException 2, record
    // untouched.
    void ToComArray(LONGARRAY* record) const;
    // Element 1 (0 with fewer than two elements); removeFirst then drops element 0, stepping one
    // level down the path.
    UINT NextPathIndex(BOOL removeFirst);
    // The elements as decimal numbers separated by ','; "" when empty.
    std::string ToText() const;
    BOOL Differs(const KxUIntArray& other) const { return *this != other ? TRUE : FALSE; }
};
