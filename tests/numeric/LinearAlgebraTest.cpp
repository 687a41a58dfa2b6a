/*
 * Checks LU decomposition, solving and inversion, and the symmetric eigenvalue solver, on small
 * matrices whose answers are known in closed form or follow from an identity such as V^T V = I.
 * The LU routines take raw row pointers and a size, while eigen works on the matrix and vector
 * objects. luDecompose replaces its matrix by the factors and records the row exchanges, which
 * luSolve then needs. Where a message is expected, a ConsoleCapture is created before the call and
 * read after it.
 */
#include "numeric/LinearAlgebra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/numeric/ConsoleCapture.h"

namespace {

// The column count comes from the first row, so rows must not be empty and no later row may be
// shorter.
dMatrix MatrixOf(const std::vector<std::vector<double>>& rows)
{
    dMatrix m(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (int i = 0; i < m.rows; i++)
        for (int j = 0; j < m.cols; j++) m.data[i][j] = rows[i][j];
    return m;
}

dMatrix Product(const dMatrix& a, const dMatrix& b)
{
    dMatrix c(a.rows, b.cols);
    // The loop below accumulates with +=, so the entries must start at zero.
    c.zero();
    for (int i = 0; i < a.rows; i++)
        for (int j = 0; j < b.cols; j++)
            for (int k = 0; k < a.cols; k++) c.data[i][j] += a.data[i][k] * b.data[k][j];
    return c;
}

void ExpectIdentity(const dMatrix& m, double tolerance)
{
    for (int i = 0; i < m.rows; i++)
        for (int j = 0; j < m.cols; j++) EXPECT_NEAR(m.data[i][j], i == j ? 1.0 : 0.0, tolerance) << i << "," << j;
}

}  // namespace

TEST(LinearAlgebra, InverseOfSmallMatrices)
{
    // Third case: det = 4*6 - 7*2 = 10, so the inverse is {{6, -7}, {-2, 4}} / 10.
    const struct { std::vector<std::vector<double>> a; std::vector<std::vector<double>> inverse; } cases[] = {
        {{{1, 0}, {0, 1}}, {{1, 0}, {0, 1}}},
        {{{0, 1}, {1, 0}}, {{0, 1}, {1, 0}}},
        {{{4, 7}, {2, 6}}, {{0.6, -0.7}, {-0.2, 0.4}}},
    };
    for (const auto& c : cases) {
        dMatrix a = MatrixOf(c.a), y(2, 2);
        EXPECT_EQ(invertMatrix(2, a.data, y.data), 0);
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < 2; j++) {
                EXPECT_NEAR(y.data[i][j], c.inverse[i][j], 1e-15);
                EXPECT_EQ(a.data[i][j], c.a[i][j]) << "a is not changed";
            }
    }
    // The zero at the top of column 0 makes row 1 the pivot row: one exchange turns d to -1, and
    // indx[0] holds the zero-based row 1.
    dMatrix swap = MatrixOf({{0, 1}, {1, 0}});
    int indx[2];
    double d;
    luDecompose(swap.data, 2, indx, &d);
    EXPECT_EQ(d, -1.0);
    EXPECT_EQ(indx[0], 1);
}

TEST(LinearAlgebra, SolveAndDeterminantNeedPivoting)
{
    // A leading zero pivot forces a row exchange; cofactor expansion gives
    // det = 13, and A x = b has x = (1, 2, 3).
    dMatrix a = MatrixOf({{0, 2, 1}, {1, -1, 2}, {3, 0, 1}});
    double b[3] = {7, 5, 6};
    int indx[3];
    double d;
    luDecompose(a.data, 3, indx, &d);
    // d carries the sign of the row exchanges and the diagonal of the factored matrix holds the
    // pivots. Taking the largest pivot per column gives 3, 2 and 13/6 after two exchanges, so the
    // product is 13.
    double det = d;
    for (int i = 0; i < 3; i++) det *= a.data[i][i];
    EXPECT_NEAR(det, 13.0, 1e-13);
    // The solution overwrites b.
    luSolve(a.data, 3, indx, b);
    EXPECT_NEAR(b[0], 1.0, 1e-14);
    EXPECT_NEAR(b[1], 2.0, 1e-14);
    EXPECT_NEAR(b[2], 3.0, 1e-14);

    // A x Inverse = I for an ill-scaled 4 x 4 (rows differ by 1e6 in scale,
    // which the implicit pivoting must handle).
    dMatrix m = MatrixOf({{1e6, 2e6, 0, 1e6}, {1, 0, 3, 2}, {0.5, 1, 1, 0}, {2, -1, 0, 1e-3}});
    dMatrix inverse(4, 4);
    invertMatrix(4, m.data, inverse.data);
    ExpectIdentity(Product(m, inverse), 1e-10);
}

TEST(LinearAlgebra, ZeroRowIsReportedAsAnErrorAndWorkGoesOn)
{
    dMatrix a = MatrixOf({{1, 2, 3}, {0, 0, 0}, {4, 5, 6}});
    dMatrix y(3, 3);
    ConsoleCapture console;
    invertMatrix(3, a.data, y.data);
    EXPECT_EQ(console.take(), "Singular matrix in routine LUDCMP\n");
    EXPECT_EQ(console.diagnostics.errors(), 1);
    bool huge = false;
    // Non-finite entries are tested separately because a NaN would fail the > 1e15 comparison.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) huge = huge || !std::isfinite(y.data[i][j]) || std::fabs(y.data[i][j]) > 1e15;
    EXPECT_TRUE(huge) << "a singular system gives very large or non-finite entries";
}

TEST(LinearAlgebra, EigenOfSmallSymmetricMatrices)
{
    dMatrix vectors;
    dVector values;
    eigen(MatrixOf({{3, 0}, {0, 1}}), values, vectors);
    ASSERT_EQ(values.size, 2);
    EXPECT_EQ(values[0], 3.0) << "no sorting";
    EXPECT_EQ(values[1], 1.0);
    // An eigenvector is fixed only up to its sign, hence the absolute values.
    EXPECT_EQ(std::fabs(vectors(0, 0)), 1.0);
    EXPECT_EQ(std::fabs(vectors(1, 1)), 1.0);

    eigen(MatrixOf({{2, 1}, {1, 2}}), values, vectors);
    std::vector<double> sorted = {values[0], values[1]};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 1.0, 1e-15);
    EXPECT_NEAR(sorted[1], 3.0, 1e-15);
    for (int j = 0; j < 2; j++) {
        // Eigenvalue 1 has direction (1, -1) with ratio -1, and eigenvalue 3 has (1, 1) with ratio
        // 1, negated below. Both give -1 whatever the order or sign.
        double ratio = vectors(1, j) / vectors(0, j);
        EXPECT_NEAR(std::fabs(values[j] - 1.0) < 0.5 ? ratio : -ratio, -1.0, 1e-14);
        EXPECT_NEAR(std::hypot(vectors(0, j), vectors(1, j)), 1.0, 1e-15);
    }
}

TEST(LinearAlgebra, EigenOfTridiagonalToeplitz)
{
    // The n x n matrix tridiag(-1, 2, -1) has eigenvalues 2 - 2 cos(k pi/(n + 1));
    // A v = lambda v and V orthonormal check the vectors.
    const int n = 6;
    dMatrix a(n, n);
    a.zero();
    for (int i = 0; i < n; i++) {
        a(i, i) = 2;
        if (i > 0) a(i, i - 1) = a(i - 1, i) = -1;
    }
    dMatrix copy = a, vectors;
    dVector values;
    eigen(a, values, vectors);
    // Only this copy is sorted, since values[j] must stay paired with column j of vectors. The
    // expected values already ascend with k, from about 0.198 at k = 1.
    std::vector<double> got(values.data, values.data + n), expected;
    for (int k = 1; k <= n; k++) expected.push_back(2 - 2 * std::cos(k * M_PI / (n + 1)));
    std::sort(got.begin(), got.end());
    for (int k = 0; k < n; k++) EXPECT_NEAR(got[k], expected[k], 1e-14);
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            double av = 0;
            for (int k = 0; k < n; k++) av += a(i, k) * vectors(k, j);
            EXPECT_NEAR(av, values[j] * vectors(i, j), 1e-14);
        }
    dMatrix vt(n, n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) vt(i, j) = vectors(j, i);
    // Entry (i, j) of this product is the dot product of eigenvectors i and j.
    ExpectIdentity(Product(vt, vectors), 1e-14);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) EXPECT_EQ(a(i, j), copy(i, j)) << "A is not changed";
}

TEST(LinearAlgebra, QLStopsOnInputThatCannotConverge)
{
    dMatrix a(3, 3);
    a.zero();
    a(0, 0) = 1;
    // Comparisons with NaN are false, so a convergence test that involves it cannot succeed.
    a(1, 1) = NAN;
    a(0, 1) = a(1, 0) = 0.5;
    a(1, 2) = a(2, 1) = 0.25;
    dVector values;
    dMatrix vectors;
    ConsoleCapture console;
    eigen(a, values, vectors);  // must return
    std::string out = console.take();
    EXPECT_EQ(console.diagnostics.errors(), 0) << "an iteration limit is a warning";
    EXPECT_NE(out.find("Too many iterations in TQLI.\n"), std::string::npos);
    // A 3 x 3 matrix allows three warnings in a row; the trailing "Too" matches only if a fourth
    // follows.
    EXPECT_EQ(out.find("Too many iterations in TQLI.\nToo many iterations in TQLI.\nToo many iterations in TQLI.\nToo"),
              std::string::npos)
        << "at most once per eigenvalue index";
}
