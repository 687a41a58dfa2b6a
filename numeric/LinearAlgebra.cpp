// The algorithms of Numerical Recipes (ludcmp, lubksb, tred2, tqli), written
// for 0-based indexing.
#include "numeric/LinearAlgebra.h"

#include <cmath>
#include <cstdio>

#include "base/Diagnostics.h"

static const double TINY = 1e-20;

// Goes column by column, as each entry needs only finished ones to its left and above. For the
// rows (0, 2) and (4, 0) the first column exchanges them, so a becomes (4, 0) and (0, 2), indx is
// 1, 1 and *d is -1.
void luDecompose(double** a, int n, int* indx, double* d)
{
    double* scale = allocDoubleArray(n);
    *d = 1.0;
    for (int i = 0; i < n; i++) {
        double big = 0.0;
        for (int j = 0; j < n; j++) {
            double t = std::fabs(a[i][j]);
            if (t > big) big = t;
        }
        // The decomposition goes on (the result has huge or non-finite
        // entries); the report says it is not what was asked.
        if (big == 0.0) LibraryError("Singular matrix in routine LUDCMP\n");
        // Brings the largest entry of row i to 1 when pivots are compared, so multiplying a whole
        // equation by a constant does not change the choice.
        scale[i] = 1.0 / big;
    }
    for (int j = 0; j < n; j++) {
        for (int i = 0; i < j; i++) {
            double sum = a[i][j];
            for (int k = 0; k < i; k++) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i < n; i++) {
            double sum = a[i][j];
            for (int k = 0; k < j; k++) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            double t = scale[i] * std::fabs(sum);
            if (t >= big) {
                big = t;
                imax = i;
            }
        }
        if (j != imax) {
            double* row = a[imax];
            for (int k = 0; k < n; k++) {
                // Values are exchanged, not row pointers, over the full width: the multipliers
                // already stored left of column j must travel with their row.
                double t = row[k];
                row[k] = a[j][k];
                a[j][k] = t;
            }
            *d = -*d;
            scale[imax] = scale[j];
        }
        indx[j] = imax;
        if (a[j][j] == 0.0) a[j][j] = TINY;
        if (j < n - 1) {
            double t = 1.0 / a[j][j];
            for (int i = j + 1; i < n; i++) a[i][j] *= t;
        }
    }
    freeDoubleArray(scale);
}

// Forward substitution applies the exchanges as it goes, then back substitution divides by the
// diagonal. With the factors of the rows (0, 2) and (4, 0), b = (6, 8) becomes (8, 6) and then the
// solution (2, 3).
void luSolve(double** a, int n, int* indx, double* b)
{
    for (int i = 0; i < n; i++) {
        int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        for (int k = 0; k < i; k++) sum -= a[i][k] * b[k];
        b[i] = sum;
    }
    for (int i = n - 1; i >= 0; i--) {
        double sum = b[i];
        for (int k = i + 1; k < n; k++) sum -= a[i][k] * b[k];
        b[i] = sum / a[i][i];
    }
}

// Solves for one unit vector at a time on a private copy, since luDecompose overwrites its input.
// a is not read after the copy, so y may be the same storage.
int invertMatrix(int n, double** a, double** y)
{
    double** lu = allocDoubleTable(n, n);
    int* indx = allocIntArray(n);
    double* col = allocDoubleArray(n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) lu[i][j] = a[i][j];
    double d;
    luDecompose(lu, n, indx, &d);
    for (int j = 0; j < n; j++) {
        for (int i = 0; i < n; i++) col[i] = 0.0;
        col[j] = 1.0;
        luSolve(lu, n, indx, col);
        for (int i = 0; i < n; i++) y[i][j] = col[i];
    }
    freeDoubleArray(col);
    freeIntArray(indx);
    freeDoubleTable(lu, n, n);
    return 0;
}

// Works from the last row up, reading only the lower triangle. The reflection vector of row i
// stays in that row, and d[i] holds half its squared length, or 0 when no reflection was needed,
// until the second pass.
void tridiagonalize(double** a, int n, double* d, double* e)
{
    for (int i = n - 1; i > 0; i--) {
        int l = i - 1;
        double h = 0.0;
        if (l > 0) {
            double scale = 0.0;
            for (int k = 0; k <= l; k++) scale += std::fabs(a[i][k]);
            if (scale == 0.0) {
                e[i] = a[i][l];
            } else {
                for (int k = 0; k <= l; k++) {
                    a[i][k] /= scale;
                    h += a[i][k] * a[i][k];
                }
                double f = a[i][l];
                // g takes the sign opposite to f, so f - g below adds magnitudes and nothing
                // cancels. Entries 3 and 4 give scale 7, f = 4/7, g = -5/7 and e[i] = -5.
                double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
                e[i] = scale * g;
                h -= f * g;
                a[i][l] = f - g;
                f = 0.0;
                for (int j = 0; j <= l; j++) {
                    a[j][i] = a[i][j] / h;
                    g = 0.0;
                    // Two loops, because entries above the diagonal are stale; symmetry supplies
                    // them from column j.
                    for (int k = 0; k <= j; k++) g += a[j][k] * a[i][k];
                    for (int k = j + 1; k <= l; k++) g += a[k][j] * a[i][k];
                    e[j] = g / h;
                    f += e[j] * a[i][j];
                }
                double hh = f / (h + h);
                for (int j = 0; j <= l; j++) {
                    f = a[i][j];
                    e[j] = g = e[j] - hh * f;
                    for (int k = 0; k <= j; k++) a[j][k] -= f * e[k] + g * a[i][k];
                }
            }
        } else {
            e[i] = a[i][l];
        }
        d[i] = h;
    }
    if (n > 0) {
        d[0] = 0.0;
        e[0] = 0.0;
    }
    // Accumulate the transformations.
    for (int i = 0; i < n; i++) {
        int l = i - 1;
        // d[i] still holds h from the first pass here and only afterwards receives the diagonal,
        // so this order matters.
        if (d[i] != 0.0) {
            for (int j = 0; j <= l; j++) {
                double g = 0.0;
                for (int k = 0; k <= l; k++) g += a[i][k] * a[k][j];
                for (int k = 0; k <= l; k++) a[k][j] -= g * a[k][i];
            }
        }
        d[i] = a[i][i];
        a[i][i] = 1.0;
        for (int j = 0; j <= l; j++) a[j][i] = a[i][j] = 0.0;
    }
}

// One implicit-shift QL sweep on the block l .. m, with the rotations also
// applied to the eigenvector columns of z.
static void qlSweep(double* d, double* e, int n, double** z, int l, int m)
{
    // The shift estimates an eigenvalue from the leading two-by-two corner; giving r the sign of g
    // keeps the denominator below from cancelling.
    double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
    double r = std::sqrt(g * g + 1.0);
    g = d[m] - d[l] + e[l] / (g + (g >= 0.0 ? std::fabs(r) : -std::fabs(r)));
    double s = 1.0, c = 1.0, p = 0.0;
    for (int i = m - 1; i >= l; i--) {
        double f = s * e[i];
        double b = c * e[i];
        if (std::fabs(f) >= std::fabs(g)) {
            c = g / f;
            r = std::sqrt(c * c + 1.0);
            e[i + 1] = f * r;
            s = 1.0 / r;
            c *= s;
        } else {
            s = f / g;
            r = std::sqrt(s * s + 1.0);
            e[i + 1] = g * r;
            c = 1.0 / r;
            s *= c;
        }
        g = d[i + 1] - p;
        r = (d[i] - g) * s + 2.0 * c * b;
        p = s * r;
        d[i + 1] = g + p;
        g = c * r - b;
        for (int k = 0; k < n; k++) {
            f = z[k][i + 1];
            z[k][i + 1] = s * z[k][i] + c * f;
            z[k][i] = c * z[k][i] - s * f;
        }
    }
    d[l] -= p;
    e[l] = g;
    e[m] = 0.0;
}

// The first m >= l whose off-diagonal element is negligible (n - 1 at most).
static int splitPoint(const double* d, const double* e, int n, int l)
{
    int m = l;
    for (; m < n - 1; m++) {
        double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
        // True when e[m] is lost in rounding against its neighbours, so the tolerance follows the
        // size of the diagonal: beside dd = 1, 1e-17 counts as zero.
        if (std::fabs(e[m]) + dd == dd) break;
    }
    return m;
}

static const int WARN_SWEEPS = 30;
static const int MAX_SWEEPS = 300;

void tridiagonalQL(double* d, double* e, int n, double** z)
{
    // Moves e down so that e[i] couples d[i] with d[i + 1].
    for (int i = 1; i < n; i++) e[i - 1] = e[i];
    if (n > 0) e[n - 1] = 0.0;
    for (int l = 0; l < n; l++) {
        int sweeps = 0;
        // m == l means d[l] stands alone and is an eigenvalue; the split is sought again after
        // each sweep because it may move.
        for (int m = splitPoint(d, e, n, l); m != l; m = splitPoint(d, e, n, l)) {
            if (sweeps == WARN_SWEEPS) LibraryWarning("Too many iterations in TQLI.\n");
            if (sweeps == MAX_SWEEPS) break;  // cannot converge (NaN or infinite entries)
            sweeps++;
            qlSweep(d, e, n, z, l, m);
        }
    }
}

int symmetricEigen(int n, double** a, double* values, double** vectors)
{
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) vectors[i][j] = a[i][j];
    dVector e(n);
    tridiagonalize(vectors, n, values, e.data);
    tridiagonalQL(values, e.data, n, vectors);
    return 0;
}

void eigen(const dMatrix& A, dVector& values, dMatrix& vectors)
{
    int n = A.rows;
    if (values.size != n) values.init(n);
    if (vectors.rows != n || vectors.cols != n) vectors.init(n, n);
    // A matrix that is not square leaves here with its outputs sized but no eigenvalues computed.
    if (n < 1 || A.cols != n || values.size != n || vectors.rows != n) return;
    symmetricEigen(n, A.data, values.data, vectors.data);
}
