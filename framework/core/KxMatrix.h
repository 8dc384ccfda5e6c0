// A dense row-major matrix of doubles in task memory: the equation rows that components add during
// a calculation call. The calculator hands modules the matrix's address, and every module's copy of
// these operations may reallocate the storage, so the layout stays plain: capacity (doubles
// allocated), rows, columns, data; cell (r, c) is data[c + r * columns].
#pragma once

#include "framework/core/KxVector.h"

class KxMatrix {
public:
    KxMatrix() = default;
    ~KxMatrix();
    KxMatrix(const KxMatrix&) = delete;
    KxMatrix& operator=(const KxMatrix&) = delete;

    // A new block of capacity doubles (none for 0); the values are kept when they fit, else the
    // matrix becomes 0 x 0. Out of task memory: KxException 2, the matrix unchanged.
    void Reserve(int capacity);
    // Keeps each value at its row and column; new cells are 0.0. With a 0 dimension only the
    // counts change. A negative or oversized dimension throws pf::InvalidArgException.
    void Resize(int rows, int columns);
    // Rows outside the matrix throw pf::InvalidArgException.
    void SwapRows(int a, int b);
    // Appends the first columns values of row (its length becomes the column count of a matrix
    // without columns) and swaps the new row into index. A shorter vector or an index beyond the
    // new last row throws pf::InvalidArgException, the matrix unchanged.
    void AddRow(const KxVector& row, int index);

    int GetCapacity() const { return m_capacity; }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    double* GetData() const { return m_data; }

private:
    int32_t m_capacity = 0;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
    double* m_data = nullptr;
};
