#include "framework/core/KxVector.h"

#include "platform/archive.h"

#include <algorithm>

namespace {
// Loading appends in pieces, so a damaged count ends at the end of the file instead of allocating
// what the count claims.
constexpr size_t kLoadChunk = 4096;
} // namespace

void KxVector::FromComArray(const DOUBLEARRAY& record) {
    if (record.count <= 0 || !record.data) {
        clear();
        return;
    }
    assign(record.data, record.data + record.count);
}

void KxVector::ToComArray(DOUBLEARRAY* record) const {
    *record = KxComArrayCopyDoubles(DOUBLEARRAY{static_cast<LONG>(size()), const_cast<double*>(data())});
}

size_t KxVector::SetZero() {
    std::fill(begin(), end(), 0.0);
    return size();
}

void KxVector::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive.WriteCount(static_cast<uint32_t>(size()));
        archive.Write(data(), size() * sizeof(double));
        return;
    }
    uint32_t count = archive.ReadCount();
    std::vector<double> read;
    while (read.size() < count) {
        size_t at = read.size();
        read.resize(at + std::min<size_t>(kLoadChunk, count - at));
        archive.Read(read.data() + at, (read.size() - at) * sizeof(double));
    }
    std::vector<double>::operator=(std::move(read));
}
