/*
 * Checks the matrix in its dense and sparse forms by comparing whole tables of cells after each
 * operation. Dense cells are read straight from the data block, while sparse ones are first copied
 * into a dense matrix. Most tests start from the same two rows of three and also check that a
 * refused call changes nothing. The fixture compares task-memory blocks before and after, so a
 * block its matrix fails to free makes the test fail.
 */
#include "framework/core/KxMatrix.h"
#include "platform/exceptions.h"
#include "platform/taskmem.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Rows = std::vector<std::vector<double>>;

// Values go in through assign because KxVector has no constructor for a list of values; its size
// constructor would give zeros.
KxVector Row(std::initializer_list<double> values) {
    KxVector row;
    row.assign(values);
    return row;
}

// Reads the block row by row, with cell (r, c) at c + r * columns. It needs a dense matrix, as a
// sparse one has no data block.
Rows Cells(const KxMatrix& matrix) {
    Rows rows(static_cast<size_t>(matrix.GetRows()));
    for (int r = 0; r < matrix.GetRows(); ++r)
        for (int c = 0; c < matrix.GetColumns(); ++c)
            rows[static_cast<size_t>(r)].push_back(matrix.GetData()[c + r * matrix.GetColumns()]);
    return rows;
}

class KxMatrixTest : public ::testing::Test {
protected:
    void SetUp() override { m_before = pf::TaskMemOutstanding(); }
    void TearDown() override {
        // The matrix is destroyed before counting, because as a member it would otherwise still
        // hold its block during the check.
        m_matrix.reset();
        EXPECT_EQ(pf::TaskMemOutstanding(), m_before);
    }

    // Gives rows {1, 2, 3} and {4, 5, 6}; the second index equals the row count at that moment and
    // so appends.
    KxMatrix& Filled() {
        m_matrix->AddRow(Row({1, 2, 3}), 0);
        m_matrix->AddRow(Row({4, 5, 6}), 1);
        return *m_matrix;
    }

    std::unique_ptr<KxMatrix> m_matrix = std::make_unique<KxMatrix>();
    long m_before = 0;
};

TEST_F(KxMatrixTest, AddRowOnAnEmptyMatrixTakesTheVectorsLength) {
    m_matrix->AddRow(Row({7, 8, 9}), 0);
    EXPECT_EQ(m_matrix->GetRows(), 1);
    EXPECT_EQ(m_matrix->GetColumns(), 3);
    EXPECT_EQ(Cells(*m_matrix), (Rows{{7, 8, 9}}));
}

TEST_F(KxMatrixTest, AddRowLandsAtItsIndexAndMovesThatRowToTheEnd) {
    KxMatrix& matrix = Filled();
    // Row {1, 2, 3} moves from index 0 to index 2 and {4, 5, 6} keeps index 1. The rows in between
    // are not shifted, so their order is not preserved as an insertion would preserve it.
    matrix.AddRow(Row({7, 8, 9, 10}), 0);
    EXPECT_EQ(Cells(matrix), (Rows{{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}))
        << "a longer vector gives its first values";
    matrix.AddRow(Row({0, 0, 1}), 3);
    EXPECT_EQ(Cells(matrix)[3], (std::vector<double>{0, 0, 1})) << "the current row count appends";
}

TEST_F(KxMatrixTest, AddRowRefusesAShortVectorOrAnIndexBeyondTheNewRow) {
    KxMatrix& matrix = Filled();
    EXPECT_THROW(matrix.AddRow(Row({1, 2}), 0), pf::InvalidArgException);
    // With two rows the highest accepted index is 2, the row about to be added.
    EXPECT_THROW(matrix.AddRow(Row({1, 2, 3}), 3), pf::InvalidArgException);
    EXPECT_THROW(matrix.AddRow(Row({1, 2, 3}), -1), pf::InvalidArgException);
    EXPECT_EQ(Cells(matrix), (Rows{{1, 2, 3}, {4, 5, 6}}));
}

TEST_F(KxMatrixTest, ResizeKeepsValuesAtTheirRowAndColumn) {
    KxMatrix& matrix = Filled();
    matrix.Resize(3, 3);
    EXPECT_EQ(Cells(matrix), (Rows{{1, 2, 3}, {4, 5, 6}, {0, 0, 0}}));
    // A new width changes where each row starts: the 4 moves from offset 3 to offset 2 here, and
    // to offset 4 when the width becomes four below.
    matrix.Resize(3, 2);
    EXPECT_EQ(Cells(matrix), (Rows{{1, 2}, {4, 5}, {0, 0}}));
    matrix.Resize(2, 4);
    EXPECT_EQ(Cells(matrix), (Rows{{1, 2, 0, 0}, {4, 5, 0, 0}}));
    matrix.Resize(1, 4);
    // Offset 5 is row 1, column 1 at a width of four. The block keeps its capacity after
    // shrinking, so the write stays inside it and leaves a value that growing again has to clear.
    matrix.GetData()[5] = 42; // a cell of the dropped row
    matrix.Resize(2, 4);
    EXPECT_EQ(Cells(matrix), (Rows{{1, 2, 0, 0}, {0, 0, 0, 0}})) << "rows that come back start at zero";
    EXPECT_GE(matrix.GetCapacity(), 8);
}

TEST_F(KxMatrixTest, ResizeWithAZeroDimensionSetsOnlyTheCounts) {
    KxMatrix& matrix = Filled();
    double* data = matrix.GetData();
    const int capacity = matrix.GetCapacity();
    matrix.Resize(0, 5);
    EXPECT_EQ(matrix.GetRows(), 0);
    EXPECT_EQ(matrix.GetColumns(), 5);
    EXPECT_EQ(matrix.GetData(), data);
    EXPECT_EQ(matrix.GetCapacity(), capacity);
    // The old values were still in the kept block, so this shows that they do not return as cells.
    matrix.Resize(2, 5);
    EXPECT_EQ(Cells(matrix), (Rows{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}));
}

TEST_F(KxMatrixTest, MatrixEmptiedAndRefilledRowByRowKeepsItsBlock) {
    // Six cells are exactly two rows of three, so neither pass has a reason to allocate.
    m_matrix->Reserve(6);
    double* data = m_matrix->GetData();
    // The first value differs between the passes, which shows that the final cells come from the
    // second one.
    for (double first : {1.0, 7.0}) {
        m_matrix->Resize(0, 0);
        m_matrix->AddRow(Row({first, 2, 3}), 0);
        m_matrix->AddRow(Row({4, 5, 6}), 1);
    }
    EXPECT_EQ(m_matrix->GetData(), data);
    EXPECT_EQ(m_matrix->GetCapacity(), 6);
    EXPECT_EQ(Cells(*m_matrix), (Rows{{7, 2, 3}, {4, 5, 6}}));
}

TEST_F(KxMatrixTest, ResizeRefusesNegativeOrOversizedDimensions) {
    KxMatrix& matrix = Filled();
    EXPECT_THROW(matrix.Resize(-1, 3), pf::InvalidArgException);
    EXPECT_THROW(matrix.Resize(3, -1), pf::InvalidArgException);
    // The product is 2 to the power of 32, which would wrap to 0 in 32 bits and look like an empty
    // matrix.
    EXPECT_THROW(matrix.Resize(65536, 65536), pf::InvalidArgException);
    EXPECT_EQ(Cells(matrix), (Rows{{1, 2, 3}, {4, 5, 6}}));
}

TEST_F(KxMatrixTest, ReserveKeepsValuesThatFitAndEmptiesOtherwise) {
    KxMatrix& matrix = Filled();
    matrix.Reserve(20);
    EXPECT_EQ(matrix.GetCapacity(), 20);
    EXPECT_EQ(Cells(matrix), (Rows{{1, 2, 3}, {4, 5, 6}}));
    double* data = matrix.GetData();
    matrix.Reserve(20);
    EXPECT_EQ(matrix.GetData(), data) << "the same capacity changes nothing";
    // Six cells are just enough for the two rows of three, and the next call, one cell smaller,
    // empties the matrix.
    matrix.Reserve(6);
    EXPECT_EQ(Cells(matrix), (Rows{{1, 2, 3}, {4, 5, 6}}));
    matrix.Reserve(5);
    EXPECT_EQ(matrix.GetRows(), 0);
    EXPECT_EQ(matrix.GetColumns(), 0);
    EXPECT_EQ(matrix.GetCapacity(), 5);
    matrix.Reserve(0);
    EXPECT_EQ(matrix.GetData(), nullptr);
    EXPECT_THROW(matrix.Reserve(-1), pf::InvalidArgException);
}

TEST_F(KxMatrixTest, SwapRowsExchangesWholeRows) {
    KxMatrix& matrix = Filled();
    matrix.SwapRows(0, 1);
    EXPECT_EQ(Cells(matrix), (Rows{{4, 5, 6}, {1, 2, 3}}));
    // Swapping a row with itself is allowed and must leave its values intact.
    matrix.SwapRows(1, 1);
    EXPECT_EQ(Cells(matrix), (Rows{{4, 5, 6}, {1, 2, 3}}));
    EXPECT_THROW(matrix.SwapRows(0, 2), pf::InvalidArgException);
    EXPECT_THROW(matrix.SwapRows(-1, 0), pf::InvalidArgException);
}

} // namespace

namespace {

// The cells of any matrix, sparse ones written out densely.
Rows DenseCells(const KxMatrix& matrix) {
    // Cells cannot read a sparse matrix directly, since its GetData gives null.
    KxMatrix dense;
    matrix.CopyTo(dense);
    return Cells(dense);
}

// The same rows written into a sparse and a dense matrix, both ways a component writes them.
void WriteRows(KxMatrix& matrix) {
    // The columns are out of order and column 2 comes twice, giving 1.5 + 0.5 = 2 and the row {-1,
    // 0, 2}.
    const KxMatrix::Entry first[] = {{2, 1.5}, {0, -1.0}, {2, 0.5}};
    matrix.AppendRow(3, first);
    matrix.AddRow(Row({0, 4, 0}), 0);
    // A row without entries still counts as a row of zeros.
    matrix.AppendRow(3, {});
}

} // namespace

TEST_F(KxMatrixTest, SparseRowsHoldTheSameCellsAsDenseOnes) {
    KxMatrix& dense = *m_matrix;
    KxMatrix sparse;
    // The width is fixed before any row is written, and the rows that follow have to match it.
    sparse.MakeSparse(3);
    WriteRows(dense);
    WriteRows(sparse);
    EXPECT_TRUE(sparse.IsSparse());
    EXPECT_EQ(sparse.GetData(), nullptr);
    const Rows expected{{0, 4, 0}, {-1, 0, 2}, {0, 0, 0}};
    EXPECT_EQ(Cells(dense), expected) << "entries of one column add up; the added row swapped in front";
    EXPECT_EQ(DenseCells(sparse), expected);
    // Three entries come from the first row, where the two for column 2 stay separate, one from
    // {0, 4, 0} and none from the empty row.
    EXPECT_EQ(sparse.GetEntryCount(), 4) << "a sparse matrix stores only what was written";
    EXPECT_EQ(sparse.RowEnd(0) - sparse.RowBegin(0), 1) << "a dense row keeps its non-zeros";
    // The swapped rows hold one entry and none, so rows of unequal length have to change places.
    sparse.SwapRows(0, 2);
    EXPECT_EQ(DenseCells(sparse), (Rows{{0, 0, 0}, {-1, 0, 2}, {0, 4, 0}}));
}

TEST_F(KxMatrixTest, SparseRowRefusesAColumnOutsideTheRowOrAnotherWidth) {
    for (const bool sparse : {false, true}) {
        KxMatrix matrix;
        if (sparse) matrix.MakeSparse(3);
        matrix.AppendRow(3, {{1, 2.0}});
        const Rows before = DenseCells(matrix);
        // The first entry is valid and the second is not, so the whole row must be checked before
        // anything of it is kept.
        EXPECT_THROW(matrix.AppendRow(3, {{0, 1.0}, {3, 1.0}}), pf::InvalidArgException);
        EXPECT_THROW(matrix.AppendRow(3, {{-1, 1.0}}), pf::InvalidArgException);
        EXPECT_THROW(matrix.AppendRow(4, {{0, 1.0}}), pf::InvalidArgException);
        EXPECT_EQ(DenseCells(matrix), before) << (sparse ? "sparse" : "dense");
    }
}

TEST_F(KxMatrixTest, SparseMatrixEmptiedStartsAfreshAndResizedKeepsItsRows) {
    KxMatrix matrix;
    matrix.MakeSparse(3);
    matrix.AppendRow(3, {{0, 1.0}, {2, 2.0}});
    matrix.AppendRow(3, {{1, 3.0}});
    // The entry in column 2 is dropped, and the added third row has no entries.
    matrix.Resize(3, 2);
    EXPECT_EQ(DenseCells(matrix), (Rows{{1, 0}, {0, 3}, {0, 0}})) << "entries beyond the width go";
    matrix.Resize(0, 3);
    EXPECT_EQ(matrix.GetRows(), 0);
    EXPECT_EQ(matrix.GetEntryCount(), 0);
    EXPECT_TRUE(matrix.IsSparse());
    // The new row shows its own 5 alone; nothing from the rows before the emptying comes back.
    matrix.AppendRow(3, {{2, 5.0}});
    EXPECT_EQ(DenseCells(matrix), (Rows{{0, 0, 5}}));
}
