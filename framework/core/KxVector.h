// A growable array of doubles: the number vectors of the calculation calls.
#pragma once

#include "framework/core/ComRecords.h"

#include <span>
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

// Values lent read only for the length of one call: the solution the calculator hands every
// component is read where it lies, never copied per component.
using KxValues = std::span<const double>;

// Where equations put their residual values, one after another: the end of a vector, or the end of
// the in/out record the calculator hands along its list of components. A record is written in
// place and its block grows only when full, by half again, so that a record sized once for the
// whole network is never copied. A light handle, passed by value: what it writes lands in its
// target. Out of task memory: KxException 2.
class KxResidual {
public:
    KxResidual(KxVector& values) : m_values(&values) {}
    explicit KxResidual(DOUBLEARRAY& record) : m_record(&record) {}

    void push_back(double value);
    size_t size() const;
    // A value written before, by this component or one before it.
    double& operator[](size_t index) const { return m_values ? (*m_values)[index] : m_record->data[index]; }
    // The target: one of the two is null.
    KxVector* Values() const { return m_values; }
    DOUBLEARRAY* Record() const { return m_record; }

private:
    KxVector* m_values = nullptr;
    DOUBLEARRAY* m_record = nullptr;
};
