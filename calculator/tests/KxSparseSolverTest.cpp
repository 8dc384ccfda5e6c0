// The fluid worker's sparse factorisation held against the dense elimination: on the benchmark's
// line networks through their Newton iterations, on sequences of matrices that change what the
// kept pattern, the kept entry slots and the pivot order can do, and on the systems the elimination
// refuses; each with the matrix written densely and as sparse rows.
#include "calculator/KxSparseSolver.h"
#include "LineNetwork.h"
#include "calculator/KxMatrixOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kAgreement = 1e-9;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct System {
    int rows = 0;
    int columns = 0;
    std::vector<double> a;
    std::vector<double> b;
};

// How a system's matrix is written.
enum class Form {
    dense,
    // Each row's non-zeros only, columns descending: the entries' layout follows the values.
    sparseNonZeros,
    // Every cell as an entry, zeros too: the same layout for every matrix of a size.
    sparseAllCells,
};
constexpr Form kForms[] = {Form::dense, Form::sparseNonZeros, Form::sparseAllCells};

const char* NameOf(Form form) {
    switch (form) {
    case Form::dense:
        return "dense rows";
    case Form::sparseNonZeros:
        return "sparse rows of the non-zeros";
    case Form::sparseAllCells:
        return "sparse rows of every cell";
    }
    return "";
}

void Fill(KxMatrix& matrix, const System& system, Form form = Form::dense) {
    if (form == Form::dense) {
        matrix.Resize(system.rows, system.columns);
        std::copy(system.a.begin(), system.a.end(), matrix.GetData());
        return;
    }
    matrix.MakeSparse(system.columns);
    for (int r = 0; r < system.rows; ++r) {
        std::vector<KxMatrix::Entry> entries;
        for (int c = system.columns - 1; c >= 0; --c) {
            const double value = system.a[static_cast<size_t>(r * system.columns + c)];
            if (value != 0.0 || form == Form::sparseAllCells) entries.emplace_back(c, value);
        }
        matrix.AppendRow(system.columns, entries);
    }
}

KxVector Vector(const std::vector<double>& values) {
    KxVector vector;
    vector.assign(values.begin(), values.end());
    return vector;
}

// The dense elimination's answer; it works on copies, since it changes its operands.
bool DenseSolve(const KxMatrix& a, const KxVector& b, KxVector& x) {
    KxMatrix copy;
    a.CopyTo(copy);
    KxVector right = b;
    return KxGaussSolve(copy, right, x);
}

// The two solutions agree to kAgreement, relative to the largest element of the dense one.
void ExpectAgreement(const KxVector& sparse, const KxVector& dense) {
    ASSERT_EQ(sparse.size(), dense.size());
    double largest = 0.0;
    double difference = 0.0;
    for (size_t j = 0; j < dense.size(); ++j) {
        largest = std::max(largest, std::fabs(dense[j]));
        difference = std::max(difference, std::fabs(sparse[j] - dense[j]));
    }
    EXPECT_LE(difference, kAgreement * largest);
}

// Solves the system both ways; both must succeed and agree, or both refuse it.
void ExpectSameAnswer(KxSparseSolver& solver, const KxMatrix& a, const KxVector& b, bool solvable) {
    KxVector sparse;
    KxVector dense;
    const bool sparseSolved = solver.Solve(a, b, sparse);
    ASSERT_EQ(DenseSolve(a, b, dense), solvable);
    ASSERT_EQ(sparseSolved, solvable);
    ASSERT_EQ(sparse.size(), static_cast<size_t>(a.GetRows())) << "the result always takes the row count";
    if (solvable) ExpectAgreement(sparse, dense);
}

// The network's equations at x, written by its components through their proxies as the worker
// has them written.
void Evaluate(calctest::LineNetwork& network, const KxVector& x, KxMatrix& jacobian, KxVector& residual) {
    residual.clear();
    for (KxCOMObject& component : network.Components()) {
        int iteration = 0;
        component.Evaluate(3, x, &jacobian, residual, &iteration);
    }
}

struct NetworkCase {
    calctest::LineShape shape;
    int nodes;
};

TEST(KxSparseSolver, MatchesTheDenseEliminationThroughTheNewtonIterationsOfLineNetworks) {
    const NetworkCase cases[] = {{calctest::LineShape::chain, 10},     {calctest::LineShape::chain, 200},
                                 {calctest::LineShape::chain, 500},    {calctest::LineShape::branched, 10},
                                 {calctest::LineShape::branched, 200}, {calctest::LineShape::branched, 500}};
    for (const NetworkCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.shape == calctest::LineShape::chain ? "chain " : "branched ") << c.nodes);
        calctest::LineNetwork network(c.shape, c.nodes);
        int n = 0;
        for (KxCOMObject& component : network.Components())
            component.NumberNodes(3, n);
        KxVector x(static_cast<size_t>(n));
        KxSparseSolver sparseSolver;
        KxSparseSolver denseSolver;
        KxMatrix sparse;
        KxMatrix dense;
        KxVector residual;
        // From zero to the solution: the first iteration analyses, the others refactorise with the
        // entries' slots kept.
        for (int iteration = 0; iteration < 6; ++iteration) {
            sparse.MakeSparse(n);
            Evaluate(network, x, sparse, residual);
            ASSERT_EQ(sparse.GetRows(), n);
            KxVector dx;
            ASSERT_TRUE(sparseSolver.Solve(sparse, residual, dx));
            dense.Resize(0, 0);
            Evaluate(network, x, dense, residual);
            KxVector fromDenseRows;
            ASSERT_TRUE(denseSolver.Solve(dense, residual, fromDenseRows));
            KxVector reference;
            ASSERT_TRUE(DenseSolve(dense, residual, reference));
            ExpectAgreement(dx, reference);
            ExpectAgreement(fromDenseRows, reference);
            x = KxVectorDifference(x, dx);
        }
        EXPECT_LT(network.Imbalance(x), 1e-9 * calctest::LineNetwork::kPumpPressure) << "Newton converged";
    }
}

struct SequenceCase {
    const char* name;
    // Solved in turn by one solver.
    std::vector<System> systems;
    // Which of them have a single solution.
    std::vector<bool> solvable;
};

TEST(KxSparseSolver, AgreesWithTheDenseEliminationWhenTheValuesChange) {
    const SequenceCase cases[] = {
        {"values change inside the pattern",
         {{2, 2, {4, 1, 1, 3}, {1, 2}}, {2, 2, {2, 1, 1, 5}, {3, 1}}},
         {true, true}},
        {"a non-zero appears outside the pattern",
         {{2, 2, {1, 0, 0, 1}, {1, 2}}, {2, 2, {1, 2, 0, 1}, {1, 2}}, {2, 2, {1, 0, 3, 1}, {1, 2}}},
         {true, true, true}},
        // The pivots kept from the first matrix, its diagonal, would make the second one's first
        // pivot 1e-14 and its solution wrong in the fourth digit: the values are factorised afresh.
        {"the kept pivot order turns unstable",
         {{2, 2, {1, 1e-3, 1e-3, 1}, {1, 2}}, {2, 2, {1e-14, 1, 1, 1}, {1, 2}}},
         {true, true}},
        {"a pivot becomes zero", {{1, 1, {1}, {1}}, {1, 1, {0}, {1}}, {1, 1, {2}, {1}}}, {true, false, true}},
        {"a regular matrix becomes singular and regular again",
         {{2, 2, {1, 2, 2, 5}, {1, 2}}, {2, 2, {1, 2, 2, 4}, {1, 2}}, {2, 2, {1, 2, 2, 6}, {1, 2}}},
         {true, false, true}},
        {"a singular matrix first",
         {{2, 2, {0, 1, 0, 2}, {1, 2}}, {2, 2, {3, 1, 0, 2}, {1, 2}}},
         {false, true}},
        {"the size changes",
         {{2, 2, {2, 1, 1, 2}, {1, 2}}, {3, 3, {2, 1, 0, 1, 2, 1, 0, 1, 2}, {1, 2, 3}}, {1, 1, {4}, {2}}},
         {true, true, true}},
    };
    for (const SequenceCase& c : cases) {
        for (const Form form : kForms) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << NameOf(form));
            KxSparseSolver solver;
            for (size_t i = 0; i < c.systems.size(); ++i) {
                SCOPED_TRACE(::testing::Message() << "system " << i);
                KxMatrix a;
                Fill(a, c.systems[i], form);
                ExpectSameAnswer(solver, a, Vector(c.systems[i].b), c.solvable[i]);
            }
        }
    }
}

// The components of a circuit write the same rows in another order, or another number of entries,
// when a valve switches regime: every slot is found afresh, and a repeated column adds up.
TEST(KxSparseSolver, SparseRowsAgreeWhenTheirEntriesMoveRepeatOrAppear) {
    using Entries = std::vector<KxMatrix::Entry>;
    struct Step {
        std::vector<Entries> rows;
        std::vector<double> b;
    };
    const std::vector<Step> steps = {
        {{{{0, 4.0}, {1, 1.0}}, {{0, 1.0}, {1, 3.0}, {2, 1.0}}, {{1, 1.0}, {2, 2.0}}}, {1, 2, 3}},
        {{{{1, 1.0}, {0, 4.0}}, {{2, 1.0}, {0, 1.0}, {1, 3.0}}, {{2, 2.0}, {1, 1.0}}}, {1, 2, 3}},
        {{{{0, 2.0}, {0, 2.0}, {1, 1.0}}, {{0, 1.0}, {1, 3.0}, {2, 1.0}}, {{1, 1.0}, {2, 2.0}}}, {3, 2, 1}},
        {{{{0, 4.0}, {1, 1.0}, {2, 5.0}}, {{0, 1.0}, {1, 3.0}, {2, 1.0}}, {{0, 7.0}, {1, 1.0}, {2, 2.0}}},
         {1, 2, 3}},
        {{{{0, 4.0}, {1, 1.0}}, {{0, 1.0}, {1, 3.0}, {2, 1.0}}, {{1, 1.0}, {2, 2.0}}}, {1, 2, 3}},
    };
    KxSparseSolver solver;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "step " << i);
        KxMatrix a;
        a.MakeSparse(3);
        for (const Entries& row : steps[i].rows)
            a.AppendRow(3, row);
        ExpectSameAnswer(solver, a, Vector(steps[i].b), true);
    }
}

TEST(KxSparseSolver, RefusesWhatTheDenseEliminationRefuses) {
    const SequenceCase cases[] = {
        {"zero column", {{2, 2, {0, 1, 0, 2}, {1, 2}}}, {false}},
        {"zero row", {{2, 2, {1, 2, 0, 0}, {1, 2}}}, {false}},
        {"dependent rows", {{2, 2, {1, 2, 2, 4}, {1, 2}}}, {false}},
        {"all zeros", {{3, 3, std::vector<double>(9), {1, 2, 3}}}, {false}},
        {"not square", {{2, 3, {1, 0, 0, 0, 1, 0}, {1, 2}}}, {false}},
        {"empty", {{0, 0, {}, {}}}, {false}},
        {"right-hand side too short", {{2, 2, {1, 0, 0, 1}, {1}}}, {false}},
    };
    for (const SequenceCase& c : cases) {
        for (const Form form : kForms) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << NameOf(form));
            KxSparseSolver solver;
            KxMatrix a;
            Fill(a, c.systems.front(), form);
            ExpectSameAnswer(solver, a, Vector(c.systems.front().b), false);
        }
    }
}

TEST(KxSparseSolver, LeavesItsOperandsAsTheyWere) {
    KxSparseSolver solver;
    KxMatrix a;
    Fill(a, {2, 2, {0, 2, 3, 1}, {}});
    const KxVector b = Vector({4, 8});
    KxVector x = Vector({9, 9, 9});
    ASSERT_TRUE(solver.Solve(a, b, x));
    EXPECT_EQ(x, Vector({2, 2}));
    EXPECT_EQ(std::vector<double>(a.GetData(), a.GetData() + 4), (std::vector<double>{0, 2, 3, 1}));
    EXPECT_EQ(b, Vector({4, 8}));
}

// The dense elimination carries a non-number into the solution; the sparse solve makes all of it
// one, and either way the worker's divergence check resets the solve.
TEST(KxSparseSolver, MatrixHoldingANonNumberHasNoNumericSolution) {
    for (double value : {kNaN, std::numeric_limits<double>::infinity()}) {
        for (const Form form : kForms) {
            SCOPED_TRACE(::testing::Message() << value << ", " << NameOf(form));
            KxSparseSolver solver;
            KxMatrix a;
            Fill(a, {2, 2, {1, 1, 1, 3}, {}}, form);
            KxVector x;
            ASSERT_TRUE(solver.Solve(a, Vector({1, 2}), x));
            Fill(a, {2, 2, {1, 1, value, 3}, {}}, form);
            ASSERT_TRUE(solver.Solve(a, Vector({1, 2}), x));
            ASSERT_EQ(x.size(), 2u);
            EXPECT_TRUE(std::isnan(x[0]) && std::isnan(x[1]));
        }
    }
    KxMatrix a;
    Fill(a, {2, 2, {1, 1, kNaN, 3}, {}});
    KxVector b = Vector({1, 2});
    KxVector dense;
    ASSERT_TRUE(KxGaussSolve(a, b, dense));
    EXPECT_TRUE(std::isnan(dense[0]) || std::isnan(dense[1]));
}

} // namespace
