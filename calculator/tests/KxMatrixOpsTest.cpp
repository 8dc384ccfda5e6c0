// The elimination each Newton iteration relies on, and the helpers of the electromechanical tables.
#include "calculator/KxMatrixOps.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Values go into the matrix storage in order, row by row: {0, 2, 3, 1} as 2×2 gives the rows (0,
// 2) and (3, 1). Nothing checks the count, so values must not hold more than rows × columns
// numbers.
void Fill(KxMatrix& matrix, int rows, int columns, const std::vector<double>& values) {
    matrix.Resize(rows, columns);
    std::copy(values.begin(), values.end(), matrix.GetData());
}

KxVector Vector(std::initializer_list<double> values) {
    KxVector vector;
    vector.assign(values);
    return vector;
}

TEST(KxGaussSolve, SwapsRowsForAZeroPivotAndSolvesExactly) {
    KxMatrix a;
    // The first pivot is 0, so elimination cannot start without exchanging the rows. The second
    // equation of the pair, 2·x1 = 4, gives x1 = 2, and 3·x0 + 2 = 8 then gives x0 = 2.
    Fill(a, 2, 2, {0, 2, 3, 1});
    KxVector b = Vector({4, 8});
    KxVector x;
    ASSERT_TRUE(KxGaussSolve(a, b, x));
    EXPECT_EQ(x, Vector({2, 2}));
}

TEST(KxGaussSolve, SolvesAGeneralSystem) {
    // x = (1, −2, 3)
    KxMatrix a;
    Fill(a, 3, 3, {2, 1, -1, -3, -1, 2, -2, 1, 2});
    KxVector b = Vector({-3, 5, 2});
    KxVector x;
    ASSERT_TRUE(KxGaussSolve(a, b, x));
    ASSERT_EQ(x.size(), 3u);
    EXPECT_NEAR(x[0], 1, 1e-12);
    EXPECT_NEAR(x[1], -2, 1e-12);
    EXPECT_NEAR(x[2], 3, 1e-12);
}

TEST(KxGaussSolve, RefusesWhatHasNoSingleSolution) {
    struct Case {
        const char* name;
        int rows;
        int columns;
        std::vector<double> values;
        KxVector b;
    };
    // The first two systems are consistent: (1, 2) and (2, 4) with right-hand side (1, 2) have
    // endless solutions. They must be refused all the same, since no single one can be chosen.
    const Case cases[] = {
        {"zero column", 2, 2, {0, 1, 0, 2}, Vector({1, 2})},
        {"dependent rows", 2, 2, {1, 2, 2, 4}, Vector({1, 2})},
        {"not square", 2, 3, {1, 0, 0, 0, 1, 0}, Vector({1, 2})},
        {"empty", 0, 0, {}, KxVector()},
        {"right-hand side too short", 2, 2, {1, 0, 0, 1}, Vector({1})},
    };
    for (const Case& c : cases) {
        KxMatrix a;
        Fill(a, c.rows, c.columns, c.values);
        KxVector b = c.b;
        // Three stale values, a length no case has as its row count, so the size check below
        // proves that a refused solve resized the result too.
        KxVector x = Vector({9, 9, 9});
        EXPECT_FALSE(KxGaussSolve(a, b, x)) << c.name;
        // The result always takes the row count.
        EXPECT_EQ(x.size(), static_cast<size_t>(c.rows)) << c.name;
    }
}

TEST(KxPopLastRow, AnswersTheLastRowAndKeepsTheOthers) {
    KxMatrix matrix;
    Fill(matrix, 3, 2, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(KxPopLastRow(matrix), Vector({5, 6}));
    EXPECT_EQ(matrix.GetRows(), 2);
    EXPECT_EQ(matrix.GetColumns(), 2);
    EXPECT_EQ(KxPopLastRow(matrix), Vector({3, 4}));
    EXPECT_EQ(KxPopLastRow(matrix), Vector({1, 2}));
    // Three pops have used up the three rows, and a matrix without rows has nothing to answer.
    EXPECT_THROW(KxPopLastRow(matrix), pf::InvalidArgException);
}

TEST(KxVectorDifference, HasTheSecondOperandsLength) {
    // 5 − 1 and 7 − 2; the surplus 9 is dropped. The reverse, a first operand shorter than the
    // second, throws.
    EXPECT_EQ(KxVectorDifference(Vector({5, 7, 9}), Vector({1, 2})), Vector({4, 5}));
    EXPECT_EQ(KxVectorDifference(Vector({1}), KxVector()), KxVector());
    EXPECT_THROW(KxVectorDifference(Vector({1}), Vector({1, 2})), pf::InvalidArgException);
}

} // namespace
