// Conversions between language arrays and library vectors: element types
// convert, a float block of the right count is overwritten in place (its
// shape kept), anything else is replaced by a new n x 1 float array.
#include <gtest/gtest.h>

#include "engine/Evaluator.h"
#include "engine/ArrayConversions.h"
#include "tests/objects/CompiledScript.h"

namespace {

class ArrayConversionsTest : public testing::Test {
protected:
    CompiledScript script{"worksheet w { }"};
    void SetUp() override { ASSERT_TRUE(script.compiled); }
};

dVector vectorOf(std::initializer_list<double> values)
{
    dVector v(static_cast<int>(values.size()));
    int k = 0;
    for (double x : values) v[k++] = x;
    return v;
}

}  // namespace

TEST_F(ArrayConversionsTest, FloatElementsTruncateTowardZeroIntoIntegers)
{
    Handle* cell = NewCell();
    DVectorToArray(vectorOf({1.9, -2.7, 0.5}), cell);
    iVector v;
    ASSERT_TRUE(ArrayToIVector(cell, v));
    ASSERT_EQ(v.size, 3);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], -2);
    EXPECT_EQ(v[2], 0);
}

TEST_F(ArrayConversionsTest, IntElementsConvertAndAMissingBlockGivesNothing)
{
    Handle* cell = NewCell();
    ArrayBlock* block = NewArrayBlock(cell, TypeInt, 1, 2);
    StoreInt(ArrayData(block), 7);
    StoreInt(ArrayData(block) + 4, -3);
    dVector v;
    ASSERT_TRUE(ArrayToDVector(cell, v));
    ASSERT_EQ(v.size, 2);
    EXPECT_EQ(v[0], 7.0);
    EXPECT_EQ(v[1], -3.0);
    dMatrix m;
    ASSERT_TRUE(ArrayToDMatrix(cell, m));
    EXPECT_EQ(m.rows, 1);
    EXPECT_EQ(m.cols, 2);
    Handle* empty = NewCell();
    EXPECT_FALSE(ArrayToDVector(empty, v));
    EXPECT_EQ(v.size, 0);
    EXPECT_FALSE(ArrayToDMatrix(empty, m));
    EXPECT_EQ(m.rows, 0);
}

TEST_F(ArrayConversionsTest, VectorsOverwriteMatchingFloatBlocksInPlace)
{
    const struct {
        int rows, cols;
        TypeRecord** element;
        bool inPlace;
        int rowsAfter, colsAfter;
    } cases[] = {
        {1, 3, &TypeFloat, true, 1, 3},  // same count: the shape stays
        {3, 1, &TypeFloat, true, 3, 1},
        {2, 1, &TypeFloat, false, 3, 1},  // other count: a new column
        {3, 1, &TypeInt, false, 3, 1},    // other element type
    };
    for (const auto& c : cases) {
        Handle* cell = NewCell();
        ArrayBlock* before = NewArrayBlock(cell, *c.element, c.rows, c.cols);
        DVectorToArray(vectorOf({1, 2, 3}), cell);
        ArrayBlock* after = CellBlock(cell);
        // A replaced block may reuse the freed address, so only in place is checked by identity.
        if (c.inPlace) {
            EXPECT_EQ(after, before) << c.rows << " x " << c.cols;
        }
        EXPECT_EQ(after->rows, c.rowsAfter);
        EXPECT_EQ(after->cols, c.colsAfter);
        EXPECT_EQ(after->elementSize, 8);
        EXPECT_EQ(LoadFloat(ArrayData(after) + 16), 3.0);
    }
    Handle* cell = NewCell();
    NewArrayBlock(cell, TypeFloat, 2, 1);
    DVectorToArray(dVector(), cell);
    EXPECT_EQ(*cell, 0u);
}
