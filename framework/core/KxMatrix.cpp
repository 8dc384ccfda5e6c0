/*
 * Keeps a matrix either as one dense block, row after row, or as sparse rows, each a range of
 * positions in common lists of columns and values. The changing methods branch on m_sparse, and
 * CopyTo turns either form into a dense one. Sparse rows are swapped or shortened through their
 * ranges alone. Dense rows rely on m_rows * m_columns staying within m_capacity, so the block is
 * enlarged before the row count grows past it.
 */
#include "framework/core/KxMatrix.h"

#include "framework/core/KxException.h"
#include "framework/core/KxFreeTaskMem.h"
#include "platform/exceptions.h"
#include "platform/taskmem.h"

#include <algorithm>
#include <climits>

namespace {

double* AllocateDoubles(int count) {
    if (count == 0) return nullptr;
    auto* data = static_cast<double*>(CoTaskMemAlloc(sizeof(double) * static_cast<size_t>(count)));
    if (!data) throw new KxException(KxException::outOfMemory);
    return data;
}

} // namespace

KxMatrix::~KxMatrix() {
    KxFreeTaskMem(m_data);
}

void KxMatrix::MakeSparse(int columns) {
    if (columns < 0) throw pf::InvalidArgException();
    m_sparse = true;
    m_rows = 0;
    m_columns = columns;
    m_rowBegin.clear();
    m_rowEnd.clear();
    m_entryColumn.clear();
    m_entryValue.clear();
}

// Sets the capacity exactly, downwards too. Contents that no longer fit are dropped: a 3 × 4
// matrix holds 12 values, so Reserve(10) leaves it 0 × 0 with room for 10. The new block is
// obtained first, so an allocation failure changes nothing.
void KxMatrix::Reserve(int capacity) {
    if (capacity < 0) throw pf::InvalidArgException();
    if (capacity == m_capacity) return;
    double* data = AllocateDoubles(capacity);
    const int used = m_rows * m_columns;
    if (capacity == 0 || capacity < used) {
        m_rows = m_columns = 0;
    } else {
        std::copy_n(m_data, used, data);
    }
    KxFreeTaskMem(m_data);
    m_data = data;
    m_capacity = capacity;
}

void KxMatrix::Resize(int rows, int columns) {
    // Multiplied in 64 bits because 50000 × 50000 = 2500000000 does not fit a 32-bit int.
    if (rows < 0 || columns < 0 || int64_t{rows} * columns > INT_MAX) throw pf::InvalidArgException();
    if (m_sparse) {
        if (rows == 0) {
            MakeSparse(columns);
            return;
        }
        // Entries beyond the new width go; rows beyond the new count keep their entries unused.
        if (columns < m_columns) {
            for (int r = 0; r < m_rows; ++r) {
                // Survivors close up inside the row's own range: columns 0, 3, 2 at positions 4 to
                // 6, cut to width 3, become 0, 2 at 4 and 5, and the row ends before 6.
                int kept = RowBegin(r);
                for (int p = RowBegin(r); p < RowEnd(r); ++p) {
                    if (m_entryColumn[static_cast<size_t>(p)] >= columns) continue;
                    m_entryColumn[static_cast<size_t>(kept)] = m_entryColumn[static_cast<size_t>(p)];
                    m_entryValue[static_cast<size_t>(kept++)] = m_entryValue[static_cast<size_t>(p)];
                }
                m_rowEnd[static_cast<size_t>(r)] = kept;
            }
        }
        // Added rows begin and end at the same position, which makes them empty.
        m_rowBegin.resize(static_cast<size_t>(rows), GetEntryCount());
        m_rowEnd.resize(static_cast<size_t>(rows), GetEntryCount());
        m_rows = rows;
        m_columns = columns;
        return;
    }
    if (rows == 0 || columns == 0) {
        m_rows = rows;
        m_columns = columns;
        return;
    }
    if (m_capacity < rows * columns) Reserve(rows * columns);
    // Rows of the same width, or no values at all, stay where they are: only new cells are cleared.
    // A matrix emptied and filled again row by row so keeps its block.
    if (columns == m_columns || m_rows == 0 || m_columns == 0) {
        // From 2 × 3 to 4 × 3, kept is 6 and cells 6 to 11 are cleared.
        const int kept = columns == m_columns ? std::min(rows, m_rows) * columns : 0;
        std::fill(m_data + kept, m_data + rows * columns, 0.0);
        m_rows = rows;
        m_columns = columns;
        return;
    }
    // A new width moves values to other offsets, so they go to a second block, sized by m_capacity
    // because that number stays in force.
    double* data = AllocateDoubles(m_capacity);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            data[c + r * columns] = r < m_rows && c < m_columns ? m_data[c + r * m_columns] : 0.0;
    KxFreeTaskMem(m_data);
    m_data = data;
    m_rows = rows;
    m_columns = columns;
}

void KxMatrix::SwapRows(int a, int b) {
    if (a < 0 || b < 0 || a >= m_rows || b >= m_rows) throw pf::InvalidArgException();
    if (a == b) return;
    if (m_sparse) {
        std::swap(m_rowBegin[static_cast<size_t>(a)], m_rowBegin[static_cast<size_t>(b)]);
        std::swap(m_rowEnd[static_cast<size_t>(a)], m_rowEnd[static_cast<size_t>(b)]);
        return;
    }
    std::swap_ranges(m_data + a * m_columns, m_data + (a + 1) * m_columns, m_data + b * m_columns);
}

// The row is appended and then swapped into place, so order is not kept: X added at 0 to A, B, C
// gives X, B, C, A. While the width is 0 the row sets it; after that, surplus values of a longer
// row are ignored.
void KxMatrix::AddRow(const KxVector& row, int index) {
    const int columns = m_columns ? m_columns : static_cast<int>(row.size());
    if (row.size() < static_cast<size_t>(columns) || index < 0 || index > m_rows)
        throw pf::InvalidArgException();
    if (m_sparse) {
        m_columns = columns;
        const int begin = GetEntryCount();
        for (int c = 0; c < columns; ++c) {
            if (row[static_cast<size_t>(c)] == 0.0) continue;
            m_entryColumn.push_back(c);
            m_entryValue.push_back(row[static_cast<size_t>(c)]);
        }
        PushSparseRow(begin);
        SwapRows(m_rows - 1, index);
        return;
    }
    // The new row is written once: grown without clearing when the block has room for it.
    if (columns == m_columns && int64_t{m_rows + 1} * columns <= m_capacity)
        ++m_rows;
    else
        Resize(m_rows + 1, columns);
    std::copy_n(row.begin(), columns, m_data + (m_rows - 1) * columns);
    SwapRows(m_rows - 1, index);
}

void KxMatrix::AppendRow(int columns, std::span<const Entry> entries) {
    if (columns < 0 || (m_columns != 0 && columns != m_columns)) throw pf::InvalidArgException();
    // All columns are checked before anything is changed, so a bad entry leaves the matrix as it
    // was.
    for (const auto& [column, value] : entries)
        if (column < 0 || column >= columns) throw pf::InvalidArgException();
    if (m_sparse) {
        m_columns = columns;
        const int begin = GetEntryCount();
        for (const auto& [column, value] : entries) {
            m_entryColumn.push_back(column);
            m_entryValue.push_back(value);
        }
        PushSparseRow(begin);
        return;
    }
    if (columns == m_columns && int64_t{m_rows + 1} * columns <= m_capacity)
        ++m_rows;
    else
        Resize(m_rows + 1, columns);
    double* row = m_data + static_cast<ptrdiff_t>(m_rows - 1) * columns;
    // The row may hold old values, and repeated columns are summed: entries (1, 2.0) and (1, 3.0)
    // give 5.0.
    std::fill_n(row, columns, 0.0);
    for (const auto& [column, value] : entries)
        row[column] += value;
}

// The row's entries must already be in the lists: begin 7 with three entries pushed gives the
// range 7 to 10, the end excluded.
void KxMatrix::PushSparseRow(int begin) {
    m_rowBegin.push_back(begin);
    m_rowEnd.push_back(GetEntryCount());
    ++m_rows;
}

void KxMatrix::CopyTo(KxMatrix& dense) const {
    dense.m_sparse = false;
    // Emptying first makes the next Resize clear all cells, which the sums below need. dense must
    // be another matrix, or the source would be emptied here.
    dense.Resize(0, 0);
    dense.Resize(m_rows, m_columns);
    if (m_rows == 0 || m_columns == 0) return;
    if (!m_sparse) {
        std::copy_n(m_data, m_rows * m_columns, dense.m_data);
        return;
    }
    for (int r = 0; r < m_rows; ++r)
        for (int p = RowBegin(r); p < RowEnd(r); ++p)
            dense.m_data[m_entryColumn[static_cast<size_t>(p)] + r * m_columns] +=
                m_entryValue[static_cast<size_t>(p)];
}
