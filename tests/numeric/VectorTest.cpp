/*
 * Pins down the storage and error rules of the vector and matrix classes and the raw array
 * helpers. Misuse such as a bad index or unequal sizes does not throw: the operation prints a
 * report and carries on with a substitute value. The tests therefore check both the value and the
 * captured console text. Since take() also empties the capture, each check sees just the output
 * since the last one, and a bare take() discards reports that are not of interest.
 */
#include "numeric/Vector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/numeric/ConsoleCapture.h"

TEST(Vector, InitSizesAndNegativeSizes)
{
    ConsoleCapture console;
    const struct { int n, size; } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {7, 7}};
    for (auto [n, size] : cases) {
        // Starts with five elements, so init has to replace existing storage and, for sizes of 0
        // or less, leave a null pointer.
        dVector d(5);
        d.init(n);
        EXPECT_EQ(d.size, size) << n;
        EXPECT_EQ(d.data == nullptr, size == 0) << n;
        iVector v(5);
        v.init(n);
        EXPECT_EQ(v.size, size) << n;
        EXPECT_EQ(v.data == nullptr, size == 0) << n;
        iVector w(n);
        EXPECT_EQ(w.size, size) << n;
    }
    iVector z(4);
    z.zero();
    for (int i = 0; i < 4; i++) EXPECT_EQ(z[i], 0);
    EXPECT_EQ(console.text, "");
}

TEST(Vector, IndexOutOfRangeReportsAndYieldsScratchZero)
{
    ConsoleCapture console;
    dVector d(3);
    for (int i = 0; i < 3; i++) d[i] = i + 1.0;
    // One past the end is the first bad index for three elements.
    EXPECT_EQ(d[3], 0.0);
    EXPECT_EQ(console.take(), VectorReport("dVector::[]", "index out of range"));
    d[-1] = 99.0;  // reaches no vector
    // The scratch element is zero again at each bad access, so the 99 stored through the previous
    // one is not seen here.
    EXPECT_EQ(d[5], 0.0) << "a write through a bad index shows through the next";
    console.take();
    // The stray write must have left the real elements as they were.
    for (int i = 0; i < 3; i++) EXPECT_EQ(d[i], i + 1.0);

    // The const operator follows the same rule and prints the same report.
    const dVector& c = d;
    EXPECT_EQ(c[3], 0.0);
    EXPECT_EQ(console.take(), VectorReport("dVector::[]", "index out of range"));

    iVector v(2);
    v[0] = 4;
    v[2] = 7;
    EXPECT_EQ(console.take(), VectorReport("iVector::[]", "index out of range"));
    EXPECT_EQ(v[-1], 0);
    EXPECT_EQ(v[0], 4);
    console.take();

    dVector empty;
    EXPECT_EQ(empty[0], 0.0);
    EXPECT_EQ(console.take(), VectorReport("dVector::[]", "index out of range"));
}

TEST(Vector, CopiesAreDeepAndAssignmentResizes)
{
    ConsoleCapture console;
    dVector a(3);
    for (int i = 0; i < 3; i++) a[i] = i;
    dVector b(a);
    b[0] = 10;
    EXPECT_EQ(a[0], 0.0);

    dVector five(5);
    for (int i = 0; i < 5; i++) five[i] = 2.0 * i;
    b = five;
    ASSERT_EQ(b.size, 5);
    EXPECT_EQ(b[4], 8.0);
    // Equal pointers would mean shared storage, and a write to one vector would change the other.
    EXPECT_NE(b.data, five.data);

    dVector same(5);
    // Kept to show that assignment between equal sizes copies into the existing block, so a
    // pointer to the data stays valid. A change of size gives no such promise.
    double* storage = same.data;
    same = five;
    EXPECT_EQ(same.data, storage) << "equal sizes reuse the storage";
    EXPECT_EQ(same[3], 6.0);

    // Self-assignment must not release or clear the elements before they are read.
    same = same;
    EXPECT_EQ(same[3], 6.0);
    b = dVector();
    EXPECT_EQ(b.size, 0);
    EXPECT_EQ(b.data, nullptr);

    iVector i1(2);
    i1[0] = 1, i1[1] = 2;
    iVector i2(i1);
    i2[1] = 5;
    EXPECT_EQ(i1[1], 2);
    i1 = i2;
    EXPECT_EQ(i1[1], 5);
    EXPECT_EQ(console.text, "");
}

TEST(Vector, ArithmeticAndSizeMismatch)
{
    ConsoleCapture console;
    dVector a(3), b(3), two(2);
    for (int i = 0; i < 3; i++) a[i] = i + 1.0, b[i] = 10.0 * (i + 1);
    two[0] = 1, two[1] = 1;

    // These values are whole numbers that a double holds exactly, so the results can be compared
    // with EXPECT_EQ.
    const struct { dVector r; double e0, e1, e2; } cases[] = {
        {a + b, 11, 22, 33}, {b - a, 9, 18, 27}, {a * 2.0, 2, 4, 6}, {b / 10.0, 1, 2, 3}};
    for (const auto& c : cases) {
        ASSERT_EQ(c.r.size, 3);
        EXPECT_EQ(c.r[0], c.e0);
        EXPECT_EQ(c.r[1], c.e1);
        EXPECT_EQ(c.r[2], c.e2);
    }
    EXPECT_EQ(console.take(), "");

    // The left operand sets the size of the result. A shorter right operand is padded with zeros,
    // so the last element is 3 + 0 = 3, and the mismatch is reported once, not per element.
    dVector s = a + two;
    EXPECT_EQ(console.take(), VectorReport("dVector::operator+", "size inconsistent"));
    ASSERT_EQ(s.size, 3);
    EXPECT_EQ(s[0], 2.0);
    EXPECT_EQ(s[2], 3.0) << "the missing element counts as 0";
    // Here the left operand is the shorter one: the result has two elements, the third of a is
    // left out, and the second is 1 - 2 = -1.
    dVector d = two - a;
    EXPECT_EQ(console.take(), VectorReport("dVector::operator-", "size inconsistent"));
    ASSERT_EQ(d.size, 2);
    EXPECT_EQ(d[1], -1.0);

    // Division by zero follows floating-point rules: 1 / 0.0 is infinite.
    dVector q = a / 0.0;
    EXPECT_TRUE(std::isinf(q[0]));
}

TEST(Vector, DotAndNorm)
{
    ConsoleCapture console;
    dVector a(2), b(2), c(3);
    a[0] = 3, a[1] = 4, b[0] = -1, b[1] = 2;
    c.zero();
    EXPECT_EQ(dot(a, b), 5.0);
    EXPECT_EQ(norm2(a), 5.0);
    EXPECT_EQ(norm2(dVector()), 0.0);
    EXPECT_EQ(norm2(c), 0.0);
    EXPECT_EQ(console.take(), "");
    EXPECT_EQ(dot(a, c), 0.0);
    // dot words its report differently from the operators, so VectorReport does not fit here.
    EXPECT_EQ(console.take(), "dot Error:\n  Incompatible vector sizes for dot.\n");
}

TEST(Matrix, ShapesAndStorage)
{
    ConsoleCapture console;
    // A negative dimension makes both 0, but a zero one leaves the other alone: 3 x -2 becomes 0 x
    // 0, while 0 x 5 keeps its 5 columns. Storage depends on the rows, so 1 x 0 has some and 0 x 5
    // has none.
    const struct { int r, c, rows, cols; bool storage; } cases[] = {
        {-1, 5, 0, 0, false}, {3, -2, 0, 0, false}, {0, 5, 0, 5, false}, {2, 3, 2, 3, true}, {1, 0, 1, 0, true}};
    for (auto [r, c, rows, cols, storage] : cases) {
        dMatrix m(r, c);
        EXPECT_EQ(m.rows, rows) << r << "x" << c;
        EXPECT_EQ(m.cols, cols) << r << "x" << c;
        EXPECT_EQ(m.data != nullptr, storage) << r << "x" << c;
    }
    dMatrix m(2, 2);
    m.zero();
    m(0, 1) = 5;
    m.init(3, 1);
    EXPECT_EQ(m.rows, 3);
    EXPECT_EQ(m.cols, 1);
    EXPECT_EQ(console.text, "");
}

TEST(Matrix, ElementAccessOutOfRange)
{
    ConsoleCapture console;
    dMatrix m(2, 2);
    m.zero();
    m(0, 0) = 7;
    m(1, 1) = 4;
    // Unlike a vector, a matrix answers a bad index with its own element (0, 0); the 7 there tells
    // it from a scratch zero.
    EXPECT_EQ(m(2, 0), 7.0) << "yields element (0, 0)";
    EXPECT_EQ(console.take(), VectorReport("dMatrix::[][]", "index out of range"));
    EXPECT_EQ(m(0, -1), 7.0);
    EXPECT_EQ(console.take(), VectorReport("dMatrix::[][]", "index out of range"));

    dMatrix none;
    none(0, 0) = 3;  // no element to yield: a scratch one
    EXPECT_EQ(console.take(), VectorReport("dMatrix::[][]", "index out of range"));
    EXPECT_EQ(none(0, 0), 0.0);
    console.take();
    // Two rows without columns still have no element (0, 0), so the scratch one serves again.
    dMatrix noColumns(2, 0);
    EXPECT_EQ(noColumns(0, 0), 0.0);
    EXPECT_EQ(console.take(), VectorReport("dMatrix::[][]", "index out of range"));
}

TEST(Matrix, CopyAndAssignment)
{
    dMatrix a(2, 3);
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 3; j++) a(i, j) = 10 * i + j;
    dMatrix b(a);
    b(1, 2) = -1;
    EXPECT_EQ(a(1, 2), 12.0);
    dMatrix c(5, 5);
    c = a;
    EXPECT_EQ(c.rows, 2);
    EXPECT_EQ(c.cols, 3);
    EXPECT_EQ(c(1, 1), 11.0);
    EXPECT_NE(c.data, a.data);
    c = c;
    EXPECT_EQ(c.rows, 2);
    EXPECT_EQ(c(1, 2), 12.0) << "self-assignment leaves the matrix unchanged";
    // An empty matrix passes on its shape too: the 4 columns survive although there is no data.
    c = dMatrix(0, 4);
    EXPECT_EQ(c.rows, 0);
    EXPECT_EQ(c.cols, 4);
    EXPECT_EQ(c.data, nullptr);
}

TEST(RawArrays, TablesHaveTheirShapes)
{
    double** t = allocDoubleTable(3, 2);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 2; j++) t[i][j] = i * j;
    EXPECT_EQ(t[2][1], 2.0);
    // Takes the same shape as the allocation.
    freeDoubleTable(t, 3, 2);
    int** it = allocIntTable(2, 3);
    ASSERT_NE(it, nullptr);
    // The row pointers end with a null entry, one past the last row.
    EXPECT_EQ(it[2], nullptr);
    for (int i = 0; i < 2; i++)
        for (int j = 0; j <= 3; j++) it[i][j] = j;
    freeIntTable(it, 2);
    double* d = allocDoubleArray(4);
    int* k = allocIntArray(4);
    d[3] = 1;
    k[3] = 1;
    freeDoubleArray(d);
    freeIntArray(k);
}
