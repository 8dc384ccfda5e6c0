// The linear solve of each Newton iteration of the fluid worker: a sparse LU factorisation made for
// circuit matrices (KLU). The components write the Jacobian as sparse rows, a handful of entries
// each; every entry keeps the slot it takes in the compressed columns from one matrix to the next, so
// that while the components write the same entries in the same order their values are scattered
// straight into place. A dense matrix is still taken: its rows are searched for their non-zeros.
// The pattern is analysed once and
// kept while the non-zeros stay inside it, so each iteration only refactorises the values in the
// pivot order found before; when that order has grown unstable for the new values, the values are
// factorised afresh with pivoting. Only the worker's thread uses a solver.
#pragma once

#include "framework/core/KxMatrix.h"
#include "framework/core/KxVector.h"

#include <memory>
#include <vector>

class KxSparseSolver {
public:
    KxSparseSolver();
    ~KxSparseSolver();
    KxSparseSolver(const KxSparseSolver&) = delete;
    KxSparseSolver& operator=(const KxSparseSolver&) = delete;

    // Forgets the pattern: the next solve analyses its matrix afresh (after a renumbering).
    void Reset();
    // Solves a · x = b; a and b are not changed. x always takes a's row count (new elements 0).
    // False, with x not computed, when a is empty or not square, when b holds fewer values than a
    // has rows, or when a is singular (a zero pivot). A matrix holding a non-number or an infinity
    // has no numeric solution: every element of x becomes a non-number.
    bool Solve(const KxMatrix& a, const KxVector& b, KxVector& x);

private:
    struct Factors;

    // Puts a sparse matrix's values into the compressed columns; false when one is not a finite
    // number. grew: the pattern took new positions.
    bool Scatter(const KxMatrix& a, int n, bool& grew);
    // Where each entry of a lands in the compressed columns, growing the pattern by the positions it
    // lacks; true when it grew.
    bool Place(const KxMatrix& a, int n);
    // Collects the non-zeros of a's rows; false when one is not a finite number.
    bool Gather(const double* data, int n);
    // Merges the gathered non-zeros into the pattern; true when the pattern grew.
    bool Merge(int n);
    void IndexColumns(int n);
    // The position of (r, c) in the row-major pattern; -1 when the pattern lacks it.
    int PatternPosition(int r, int c) const;
    bool Factorise(bool analyse);

    // The non-zeros of the last matrix, row by row (columns ascending).
    std::vector<int> m_foundStart;
    std::vector<int> m_foundColumn;
    std::vector<double> m_foundValue;
    // The pattern: every position that held a non-zero since the last analysis, row by row, with the
    // current values (0 where this matrix has none).
    int m_size = -1;
    std::vector<int> m_rowStart;
    std::vector<int> m_column;
    std::vector<double> m_value;
    // The same pattern by columns, as KLU takes it, and where each row entry sits in it.
    std::vector<int> m_columnStart;
    std::vector<int> m_row;
    std::vector<double> m_columnValue;
    std::vector<int> m_columnPosition;
    // The layout of the last sparse matrix (its rows' bounds, its entries' columns) and each entry's
    // slot in the compressed columns; valid while m_placedGeneration is the pattern's generation.
    std::vector<int> m_placedBegin;
    std::vector<int> m_placedEnd;
    std::vector<int> m_placedColumn;
    std::vector<int> m_entrySlot;
    long m_generation = 0;
    long m_placedGeneration = -1;
    // Scratch of the merge.
    std::vector<int> m_mergedStart;
    std::vector<int> m_mergedColumn;
    std::vector<double> m_mergedValue;
    std::unique_ptr<Factors> m_factors;
};
