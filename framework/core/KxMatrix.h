// The equation rows that components add during a calculation call, as a matrix of doubles. A matrix
// is dense, row-major in task memory (cell (r, c) is data[c + r * columns]), or sparse: each row
// holds only the (column, value) entries written to it, which is how the fluid worker takes the
// Jacobian, so that an equation costs its own entries and not a row of every variable. The
// calculator hands modules the matrix's address and every module compiles these operations itself,
// so one header defines the layout for all of them.
#pragma once

#include "framework/core/KxVector.h"

#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

class KxMatrix {
public:
    // One non-zero of a row: its column and value.
    using Entry = std::pair<int, double>;

    KxMatrix() = default;
    ~KxMatrix();
    KxMatrix(const KxMatrix&) = delete;
    KxMatrix& operator=(const KxMatrix&) = delete;

    // Makes the matrix sparse with columns columns and no rows; its entry storage is kept for the
    // rows to come. A negative count throws pf::InvalidArgException.
    void MakeSparse(int columns);
    bool IsSparse() const { return m_sparse; }

    // Dense only: a new block of capacity doubles (none for 0); the values are kept when they fit,
    // else the matrix becomes 0 x 0. Out of task memory: KxException 2, the matrix unchanged.
    void Reserve(int capacity);
    // Keeps each value at its row and column; new cells are 0.0. With a 0 dimension only the
    // counts change (a sparse matrix without rows forgets its entries). A negative or oversized
    // dimension throws pf::InvalidArgException.
    void Resize(int rows, int columns);
    // Rows outside the matrix throw pf::InvalidArgException.
    void SwapRows(int a, int b);
    // Appends the first columns values of row (its length becomes the column count of a matrix
    // without columns) and swaps the new row into index. A shorter vector or an index beyond the
    // new last row throws pf::InvalidArgException, the matrix unchanged. A sparse matrix keeps the
    // row's non-zeros.
    void AddRow(const KxVector& row, int index);
    // Appends a row of columns values that are 0 but for entries; entries of one column add up.
    // A sparse matrix stores the entries as they are, a dense one writes the whole row. A column
    // outside the row, or a column count other than the matrix's (when it has one), throws
    // pf::InvalidArgException, the matrix unchanged.
    void AppendRow(int columns, std::span<const Entry> entries);
    void AppendRow(int columns, std::initializer_list<Entry> entries) {
        AppendRow(columns, std::span(entries.begin(), entries.size()));
    }

    int GetCapacity() const { return m_capacity; }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    // The dense block; null for a sparse matrix.
    double* GetData() const { return m_data; }

    // Sparse only: row r's entries are [RowBegin(r), RowEnd(r)) of the entry arrays.
    int RowBegin(int r) const { return m_rowBegin[static_cast<size_t>(r)]; }
    int RowEnd(int r) const { return m_rowEnd[static_cast<size_t>(r)]; }
    const int* GetRowBegins() const { return m_rowBegin.data(); }
    const int* GetRowEnds() const { return m_rowEnd.data(); }
    const int* GetEntryColumns() const { return m_entryColumn.data(); }
    const double* GetEntryValues() const { return m_entryValue.data(); }
    int GetEntryCount() const { return static_cast<int>(m_entryColumn.size()); }
    // The same values written densely into dense (resized to this matrix's dimensions).
    void CopyTo(KxMatrix& dense) const;

private:
    // Closes the row whose entries were stored from begin on.
    void PushSparseRow(int begin);

    int32_t m_capacity = 0;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
    double* m_data = nullptr;
    bool m_sparse = false;
    std::vector<int> m_rowBegin;
    std::vector<int> m_rowEnd;
    std::vector<int> m_entryColumn;
    std::vector<double> m_entryValue;
};
