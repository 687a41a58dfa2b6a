// The value classes that carry every vector and matrix between the numerical,
// probability and reliability libraries: iVector (integers), dVector (doubles)
// and dMatrix (dense doubles, one allocation per row), plus dot and norm2 and
// the raw-array routines that the linear algebra and the simulation methods
// use for scratch storage. Indexing is from 0.
//
// Misuse (an index out of range, operands of different sizes, a failed
// allocation) is reported on the Console in three lines and the operation goes
// on: an index out of range yields a scratch element, and an object whose
// allocation failed is left empty (size 0, no storage), never half-built.
#pragma once

class iVector {
public:
    int size = 0;         // element count, never negative
    int* data = nullptr;  // owned; null when size is 0

    iVector() = default;
    explicit iVector(int n);
    iVector(const iVector& b);
    iVector(iVector&& b) noexcept;
    iVector& operator=(const iVector& b);
    iVector& operator=(iVector&& b) noexcept;
    ~iVector();

    // Resizes to n (0 when n is negative); the old elements are released and
    // the new ones are not cleared.
    void init(int n);
    void zero();
    // Element i; out of range: a report and a scratch element holding 0.
    int& operator[](int i);
    int operator[](int i) const;
};

class dVector {
public:
    int size = 0;            // element count, never negative
    double* data = nullptr;  // owned; null when size is 0

    dVector() = default;
    explicit dVector(int n);
    dVector(const dVector& b);
    dVector(dVector&& b) noexcept;
    // Reuses the storage when the sizes agree; copies every element.
    dVector& operator=(const dVector& b);
    dVector& operator=(dVector&& b) noexcept;
    ~dVector();

    // Resizes to n (0 when n is negative); the new elements are not cleared.
    void init(int n);
    void zero();
    double& operator[](int i);
    double operator[](int i) const;

    // Sums and differences have this vector's size; a size mismatch is
    // reported first and the missing elements of b count as 0.
    dVector operator+(const dVector& b) const;
    dVector operator-(const dVector& b) const;
    dVector operator*(double s) const;
    // The divisor is not checked: 0 gives IEEE infinities or NaN.
    dVector operator/(double s) const;
};

class dMatrix {
public:
    int rows = 0;
    int cols = 0;
    double** data = nullptr;  // rows row pointers, each to cols doubles; null when rows < 1

    dMatrix() = default;
    dMatrix(int r, int c);
    dMatrix(const dMatrix& b);
    dMatrix(dMatrix&& b) noexcept;
    dMatrix& operator=(const dMatrix& b);
    dMatrix& operator=(dMatrix&& b) noexcept;
    ~dMatrix();

    // Reshapes to r x c (0 x 0 when either is negative; r < 1 keeps no
    // storage but keeps c); the new elements are not cleared.
    void init(int r, int c);
    void zero();
    // Element (i, j); out of range: a report and element (0, 0), or a scratch
    // element holding 0 when the matrix has no element (0, 0).
    double& operator()(int i, int j);
    double operator()(int i, int j) const;

private:
    void release();
    bool allocate();
};

// Sum of a[i]*b[i]; sizes that differ give a "dot Error" report and 0.0.
double dot(const dVector& a, const dVector& b);
// Euclidean norm; 0.0 for an empty vector.
double norm2(const dVector& a);

// Raw 0-based scratch storage from the heap, elements not cleared; null when
// the allocation fails.
double* allocDoubleArray(int n);
void freeDoubleArray(double* p);
int* allocIntArray(int n);
void freeIntArray(int* p);
// n row pointers and n rows of m doubles.
double** allocDoubleTable(int n, int m);
void freeDoubleTable(double** p, int n, int m);
// n + 1 row pointers, of which the first n are set, and n rows of m + 1 ints.
int** allocIntTable(int n, int m);
void freeIntTable(int** p, int n);
