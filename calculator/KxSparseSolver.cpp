#include "calculator/KxSparseSolver.h"

#include <klu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Doubles tested at once when looking for the non-zeros of a row: most blocks hold none.
constexpr int kBlock = 16;
// The values are refactorised in the old pivot order while their pivot growth stays within this
// share of what a fresh factorisation with pivoting reached; beyond, they are factorised afresh.
constexpr double kRefactorGrowthShare = 0.1;
// Always the largest pivot of the column, as the dense elimination takes it, so that both meet the
// same rounding; the few non-zeros of a circuit row keep the fill small all the same.
constexpr double kPivotTolerance = 1.0;

// True when one of the block's doubles is not ±0 (a non-number included). The bits of the whole
// block are ORed lane by lane, which the compiler turns into a few vector instructions.
bool AnyNonZero(const double* block) {
    using Lanes = uint64_t __attribute__((vector_size(32)));
    constexpr int kLanes = sizeof(Lanes) / sizeof(double);
    Lanes bits{};
    for (int k = 0; k < kBlock; k += kLanes) {
        Lanes value;
        std::memcpy(&value, block + k, sizeof value);
        bits |= value;
    }
    // The sign bit alone is a negative zero.
    bits <<= 1;
    uint64_t any = 0;
    for (int lane = 0; lane < kLanes; ++lane)
        any |= bits[lane];
    return any != 0;
}

} // namespace

struct KxSparseSolver::Factors {
    Factors() { klu_defaults(&common); }
    ~Factors() { Forget(); }

    void ForgetNumeric() {
        if (numeric) klu_free_numeric(&numeric, &common);
    }
    void Forget() {
        ForgetNumeric();
        if (symbolic) klu_free_symbolic(&symbolic, &common);
    }
    // False when a pivot of the factorisation is zero (or not a number).
    bool Regular() { return klu_rcond(symbolic, numeric, &common) && common.rcond > 0.0; }

    klu_common common;
    klu_symbolic* symbolic = nullptr;
    klu_numeric* numeric = nullptr;
    // The reciprocal pivot growth of the last factorisation with pivoting.
    double freshGrowth = 0.0;
};

KxSparseSolver::KxSparseSolver() : m_factors(std::make_unique<Factors>()) {
    m_factors->common.tol = kPivotTolerance;
}

KxSparseSolver::~KxSparseSolver() = default;

void KxSparseSolver::Reset() {
    m_factors->Forget();
    m_size = -1;
}

bool KxSparseSolver::Solve(const KxMatrix& a, const KxVector& b, KxVector& x) {
    const int n = a.GetRows();
    x.resize(static_cast<size_t>(n), 0.0);
    if (n == 0 || a.GetColumns() != n || b.size() < static_cast<size_t>(n)) return false;
    bool grew = false;
    const bool finite = a.IsSparse() ? Scatter(a, n, grew) : Gather(a.GetData(), n);
    if (!finite) {
        x.assign(x.size(), std::numeric_limits<double>::quiet_NaN());
        return true;
    }
    if (!a.IsSparse()) {
        grew = Merge(n);
        if (grew) IndexColumns(n);
        for (size_t p = 0; p < m_value.size(); ++p)
            m_columnValue[static_cast<size_t>(m_columnPosition[p])] = m_value[p];
    }
    if (!Factorise(grew)) return false;
    std::copy_n(b.begin(), n, x.begin());
    return klu_solve(m_factors->symbolic, m_factors->numeric, n, 1, x.data(), &m_factors->common) != 0;
}

bool KxSparseSolver::Scatter(const KxMatrix& a, int n, bool& grew) {
    const size_t entries = static_cast<size_t>(a.GetEntryCount());
    const auto same = [](const std::vector<int>& kept, const int* now, size_t count) {
        return kept.size() == count && std::equal(kept.begin(), kept.end(), now);
    };
    // The components write the same entries in the same order from one iteration to the next: the
    // slots found before still hold. Comparing the layout costs a pass over the entries, no search.
    const bool placed = m_placedGeneration == m_generation && n == m_size &&
                        same(m_placedBegin, a.GetRowBegins(), static_cast<size_t>(n)) &&
                        same(m_placedEnd, a.GetRowEnds(), static_cast<size_t>(n)) &&
                        same(m_placedColumn, a.GetEntryColumns(), entries);
    grew = !placed && Place(a, n);
    std::fill(m_columnValue.begin(), m_columnValue.end(), 0.0);
    const double* value = a.GetEntryValues();
    bool finite = true;
    for (int r = 0; r < n; ++r) {
        for (int p = a.RowBegin(r); p < a.RowEnd(r); ++p) {
            const double v = value[p];
            finite = finite && std::isfinite(v);
            m_columnValue[static_cast<size_t>(m_entrySlot[static_cast<size_t>(p)])] += v;
        }
    }
    return finite;
}

bool KxSparseSolver::Place(const KxMatrix& a, int n) {
    const int* column = a.GetEntryColumns();
    bool grew = n != m_size;
    if (!grew) {
        for (int r = 0; r < n && !grew; ++r)
            for (int p = a.RowBegin(r); p < a.RowEnd(r) && !grew; ++p)
                grew = PatternPosition(r, column[p]) < 0;
    }
    if (grew) {
        // The pattern becomes what it held (nothing after a renumbering) and every entry of a,
        // each row's columns ascending and once.
        const bool keep = n == m_size;
        m_mergedStart.assign(1, 0);
        m_mergedColumn.clear();
        std::vector<int> row;
        for (int r = 0; r < n; ++r) {
            row.clear();
            if (keep)
                row.assign(m_column.begin() + m_rowStart[static_cast<size_t>(r)],
                           m_column.begin() + m_rowStart[static_cast<size_t>(r) + 1]);
            for (int p = a.RowBegin(r); p < a.RowEnd(r); ++p)
                row.push_back(column[p]);
            std::sort(row.begin(), row.end());
            row.erase(std::unique(row.begin(), row.end()), row.end());
            m_mergedColumn.insert(m_mergedColumn.end(), row.begin(), row.end());
            m_mergedStart.push_back(static_cast<int>(m_mergedColumn.size()));
        }
        m_size = n;
        m_rowStart.swap(m_mergedStart);
        m_column.swap(m_mergedColumn);
        // The dense path's values follow the pattern; they are written afresh by its next matrix.
        m_value.assign(m_column.size(), 0.0);
        IndexColumns(n);
    }
    m_entrySlot.assign(static_cast<size_t>(a.GetEntryCount()), 0);
    for (int r = 0; r < n; ++r)
        for (int p = a.RowBegin(r); p < a.RowEnd(r); ++p)
            m_entrySlot[static_cast<size_t>(p)] =
                m_columnPosition[static_cast<size_t>(PatternPosition(r, column[p]))];
    m_placedBegin.assign(a.GetRowBegins(), a.GetRowBegins() + n);
    m_placedEnd.assign(a.GetRowEnds(), a.GetRowEnds() + n);
    m_placedColumn.assign(column, column + a.GetEntryCount());
    m_placedGeneration = m_generation;
    return grew;
}

int KxSparseSolver::PatternPosition(int r, int c) const {
    const auto begin = m_column.begin() + m_rowStart[static_cast<size_t>(r)];
    const auto end = m_column.begin() + m_rowStart[static_cast<size_t>(r) + 1];
    const auto found = std::lower_bound(begin, end, c);
    return found != end && *found == c ? static_cast<int>(found - m_column.begin()) : -1;
}

bool KxSparseSolver::Gather(const double* data, int n) {
    m_foundStart.assign(1, 0);
    m_foundColumn.clear();
    m_foundValue.clear();
    const auto take = [this](const double* row, int from, int to) {
        for (int c = from; c < to; ++c) {
            if (row[c] == 0.0) continue;
            m_foundColumn.push_back(c);
            m_foundValue.push_back(row[c]);
        }
    };
    const int blocks = n - n % kBlock;
    for (int r = 0; r < n; ++r) {
        const double* row = data + static_cast<ptrdiff_t>(r) * n;
        for (int c = 0; c < blocks; c += kBlock)
            if (AnyNonZero(row + c)) take(row, c, c + kBlock);
        take(row, blocks, n);
        m_foundStart.push_back(static_cast<int>(m_foundColumn.size()));
    }
    return std::all_of(m_foundValue.begin(), m_foundValue.end(), [](double v) { return std::isfinite(v); });
}

bool KxSparseSolver::Merge(int n) {
    if (n != m_size) {
        m_size = n;
        m_rowStart = m_foundStart;
        m_column = m_foundColumn;
        m_value = m_foundValue;
        return true;
    }
    m_mergedStart.assign(1, 0);
    m_mergedColumn.clear();
    m_mergedValue.clear();
    bool grew = false;
    for (int r = 0; r < n; ++r) {
        int p = m_rowStart[static_cast<size_t>(r)];
        int f = m_foundStart[static_cast<size_t>(r)];
        const int pEnd = m_rowStart[static_cast<size_t>(r) + 1];
        const int fEnd = m_foundStart[static_cast<size_t>(r) + 1];
        while (p < pEnd || f < fEnd) {
            const int known = p < pEnd ? m_column[static_cast<size_t>(p)] : n;
            const int found = f < fEnd ? m_foundColumn[static_cast<size_t>(f)] : n;
            grew |= found < known;
            m_mergedColumn.push_back(std::min(known, found));
            m_mergedValue.push_back(found <= known ? m_foundValue[static_cast<size_t>(f)] : 0.0);
            if (known <= found) ++p;
            if (found <= known) ++f;
        }
        m_mergedStart.push_back(static_cast<int>(m_mergedColumn.size()));
    }
    if (grew) {
        m_rowStart.swap(m_mergedStart);
        m_column.swap(m_mergedColumn);
    }
    m_value.swap(m_mergedValue);
    return grew;
}

void KxSparseSolver::IndexColumns(int n) {
    // Slots found for the entries of a sparse matrix no longer hold.
    ++m_generation;
    // A counting sort of the row entries by column; rows stay ascending inside each column.
    m_columnStart.assign(static_cast<size_t>(n) + 1, 0);
    for (int c : m_column)
        ++m_columnStart[static_cast<size_t>(c) + 1];
    for (int c = 0; c < n; ++c)
        m_columnStart[static_cast<size_t>(c) + 1] += m_columnStart[static_cast<size_t>(c)];
    std::vector<int> next(m_columnStart.begin(), m_columnStart.end() - 1);
    m_row.resize(m_column.size());
    m_columnValue.resize(m_column.size());
    m_columnPosition.resize(m_column.size());
    for (int r = 0; r < n; ++r) {
        for (int p = m_rowStart[static_cast<size_t>(r)]; p < m_rowStart[static_cast<size_t>(r) + 1]; ++p) {
            const int position = next[static_cast<size_t>(m_column[static_cast<size_t>(p)])]++;
            m_row[static_cast<size_t>(position)] = r;
            m_columnPosition[static_cast<size_t>(p)] = position;
        }
    }
}

bool KxSparseSolver::Factorise(bool analyse) {
    Factors& f = *m_factors;
    int* start = m_columnStart.data();
    int* row = m_row.data();
    double* value = m_columnValue.data();
    if (analyse || !f.symbolic) {
        f.Forget();
        f.symbolic = klu_analyze(m_size, start, row, &f.common);
        if (!f.symbolic) return false;
    }
    // A refactorisation takes its pivots where they were, whatever their new values: a zero pivot
    // shows only in the diagonal of U, an unstable order in the pivot growth.
    if (f.numeric) {
        if (klu_refactor(start, row, value, f.symbolic, f.numeric, &f.common) && f.Regular() &&
            klu_rgrowth(start, row, value, f.symbolic, f.numeric, &f.common) &&
            f.common.rgrowth >= kRefactorGrowthShare * f.freshGrowth)
            return true;
        f.ForgetNumeric();
    }
    f.numeric = klu_factor(start, row, value, f.symbolic, &f.common);
    if (!f.numeric || f.common.status != KLU_OK || !f.Regular()) {
        f.ForgetNumeric();
        return false;
    }
    f.freshGrowth = klu_rgrowth(start, row, value, f.symbolic, f.numeric, &f.common) ? f.common.rgrowth : 0.0;
    return true;
}
