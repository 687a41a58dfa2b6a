// The variable jar: an ordered random vector made of single variables and
// variable sets, in which the parameters of a component may be taken from
// earlier components (parameter links). The reliability methods draw points
// from it and map points between the physical space x and the standard
// normal space y through it. The jar does not own its variables and sets.
#pragma once

#include <vector>

#include "numeric/Vector.h"

class RNGenerator;
class Var;
class Vars;

class Vjar {
public:
    enum Kind : int { VAR_ENTRY = 1, VARS_ENTRY = 2 };
    struct Entry {
        int kind;
        Var* var;    // kind 1
        Vars* vars;  // kind 2
    };

    std::vector<Entry> entries;
    int linkedCount = 0;  // entries with parameter links
    int total = 0;        // scalar components

    // Null objects are not added.
    void addVar(Var* v);
    void addVars(Vars* s);

    // One draw of the whole vector, entry by entry, each entry's links taken
    // from the components drawn before it.
    dVector random(RNGenerator& g);
    // The same into x (sized to total here): without links and with x of the
    // right size, a draw of single variables allocates nothing.
    void random(RNGenerator& g, dVector& x);
    dVector x_from_y(const dVector& y);
    // The means of the entries, entry by entry, each entry's links taken from
    // the means before it; a set without means (JointVars) gives its median
    // point, x_from_y of 0.
    dVector mean();
    dVector y_from_x(const dVector& x);
    // total x total, element (i, j) = dx_i/dy_j: block diagonal from the
    // entries without links, forward differences of x_from_y with them.
    dMatrix dx_dy(const dVector& y);

private:
    void applyLinks(const Entry& e, int position, const dVector& x);
    dVector map(const dVector& v, bool toPhysical);
    dVector scratch;  // parameters of the entry whose links are applied
};
