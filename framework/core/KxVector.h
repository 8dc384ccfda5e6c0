// A growable array of doubles: the number vectors of the calculation calls.
#pragma once

#include "framework/core/ComRecords.h"

#include <vector>

namespace pf {
class Archive;
}

class KxVector : public std::vector<double> {
public:
    KxVector() = default;
    // size elements, all 0.0.
    explicit KxVector(size_t size) : std::vector<double>(size, 0.0) {}
    explicit KxVector(const DOUBLEARRAY& record) { FromComArray(record); }

    void FromComArray(const DOUBLEARRAY& record);
    // A fresh task-memory copy; no block when empty. Allocation failure: KxException 2, record
    // untouched.
    void ToComArray(DOUBLEARRAY* record) const;
    size_t SetZero();
    // The element count (the platform's count form), then the raw doubles.
    void Serialize(pf::Archive& archive);
};
