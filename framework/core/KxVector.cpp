/*
 * Copies doubles between vectors, COM records and archives, and appends residual values to the
 * vector or record a KxResidual was built on. A load gathers its values in a local vector and
 * replaces the contents after the last read, so a read that throws leaves the old values standing.
 * For a record, the length lives in its count and the capacity is asked from the task-memory block
 * itself.
 */
#include "framework/core/KxVector.h"

#include "framework/core/KxException.h"
#include "platform/archive.h"
#include "platform/taskmem.h"

#include <algorithm>
#include <limits>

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
        // A count of 10000 is read as 4096, 4096 and 1808 values.
        read.resize(at + std::min<size_t>(kLoadChunk, count - at));
        archive.Read(read.data() + at, (read.size() - at) * sizeof(double));
    }
    std::vector<double>::operator=(std::move(read));
}

void KxResidual::push_back(double value) {
    if (m_values) {
        m_values->push_back(value);
        return;
    }
    const size_t count = m_record->count > 0 ? static_cast<size_t>(m_record->count) : 0;
    // The record counts in a LONG, so a full count is refused before adding one could overflow it.
    if (count >= static_cast<size_t>(std::numeric_limits<LONG>::max()))
        throw new KxException(KxException::outOfMemory);
    if ((count + 1) * sizeof(double) > pf::TaskMemSize(m_record->data)) {
        // A full block of 16 values grows to 16 + 8 + 1 = 25.
        const size_t grown = std::max<size_t>(16, count + count / 2 + 1);
        void* block = CoTaskMemRealloc(m_record->data, grown * sizeof(double));
        // A failed realloc leaves the old block valid and still owned by the record.
        if (!block) throw new KxException(KxException::outOfMemory);
        m_record->data = static_cast<double*>(block);
    }
    m_record->data[count] = value;
    m_record->count = static_cast<LONG>(count + 1);
}

size_t KxResidual::size() const {
    if (m_values) return m_values->size();
    return m_record->count > 0 ? static_cast<size_t>(m_record->count) : 0;
}
