/*
 * Owns and copies the heap storage behind the integer vector, double vector and matrix classes,
 * and hands out raw arrays and tables for scratch use. The two vector classes share the templates
 * at the top, which keep size and data in step; the matrix has its own release and allocate pair,
 * driven by rows and cols. Allocation uses nothrow new, so a failure shows as a null pointer and
 * is reported or returned, not thrown. Copy loops run to the destination's own size, which is 0
 * after a failed allocation, so they then touch nothing.
 */
#include "numeric/Vector.h"

#include <cmath>
#include <new>
#include <utility>

#include "base/Diagnostics.h"

static void reportVectorError(const char* className, const char* routine, const char* message)
{
    LibraryError("\nError info:\n  routine   : %s::%s\n  message   : %s\n", className, routine, message);
}

static const char* const ALLOCATION_FAILED = "space allocatzout. failed";

// Out-of-range reads and writes land here, so they reach no vector. Reset on
// every use: a write through one bad index must not show through the next.
static int intScratch;
// Shared by dVector and dMatrix: two bad indices in one expression yield references to the same
// variable, and the later call sets it back to 0.
static double doubleScratch;

// The storage operations that iVector and dVector share.
template <typename T>
static void releaseStorage(T*& data, int& size)
{
    // Deleting null does nothing, so this also serves a vector that never had storage.
    delete[] data;
    data = nullptr;
    size = 0;
}

// Fresh storage of n elements (none for n < 1); a failed allocation is
// reported and leaves the vector empty.
template <typename T>
static void allocateStorage(T*& data, int& size, int n, const char* className, const char* routine)
{
    // The old block goes first, so old and new never occupy memory together; the old elements are
    // lost even if the new allocation fails.
    releaseStorage(data, size);
    if (n < 1) return;
    data = new (std::nothrow) T[n];
    if (!data) {
        reportVectorError(className, routine, ALLOCATION_FAILED);
        return;
    }
    // Set only once the storage exists, so a non-zero size implies valid data.
    size = n;
}

// Assignment: the storage is kept when the sizes agree.
template <typename T>
static void assignStorage(T*& data, int& size, const T* from, int n, const char* className)
{
    // A vector of 3 assigned to another of 3 keeps its block and pointer; assigned to one of 5, it
    // gets a new block.
    if (size != n) allocateStorage(data, size, n, className, "=");
    for (int i = 0; i < size; i++) data[i] = from[i];
}

template <typename T>
static T& element(T* data, int size, int i, T& scratch, const char* className)
{
    // With size 0 no index passes this test, so null data is never dereferenced.
    if (i >= 0 && i < size) return data[i];
    reportVectorError(className, "[]", "index out of range");
    scratch = 0;
    return scratch;
}

// ---------------------------------------------------------------- iVector

iVector::iVector(int n) { init(n); }

// Relies on the in-class initialisers: allocateStorage deletes data first, so it must already be
// null here.
iVector::iVector(const iVector& b)
{
    allocateStorage(data, size, b.size, "iVector", "deep copy");
    for (int i = 0; i < size; i++) data[i] = b.data[i];
}

// Takes over the block and empties b, since otherwise both destructors would delete it.
iVector::iVector(iVector&& b) noexcept : size(b.size), data(b.data)
{
    b.size = 0;
    b.data = nullptr;
}

iVector& iVector::operator=(const iVector& b)
{
    if (this != &b) assignStorage(data, size, b.data, b.size, "iVector");
    return *this;
}

// Swapping hands this vector's old block to b, which frees it later. Nothing is allocated or
// deleted here, and self-assignment leaves the vector as it was.
iVector& iVector::operator=(iVector&& b) noexcept
{
    std::swap(size, b.size);
    std::swap(data, b.data);
    return *this;
}

iVector::~iVector() { delete[] data; }

// Replaces the block even when n equals the current size, so pointers and references into the old
// data become invalid.
void iVector::init(int n) { allocateStorage(data, size, n, "iVector", "init"); }

void iVector::zero()
{
    for (int i = 0; i < size; i++) data[i] = 0;
}

int& iVector::operator[](int i) { return element(data, size, i, intScratch, "iVector"); }

// Returns by value, so a local scratch is enough and the shared one stays untouched; element sets
// it to 0 before it is read.
int iVector::operator[](int i) const
{
    int scratch;
    return element(data, size, i, scratch, "iVector");
}

// ---------------------------------------------------------------- dVector

dVector::dVector(int n) { init(n); }

dVector::dVector(const dVector& b)
{
    allocateStorage(data, size, b.size, "dVector", "deep copy");
    for (int i = 0; i < size; i++) data[i] = b.data[i];
}

dVector::dVector(dVector&& b) noexcept : size(b.size), data(b.data)
{
    b.size = 0;
    b.data = nullptr;
}

dVector& dVector::operator=(const dVector& b)
{
    if (this != &b) assignStorage(data, size, b.data, b.size, "dVector");
    return *this;
}

dVector& dVector::operator=(dVector&& b) noexcept
{
    std::swap(size, b.size);
    std::swap(data, b.data);
    return *this;
}

dVector::~dVector() { delete[] data; }

void dVector::init(int n) { allocateStorage(data, size, n, "dVector", "init"); }

void dVector::zero()
{
    for (int i = 0; i < size; i++) data[i] = 0.0;
}

double& dVector::operator[](int i) { return element(data, size, i, doubleScratch, "dVector"); }

double dVector::operator[](int i) const
{
    double scratch;
    return element(data, size, i, scratch, "dVector");
}

dVector dVector::operator+(const dVector& b) const
{
    if (size != b.size) reportVectorError("dVector", "operator+", "size inconsistent");
    // If this allocation fails, c.size is 0 and the loop below does nothing, so the result is an
    // empty vector.
    dVector c(size);
    int common = size < b.size ? size : b.size;
    // With sizes 3 and 2, common is 2: elements 0 and 1 are sums and element 2 is copied from this
    // vector. In the opposite case b's third element is ignored.
    for (int i = 0; i < c.size; i++) c.data[i] = i < common ? data[i] + b.data[i] : data[i];
    return c;
}

dVector dVector::operator-(const dVector& b) const
{
    if (size != b.size) reportVectorError("dVector", "operator-", "size inconsistent");
    dVector c(size);
    int common = size < b.size ? size : b.size;
    for (int i = 0; i < c.size; i++) c.data[i] = i < common ? data[i] - b.data[i] : data[i];
    return c;
}

dVector dVector::operator*(double s) const
{
    dVector c(size);
    for (int i = 0; i < c.size; i++) c.data[i] = data[i] * s;
    return c;
}

dVector dVector::operator/(double s) const
{
    dVector c(size);
    for (int i = 0; i < c.size; i++) c.data[i] = data[i] / s;
    return c;
}

// ---------------------------------------------------------------- dMatrix

dMatrix::dMatrix(int r, int c) { init(r, c); }

// The shape is set before allocate runs, because allocate reads rows and cols.
dMatrix::dMatrix(const dMatrix& b) : rows(b.rows), cols(b.cols)
{
    if (!allocate()) return;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) data[i][j] = b.data[i][j];
}

dMatrix::dMatrix(dMatrix&& b) noexcept : rows(b.rows), cols(b.cols), data(b.data)
{
    b.rows = 0;
    b.cols = 0;
    b.data = nullptr;
}

dMatrix& dMatrix::operator=(const dMatrix& b)
{
    if (this == &b) return *this;
    // Must precede the new shape: release uses the old rows to count the row blocks to free.
    // Unlike the vectors, the matrix is rebuilt even when the shapes agree.
    release();
    rows = b.rows;
    cols = b.cols;
    if (!allocate()) return *this;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) data[i][j] = b.data[i][j];
    return *this;
}

dMatrix& dMatrix::operator=(dMatrix&& b) noexcept
{
    std::swap(rows, b.rows);
    std::swap(cols, b.cols);
    std::swap(data, b.data);
    return *this;
}

dMatrix::~dMatrix() { release(); }

// Leaves rows and cols as they are, so a caller that goes on using the matrix must set the shape
// and call allocate.
void dMatrix::release()
{
    if (!data) return;
    for (int i = 0; i < rows; i++) delete[] data[i];
    delete[] data;
    data = nullptr;
}

// Allocates rows x cols for the shape already set. A failed allocation is
// reported and leaves a 0 x 0 matrix without storage.
bool dMatrix::allocate()
{
    data = nullptr;
    // No rows counts as success with null data; the callers' copy loops then run zero times.
    if (rows < 1) return true;
    data = new (std::nothrow) double*[rows];
    if (data) {
        int i = 0;
        for (; i < rows; i++) {
            // With cols 0 this is a zero-length array, still a non-null pointer that release must
            // delete.
            data[i] = new (std::nothrow) double[cols > 0 ? cols : 0];
            if (!data[i]) break;
        }
        if (i == rows) return true;
        // Only the rows before the failed one exist. If row 2 of 5 fails, rows 0 and 1 are freed,
        // then the pointer array.
        for (int k = 0; k < i; k++) delete[] data[k];
        delete[] data;
        data = nullptr;
    }
    reportVectorError("dMatrix", "dMatrix", ALLOCATION_FAILED);
    rows = 0;
    cols = 0;
    return false;
}

void dMatrix::init(int r, int c)
{
    release();
    // A shape of -1 x 4 becomes 0 x 0, while 0 x 4 stays 0 x 4 without storage.
    if (r < 0 || c < 0) {
        rows = 0;
        cols = 0;
    } else {
        rows = r;
        cols = c;
    }
    allocate();
}

void dMatrix::zero()
{
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) data[i][j] = 0.0;
}

double& dMatrix::operator()(int i, int j)
{
    if (i >= 0 && i < rows && j >= 0 && j < cols) return data[i][j];
    reportVectorError("dMatrix", "[][]", "index out of range");
    if (rows >= 1 && cols >= 1) return data[0][0];
    doubleScratch = 0.0;
    return doubleScratch;
}

double dMatrix::operator()(int i, int j) const
{
    if (i >= 0 && i < rows && j >= 0 && j < cols) return data[i][j];
    reportVectorError("dMatrix", "[][]", "index out of range");
    if (rows >= 1 && cols >= 1) return data[0][0];
    return 0.0;
}

// ---------------------------------------------------------------- free functions

double dot(const dVector& a, const dVector& b)
{
    // The loop reads the raw data without index checks, so the sizes must be compared first.
    if (a.size != b.size) {
        LibraryError("dot Error:\n  %s\n", "Incompatible vector sizes for dot.");
        return 0.0;
    }
    double sum = 0.0;
    for (int i = 0; i < a.size; i++) sum += a.data[i] * b.data[i];
    return sum;
}

double norm2(const dVector& a)
{
    double sum = 0.0;
    for (int i = 0; i < a.size; i++) sum += a.data[i] * a.data[i];
    return sum == 0.0 ? 0.0 : std::sqrt(sum);
}

// A count below 1 still yields one element. Release the result with freeDoubleArray.
double* allocDoubleArray(int n) { return new (std::nothrow) double[n > 0 ? n : 1]; }

void freeDoubleArray(double* p) { delete[] p; }

int* allocIntArray(int n) { return new (std::nothrow) int[n > 0 ? n : 1]; }

void freeIntArray(int* p) { delete[] p; }

double** allocDoubleTable(int n, int m)
{
    if (n < 0) n = 0;
    double** p = new (std::nothrow) double*[n > 0 ? n : 1];
    if (!p) return nullptr;
    for (int i = 0; i < n; i++) {
        p[i] = new (std::nothrow) double[m > 0 ? m : 1];
        if (!p[i]) {
            // Passing i as the count frees just the rows already made; the pointers after row i
            // are not yet set and must not be deleted.
            freeDoubleTable(p, i, m);
            return nullptr;
        }
    }
    return p;
}

// n must be the row count given to allocDoubleTable, since the table does not store it. The row
// length is not needed to free a row.
void freeDoubleTable(double** p, int n, int /*m*/)
{
    if (!p) return;
    for (int i = 0; i < n; i++) delete[] p[i];
    delete[] p;
}

int** allocIntTable(int n, int m)
{
    if (n < 0) n = 0;
    int** p = new (std::nothrow) int*[n + 1];
    if (!p) return nullptr;
    // The extra last pointer is null and owns no row; freeIntTable stops before it.
    p[n] = nullptr;
    for (int i = 0; i < n; i++) {
        // For m = 3 each row holds 4 ints, so indices 0 to 3 are valid; for m below 1 it holds
        // one.
        p[i] = new (std::nothrow) int[m > 0 ? m + 1 : 1];
        if (!p[i]) {
            freeIntTable(p, i);
            return nullptr;
        }
    }
    return p;
}

void freeIntTable(int** p, int n)
{
    if (!p) return;
    for (int i = 0; i < n; i++) delete[] p[i];
    delete[] p;
}
