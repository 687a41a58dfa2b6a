/*
 * Copies numbers between a script array's block and the library's vectors and matrices. The inward
 * conversions find the cell's block, size the target and read it element by element, as float or
 * int by the block's element size; a cell without a block empties the target and returns false.
 * The outward ones take their block from floatBlock, so the result holds floats, and write nothing
 * when no block comes back.
 */
#include "engine/ArrayConversions.h"

#include "engine/Evaluator.h"
#include "engine/OperandStack.h"
#include "frontend/Builtins.h"

static ArrayBlock* blockOf(const Handle* cell)
{
    return cell && *cell ? CellBlock(cell) : nullptr;
}

// Element k as a number: a float or an int element as its value; an element
// of any other size (a void or char array's) is no number and reads as 0.
static double elementAt(ArrayBlock* block, int k)
{
    char* data = ArrayData(block);
    // k is widened before the multiplication, since 8 times 300000000 is 2400000000 and would not
    // fit a 32-bit int.
    if (block->elementSize == 8) return LoadFloat(data + 8 * static_cast<int64_t>(k));
    if (block->elementSize == 4) return LoadInt(data + 4 * static_cast<int64_t>(k));
    return 0.0;
}

bool ArrayToDVector(const Handle* cell, dVector& v)
{
    ArrayBlock* block = blockOf(cell);
    if (!block) {
        v.init(0);
        return false;
    }
    int count = block->rows * block->cols;
    v.init(count);
    for (int k = 0; k < count && k < v.size; ++k) v.data[k] = elementAt(block, k);
    return true;
}

bool ArrayToIVector(const Handle* cell, iVector& v)
{
    ArrayBlock* block = blockOf(cell);
    if (!block) {
        v.init(0);
        return false;
    }
    int count = block->rows * block->cols;
    v.init(count);
    for (int k = 0; k < count && k < v.size; ++k) {
        double e = elementAt(block, k);
        // A 4-byte element comes back from the double unchanged, as a double holds any 32-bit
        // integer exactly; only a float element needs TruncateToInt.
        v.data[k] = block->elementSize == 8 ? TruncateToInt(e) : static_cast<int32_t>(e);
    }
    return true;
}

bool ArrayToDMatrix(const Handle* cell, dMatrix& m)
{
    ArrayBlock* block = blockOf(cell);
    if (!block) {
        m.init(0, 0);
        return false;
    }
    m.init(block->rows, block->cols);
    // The loops below run to the block's bounds, so m.data is written only when init gave the full
    // shape.
    if (m.rows != block->rows || m.cols != block->cols) return false;
    for (int i = 0; i < block->rows; ++i)
        for (int j = 0; j < block->cols; ++j) m.data[i][j] = elementAt(block, i * block->cols + j);
    return true;
}

// The float block of the cell, reused when it has count elements, else made anew.
static ArrayBlock* floatBlock(Handle* cell, int rows, int cols)
{
    ArrayBlock* block = blockOf(cell);
    int count = rows * cols;
    // Counts are compared, not shapes: a vector of six put into a 2 x 3 block fills it row by row
    // and the block stays 2 x 3.
    if (block && block->elementSize == 8 && block->rows * block->cols == count && count > 0) return block;
    return NewArrayBlock(cell, TypeFloat, rows, cols);
}

void DVectorToArray(const dVector& v, Handle* cell)
{
    ArrayBlock* block = floatBlock(cell, v.size, 1);
    if (!block) return;
    char* data = ArrayData(block);
    for (int k = 0; k < v.size; ++k) StoreFloat(data + 8 * static_cast<int64_t>(k), v.data[k]);
}

void DMatrixToArray(const dMatrix& m, Handle* cell)
{
    ArrayBlock* block = floatBlock(cell, m.rows, m.cols);
    if (!block) return;
    char* data = ArrayData(block);
    for (int i = 0; i < m.rows; ++i)
        for (int j = 0; j < m.cols; ++j)
            StoreFloat(data + 8 * (static_cast<int64_t>(i) * m.cols + j), m.data[i][j]);
}
