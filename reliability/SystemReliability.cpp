#include "reliability/SystemReliability.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "numeric/MathFuns.h"
#include "numeric/MultiNormal.h"
#include "reliability/FORM.h"
#include "reliability/Simulation.h"

// Ditlevsen's bounds (1979) on the union of the component events, from the
// single and pairwise probabilities, components in order of decreasing pf.
static void ditlevsenBounds(const dVector& betas, const dMatrix& rho, double& lower, double& upper)
{
    int m = betas.size;
    std::vector<int> order(m);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return betas[a] < betas[b]; });
    lower = upper = 0.0;
    for (int n = 0; n < m; ++n) {
        int i = order[n];
        double pi = NormalCDF(-betas[i]);
        double sumPairs = 0.0, maxPair = 0.0;
        for (int k = 0; k < n; ++k) {
            int j = order[k];
            double pij = BivariateNormalCDF(-betas[i], -betas[j], rho(i, j));
            sumPairs += pij;
            maxPair = std::max(maxPair, pij);
        }
        lower += std::max(0.0, pi - sumPairs);
        upper += pi - maxPair;
    }
    upper = std::min(upper, 1.0);
}

void LinearisedSystem(const dVector& betas, const dMatrix& rho, SystemKind kind, SystemResult& out)
{
    int m = betas.size;
    out.betas = betas;
    out.rho = rho;
    if (m == 0) {
        // No component: a series system never fails, a parallel one always.
        out.pf = out.lower = out.upper = kind == SystemKind::Series ? 0.0 : 1.0;
        return;
    }
    if (kind == SystemKind::Series) {
        // Failure of component i is alpha_i . Y >= beta_i: the system
        // survives when every correlated margin stays below its index.
        out.pf = MultiNormalCDF(rho, betas, true).q;
        ditlevsenBounds(betas, rho, out.lower, out.upper);
        return;
    }
    dVector minus(m);
    bool nonNegative = true;
    out.upper = 1.0;
    double product = 1.0;
    for (int i = 0; i < m; ++i) {
        minus[i] = -betas[i];
        double pi = NormalCDF(-betas[i]);
        out.upper = std::min(out.upper, pi);
        product *= pi;
        for (int j = 0; j < i; ++j)
            if (rho(i, j) < 0) nonNegative = false;
    }
    out.lower = nonNegative ? product : 0.0;
    out.pf = MultiNormalCDF(rho, minus, false).p;
}

void SystemFORM(Vjar& V, const std::vector<Fnc*>& Gs, SystemKind kind, SystemResult& out)
{
    int m = static_cast<int>(Gs.size());
    dVector betas(m);
    std::vector<dVector> alphas(m);
    for (int i = 0; i < m; ++i) {
        dVector x0 = V.mean(), x, y;
        double beta = 0.0, g = 0.0;
        iHLRF(V, *Gs[i], x0, 1e-4, 100, x, y, beta);
        betas[i] = beta;
        if (std::isnan(beta)) {
            // iHLRF has reported why; the component's direction is undefined too.
            alphas[i].init(V.total);
            for (int j = 0; j < V.total; ++j) alphas[i][j] = beta;
            continue;
        }
        dVector grad = LimitStateGradient(V, *Gs[i], y, g);
        double length = norm2(grad);
        alphas[i] = length > 0 ? grad * (-1.0 / length) : grad;
    }
    dMatrix rho(m, m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            rho(i, j) = i == j ? 1.0 : std::clamp(dot(alphas[i], alphas[j]), -1.0, 1.0);
    LinearisedSystem(betas, rho, kind, out);
}

namespace {

// The system's failure indicator as one function of the point: crude Monte
// Carlo of the system is MonteCarlo of this function, point evaluator
// included. Every component is evaluated, whatever the first ones say, so
// that a sample costs the same and script functions see the same calls in
// either mode.
class SystemIndicator final : public Fnc {
public:
    SystemIndicator(const std::vector<Fnc*>& g, SystemKind k) : Gs(g), kind(k) {}
    double fnc(const dVector& x) override
    {
        int failed = 0;
        for (Fnc* G : Gs)
            if (G->fnc(x) <= 0.0) ++failed;
        bool fails = kind == SystemKind::Series ? failed > 0 : failed == static_cast<int>(Gs.size());
        return fails ? 1.0 : 0.0;
    }
    double fnc(double) override { return 0.0; }
    double argfnc(double) override { return 0.0; }

private:
    const std::vector<Fnc*>& Gs;
    SystemKind kind;
};

}  // namespace

int SystemMonteCarlo(const std::vector<Fnc*>& Gs, SystemKind kind, Vjar& V, RNGenerator& R, int& N,
                     double& cov, double& mean, double& stdv)
{
    SystemIndicator indicator(Gs, kind);
    return MonteCarlo(indicator, V, R, N, cov, mean, stdv);
}
