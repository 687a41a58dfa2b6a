// Dense linear algebra on raw row-pointer storage (the data of a dMatrix, or
// what allocDoubleTable returns): LU decomposition with partial pivoting and
// the substitution that solves with it, the inverse of a square matrix, and
// the eigenvalues and eigenvectors of a real symmetric matrix. Indices run
// from 0. The script's inverse, LinearEq, det, eigenvalue and eigenvector and
// the constrained minimiser call them.
//
// Nothing here stops the program: a zero row prints "Singular matrix in
// routine LUDCMP" on standard output and the decomposition goes on with a
// 1e-20 pivot, so a singular system comes out with huge or non-finite entries.
#pragma once

#include "numeric/Vector.h"

// Crout's method with implicit (scaled) partial pivoting. a (n x n) is
// replaced by the LU decomposition of a row permutation of itself; indx[j] is
// the row exchanged at step j; *d is +1 or -1 for an even or odd number of
// exchanges (the determinant is *d times the product of the diagonal).
void luDecompose(double** a, int n, int* indx, double* d);
// Solves with a and indx from luDecompose; b is the right-hand side on entry
// and the solution on return.
void luSolve(double** a, int n, int* indx, double* b);
// y (n x n, caller's storage) receives the inverse of a; a is unchanged.
// Returns 0.
int invertMatrix(int n, double** a, double** y);

// Householder reduction of the symmetric a to tridiagonal form: d the
// diagonal, e the off-diagonal with e[0] = 0; a becomes the transformation.
void tridiagonalize(double** a, int n, double* d, double* e);
// QL with implicit shifts on the tridiagonal (d, e): d receives the
// eigenvalues, z (the transformation from tridiagonalize) the eigenvectors in
// its columns; e is destroyed. An eigenvalue that needs more than 30 sweeps
// prints "Too many iterations in TQLI." on standard output once; after 300
// sweeps (only for input that cannot converge, such as NaN entries) that
// eigenvalue is left as it stands.
void tridiagonalQL(double* d, double* e, int n, double** z);
// Eigenvalues (unsorted) and eigenvectors (columns) of the symmetric a, which
// is unchanged. Returns 0.
int symmetricEigen(int n, double** a, double* values, double** vectors);
// symmetricEigen on A; values and vectors are sized to n and n x n here when
// the caller has not done so.
void eigen(const dMatrix& A, dVector& values, dMatrix& vectors);
