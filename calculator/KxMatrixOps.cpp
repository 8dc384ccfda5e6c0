/*
 * Solves dense linear systems and offers two small helpers on matrices and vectors. The solver
 * never moves a matrix row: a list of row indexes, order, records which stored row serves each
 * elimination step. PivotPosition, Eliminate and BackSubstitute all reach the rows through that
 * list.
 */
#include "calculator/KxMatrixOps.h"

#include "platform/exceptions.h"

#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// Among the rows order[column] … order[n − 1], the position of the one with the largest magnitude in
// column; the first largest wins.
size_t PivotPosition(const double* a, int n, const std::vector<int>& order, int column) {
    size_t best = static_cast<size_t>(column);
    double largest = std::fabs(a[order[best] * n + column]);
    for (size_t j = best + 1; j < order.size(); ++j) {
        const double magnitude = std::fabs(a[order[j] * n + column]);
        if (magnitude > largest) {
            largest = magnitude;
            best = j;
        }
    }
    return best;
}

// Clears column in the rows that order lists after the pivot row, and changes b alongside. With a
// pivot of 2 and an entry of 6 the factor is 3, so the row loses three times the pivot row. The
// caller has already ruled out a pivot of 0.
void Eliminate(double* a, double* b, int n, const std::vector<int>& order, int column) {
    const int pivotRow = order[column];
    const double pivot = a[pivotRow * n + column];
    for (int d = column + 1; d < n; ++d) {
        const int row = order[d];
        const double factor = a[row * n + column] / pivot;
        // Stored as an exact 0, free of rounding residue; the loop below can then start one column
        // further on.
        a[row * n + column] = 0.0;
        for (int k = column + 1; k < n; ++k)
            a[row * n + k] -= factor * a[pivotRow * n + k];
        b[row] -= factor * b[pivotRow];
    }
}

// Works from the last unknown to the first, so each x[j] it reads is already final. Columns are
// never exchanged, so x is indexed by k directly while a and b go through order.
void BackSubstitute(const double* a, const double* b, int n, const std::vector<int>& order, double* x) {
    for (int k = n - 1; k >= 0; --k) {
        const int row = order[k];
        double sum = b[row];
        for (int j = k + 1; j < n; ++j)
            sum -= a[row * n + j] * x[j];
        x[k] = sum / a[row * n + k];
    }
}

} // namespace

bool KxGaussSolve(KxMatrix& a, KxVector& b, KxVector& x) {
    const int n = a.GetRows();
    x.resize(static_cast<size_t>(n), 0.0);
    if (n == 0 || a.GetColumns() != n || b.size() < static_cast<size_t>(n)) return false;
    double* data = a.GetData();
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    for (int column = 0; column < n; ++column) {
        const size_t chosen = PivotPosition(data, n, order, column);
        // The chosen entry has the largest magnitude left in the column, so 0 here means that no
        // remaining row can serve as pivot. By then a and b may already be partly eliminated.
        if (data[order[chosen] * n + column] == 0.0) return false;
        // If column 0 holds 1, 4, -6, position 2 is chosen and order goes from 0, 1, 2 to 2, 1, 0.
        std::swap(order[static_cast<size_t>(column)], order[chosen]);
        Eliminate(data, b.data(), n, order, column);
    }
    BackSubstitute(data, b.data(), n, order, x.data());
    return true;
}

KxVector KxPopLastRow(KxMatrix& matrix) {
    const int rows = matrix.GetRows();
    const int columns = matrix.GetColumns();
    if (rows == 0) throw pf::InvalidArgException();
    const double* last = matrix.GetData() + static_cast<ptrdiff_t>(rows - 1) * columns;
    KxVector row;
    // Copied before the Resize, because last points into the matrix's own storage.
    row.assign(last, last + columns);
    matrix.Resize(rows - 1, columns);
    return row;
}

KxVector KxVectorDifference(const KxVector& a, const KxVector& b) {
    if (a.size() < b.size()) throw pf::InvalidArgException();
    KxVector difference(b.size());
    for (size_t j = 0; j < b.size(); ++j)
        difference[j] = a[j] - b[j];
    return difference;
}
