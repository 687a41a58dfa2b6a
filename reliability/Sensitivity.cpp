#include "reliability/Sensitivity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Diagnostics.h"
#include "prob/Var.h"
#include "prob/Vars.h"
#include "reliability/FORM.h"

// alpha = -grad_y G / |grad_y G| at the design point, and |grad_y G|.
static dVector unitNormal(Vjar& V, Fnc& G, const dVector& y, double& length)
{
    double g = 0.0;
    dVector grad = LimitStateGradient(V, G, y, g);
    length = norm2(grad);
    return length > 0 ? grad * (-1.0 / length) : grad;
}

// The central difference of the jar's y(x) over one parameter of one entry,
// the parameter put back afterwards. The normal quantile behind y is of
// single precision (relative error near 1e-7, a smooth rational
// approximation), so the step aims at a change of about 3e-3 in y: the
// quantile's error then moves the quotient by some 1e-4 of itself at worst,
// and the step's own O(h^2) error stays below that. A first step of 1e-3
// of the parameter is rescaled once to that change, but never beyond a tenth
// of the parameter, so a scale or shape parameter keeps its sign.
static double parameterSlope(Vjar& V, const Vjar::Entry& e, int k, const dVector& x, const dVector& alpha)
{
    dVector par = e.kind == Vjar::VAR_ENTRY ? e.var->par : e.vars->par;
    auto setPar = [&](const dVector& p) {
        if (e.kind == Vjar::VAR_ENTRY)
            e.var->set_par(p);
        else
            e.vars->set_par(p);
    };
    double theta = par[k];
    auto difference = [&](double h, double& change) {
        dVector p = par;
        p[k] = theta + h;
        setPar(p);
        dVector up = V.y_from_x(x);
        p[k] = theta - h;
        setPar(p);
        dVector down = V.y_from_x(x);
        setPar(par);
        dVector d = (up - down) * (0.5 / h);
        change = norm2(d) * h;
        return dot(alpha, d);
    };
    double h = theta != 0.0 ? 1e-3 * std::fabs(theta) : 1e-3;
    double change = 0.0;
    double slope = difference(h, change);
    if (change == 0.0) return 0.0;  // a linked parameter, or one y does not depend on
    const double aim = 3e-3;
    if (change < 0.3 * aim || change > 3 * aim) {
        double rescaled = h * aim / change;
        if (theta != 0.0) rescaled = std::min(rescaled, 0.1 * std::fabs(theta));
        if (rescaled != h) slope = difference(rescaled, change);
    }
    return slope;
}

dVector Sensitivity(Vjar& V, Fnc& G, const dVector& x)
{
    dVector y = V.y_from_x(x);
    double length = 0.0;
    dVector alpha = unitNormal(V, G, y, length);
    std::vector<double> out;
    for (const Vjar::Entry& e : V.entries) {
        int n = e.kind == Vjar::VAR_ENTRY ? e.var->par.size : e.vars->par.size;
        for (int k = 0; k < n; ++k) out.push_back(parameterSlope(V, e, k, x, alpha));
    }
    dVector result(static_cast<int>(out.size()));
    for (int i = 0; i < result.size; ++i) result[i] = out[i];
    return result;
}

// G is evaluated in double precision: a central difference with a relative
// step of 1e-5 leaves rounding near 1e-11 and truncation near 1e-10.
dVector SensitivityPar(Vjar& V, Fnc& G, const dVector& x)
{
    dVector y = V.y_from_x(x);
    double length = 0.0;
    unitNormal(V, G, y, length);
    dVector p = G.par;
    dVector result(p.size);
    for (int k = 0; k < p.size; ++k) {
        double h = p[k] != 0.0 ? 1e-5 * std::fabs(p[k]) : 1e-5;
        dVector q = p;
        q[k] = p[k] + h;
        G.set_par(q);
        double up = G.fnc(x);
        q[k] = p[k] - h;
        G.set_par(q);
        double down = G.fnc(x);
        G.set_par(p);
        result[k] = length > 0 ? (up - down) / (2 * h) / length : 0.0;
    }
    return result;
}

namespace {

// Holds back the warnings of the single runs (a start that does not
// converge is expected in a search from many); errors pass at once.
class WarningHold : public Diagnostics {
public:
    WarningHold() : previous_(CurrentDiagnostics()) { InstallDiagnostics(this); }
    ~WarningHold() override { InstallDiagnostics(&previous_); }
    WarningHold(const WarningHold&) = delete;
    WarningHold& operator=(const WarningHold&) = delete;

    void report(Severity severity, const char* text) override
    {
        if (severity == Severity::Warning)
            held += text;
        else
            previous_.report(severity, text);
    }
    void release(const std::string& text) { previous_.report(Severity::Warning, text.c_str()); }

    std::string held;

private:
    Diagnostics& previous_;
};

}  // namespace

int FORMstarts(Vjar& V, Fnc& G, const dMatrix& starts, double tol, int maxit, dVector& x, dVector& y,
               double& beta)
{
    int limit = maxit < 1 ? 60 : maxit;  // iHLRF's own default
    std::vector<double> converged;
    int bestIterations = 0;
    bool found = false;
    std::string lastWarning;
    WarningHold hold;
    for (int r = 0; r < starts.rows; ++r) {
        dVector x0(starts.cols), xr, yr;
        for (int j = 0; j < starts.cols; ++j) x0[j] = starts(r, j);
        double b = 0.0;
        hold.held.clear();
        int k = iHLRF(V, G, x0, tol, maxit, xr, yr, b);
        if (k < limit) {
            converged.push_back(b);
            if (found && b >= beta) continue;
            found = true;
        } else if (found) {
            continue;
        }
        x = xr;
        y = yr;
        beta = b;
        bestIterations = k;
        lastWarning = hold.held;
    }
    if (!found) {
        if (!lastWarning.empty()) hold.release(lastWarning);
        return bestIterations;
    }
    std::sort(converged.begin(), converged.end());
    std::vector<double> distinct;
    for (double b : converged)
        if (distinct.empty() || b - distinct.back() > 1e-3) distinct.push_back(b);
    if (distinct.size() > 1) {
        std::string line =
            "FORM Warning: " + std::to_string(distinct.size()) + " design points found, beta =";
        char number[32];
        for (double b : distinct) {
            std::snprintf(number, sizeof number, " %.4f", b);
            line += number;
        }
        hold.release(line + "\n");
    }
    return bestIterations;
}
