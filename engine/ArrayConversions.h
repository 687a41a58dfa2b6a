// Conversions between the language's arrays (a cell naming a block) and the
// library's vectors and matrices, used by the built-ins and the object
// types' methods. Elements go in the block's row-major order; a block of
// 8-byte elements holds floats, one of 4-byte elements ints.
#pragma once

#include "base/Handles.h"
#include "numeric/Vector.h"

bool ArrayToDVector(const Handle* cell, dVector& v);
bool ArrayToIVector(const Handle* cell, iVector& v);
bool ArrayToDMatrix(const Handle* cell, dMatrix& m);
// Overwrites a float block of v's size in place; otherwise makes a new
// float array of v.size x 1 in the cell (none when v is empty).
void DVectorToArray(const dVector& v, Handle* cell);
void DMatrixToArray(const dMatrix& m, Handle* cell);
