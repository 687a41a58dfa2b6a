#include "prob/Vjar.h"

#include <cmath>

#include "prob/RNGenerator.h"
#include "prob/Var.h"
#include "prob/Vars.h"

void Vjar::addVar(Var* v)
{
    if (!v) return;
    total += 1;
    if (v->parlink.size > 0) ++linkedCount;
    entries.push_back({VAR_ENTRY, v, nullptr});
}

void Vjar::addVars(Vars* s)
{
    if (!s) return;
    total += s->size;
    if (s->parlink.size > 0) ++linkedCount;
    entries.push_back({VARS_ENTRY, nullptr, s});
}

// Each positive link replaces its parameter and is handed on at once, so the
// entry's parameter check sees every intermediate vector. A link to the
// entry's own position or a later one names a component not yet computed in
// this pass: it is ignored, and the parameter keeps its value.
void Vjar::applyLinks(const Entry& e, int position, const dVector& x)
{
    const iVector& links = e.kind == VAR_ENTRY ? e.var->parlink : e.vars->parlink;
    if (links.size == 0) return;
    scratch = e.kind == VAR_ENTRY ? e.var->par : e.vars->par;
    for (int i = 0; i < links.size; ++i) {
        if (links.data[i] <= 0 || links.data[i] > position) continue;
        scratch[i] = x[links.data[i] - 1];
        if (e.kind == VAR_ENTRY)
            e.var->set_par(scratch);
        else
            e.vars->set_par(scratch);
    }
}

void Vjar::random(RNGenerator& g, dVector& x)
{
    if (x.size != total) x.init(total);
    int k = 0;
    for (const Entry& e : entries) {
        applyLinks(e, k, x);
        if (e.kind == VAR_ENTRY) {
            x.data[k++] = e.var->random(g);
        } else {
            dVector r = e.vars->random(g);
            for (int i = 0; i < e.vars->size; ++i) x.data[k++] = r[i];
        }
    }
}

dVector Vjar::random(RNGenerator& g)
{
    dVector x(total);
    random(g, x);
    return x;
}

// A set's slice of a jar vector.
static dVector slice(const dVector& v, int k, int n)
{
    dVector s(n);
    for (int i = 0; i < n; ++i) s.data[i] = v[k + i];
    return s;
}

// Maps v entry by entry with the entries' own transformations, to the
// physical space or from it; links always come from the physical vector
// (for x_from_y, the components computed so far).
dVector Vjar::map(const dVector& v, bool toPhysical)
{
    dVector out(total);
    out.zero();
    const dVector& physical = toPhysical ? out : v;
    int k = 0;
    for (const Entry& e : entries) {
        applyLinks(e, k, physical);
        if (e.kind == VAR_ENTRY) {
            out.data[k] = toPhysical ? e.var->x_from_y(v[k]) : e.var->y_from_x(v[k]);
            ++k;
        } else {
            int n = e.vars->size;
            dVector part = slice(v, k, n);
            dVector r = toPhysical ? e.vars->x_from_y(part) : e.vars->y_from_x(part);
            for (int i = 0; i < n; ++i) out.data[k + i] = r[i];
            k += n;
        }
    }
    return out;
}

dVector Vjar::x_from_y(const dVector& y)
{
    return map(y, true);
}

dVector Vjar::mean()
{
    dVector m(total);
    m.zero();
    int k = 0;
    for (const Entry& e : entries) {
        applyLinks(e, k, m);
        if (e.kind == VAR_ENTRY) {
            m.data[k++] = e.var->mean();
            continue;
        }
        int n = e.vars->size;
        dVector zero(n);
        zero.zero();
        dVector r = e.vars->typeId == VARS_JOINT ? e.vars->x_from_y(zero) : e.vars->mean();
        for (int i = 0; i < n; ++i) m.data[k + i] = r[i];
        k += n;
    }
    return m;
}

dVector Vjar::y_from_x(const dVector& x)
{
    return map(x, false);
}

dMatrix Vjar::dx_dy(const dVector& y)
{
    dMatrix J(total, total);
    J.zero();
    if (linkedCount > 0) {
        dVector shifted = y;
        dVector x0 = x_from_y(shifted);
        for (int j = 0; j < total; ++j) {
            double yj = shifted[j];
            double h = std::fabs(yj) * 1e-3;
            if (h < 1e-4) h = 1e-4;
            if (yj < 0) h = -h;
            shifted[j] = yj + h;
            dVector x1 = x_from_y(shifted);
            for (int i = 0; i < total; ++i) J(i, j) = (x1.data[i] - x0.data[i]) / h;
            shifted[j] = yj;
        }
        return J;
    }
    int k = 0;
    for (const Entry& e : entries) {
        if (e.kind == VAR_ENTRY) {
            J(k, k) = e.var->dx_dy(y[k]);
            ++k;
        } else {
            int n = e.vars->size;
            dMatrix block = e.vars->dx_dy(slice(y, k, n));
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) J(k + i, k + j) = block(i, j);
            k += n;
        }
    }
    return J;
}
