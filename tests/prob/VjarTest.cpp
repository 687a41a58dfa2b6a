/*
 * Checks how a jar joins separate random variables into one vector, mapping between standard
 * normal values y and variable values x, and how links feed an earlier component into a later
 * variable's parameter. The order in which variables are added fixes their positions, and both the
 * mapping and the random draws follow that order. Expected values come from calling the member
 * variables directly, or from a second generator with the same seed, which must consume its
 * deviates in the jar's order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "numeric/MathFuns.h"
#include "prob/ContinuousDistributions.h"
#include "prob/RNGenerator.h"
#include "prob/Vars.h"
#include "prob/Vjar.h"
#include "tests/prob/ProbTestSupport.h"

namespace {

// Entry k belongs to parameter k and holds the 1-based position of the component that supplies it,
// or 0 for no link.
iVector Links(std::initializer_list<int> values)
{
    iVector v(static_cast<int>(values.size()));
    int i = 0;
    for (int x : values) v[i++] = x;
    return v;
}

// load ~ Normal(10, 1), pair ~ Multinormals (mu (0, 5), sigma (1, 2), rho
// 0.3), strength ~ Normal(20, 0.5): positions 1, 2-3, 4.
struct JarFixture {
    Normal load, strength;
    Multinormals pair{2};
    Vjar jar;
    JarFixture()
    {
        load.set_par(Vec({10, 1}));
        strength.set_par(Vec({20, 0.5}));
        dMatrix R(2, 2);
        R(0, 0) = R(1, 1) = 1, R(0, 1) = R(1, 0) = 0.3;
        pair.define(Vec({0, 5, 1, 2}), R);
    }
    // Separate from the constructor, so a test can set links on a variable before the jar takes
    // it.
    void fill()
    {
        jar.addVar(&load);
        jar.addVars(&pair);
        jar.addVar(&strength);
    }
};

}  // namespace

TEST(Vjar, PositionsAndTransformations)
{
    JarFixture f;
    f.fill();
    EXPECT_EQ(f.jar.total, 4);
    EXPECT_EQ(f.jar.linkedCount, 0);
    dVector y = Vec({0.5, -1.0, 0.25, 2.0});
    dVector x = f.jar.x_from_y(y);
    EXPECT_DOUBLE_EQ(x[0], f.load.x_from_y(0.5));
    // The pair is correlated, so its two components have to be mapped together, not one by one.
    dVector pair = f.pair.x_from_y(Vec({-1.0, 0.25}));
    EXPECT_DOUBLE_EQ(x[1], pair[0]);
    EXPECT_DOUBLE_EQ(x[2], pair[1]);
    EXPECT_DOUBLE_EQ(x[3], f.strength.x_from_y(2.0));
    dVector back = f.jar.y_from_x(x);
    // The normal quantile has single precision: about 1e-6 absolute at y = 2.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], y[i], 5e-6) << i;
}

TEST(Vjar, UnlinkedJacobianIsBlockDiagonal)
{
    JarFixture f;
    f.fill();
    dVector y = Vec({0.5, -1.0, 0.25, 2.0});
    dMatrix J = f.jar.dx_dy(y);
    dMatrix block = f.pair.dx_dy(Vec({-1.0, 0.25}));
    EXPECT_NEAR(J(0, 0), f.load.dx_dy(0.5), 1e-15);
    EXPECT_NEAR(J(3, 3), f.strength.dx_dy(2.0), 1e-15);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_EQ(J(1 + i, 1 + j), block(i, j));
    for (auto [i, j] : {std::pair{0, 1}, std::pair{0, 3}, std::pair{3, 2}, std::pair{1, 0}})
        EXPECT_EQ(J(i, j), 0.0);
}

TEST(Vjar, LinksFeedEarlierComponentsIntoParameters)
{
    JarFixture f;
    f.strength.set_parlink(Links({1, 0}));  // strength's mean is the load
    f.fill();
    EXPECT_EQ(f.jar.linkedCount, 1);
    RNGenerator g, twin;
    g.init(65.0), twin.init(65.0);
    for (int i = 0; i < 50; ++i) {
        dVector x = f.jar.random(g);
        double u0 = twin.random();
        // The two deviates are discarded, but without this call u3 would be the pair's first
        // deviate and not the strength's.
        twin.random(2);  // the pair
        double u3 = twin.random();
        EXPECT_DOUBLE_EQ(x[0], 10 + NormalQuantile(u0));
        EXPECT_DOUBLE_EQ(x[3], x[0] + 0.5 * NormalQuantile(u3));
        EXPECT_EQ(f.strength.par[0], x[0]);  // the linked value stays
    }
    // With a link the Jacobian is a forward difference of x_from_y: the
    // strength moves one for one with the load (steps of at least 1e-4).
    dMatrix J = f.jar.dx_dy(Vec({0.0, 0.0, 0.0, 0.0}));
    // Rows are x and columns are y: load has sigma 1, so a unit of y[0] moves the strength's mean,
    // and x[3], by 1.
    EXPECT_NEAR(J(3, 0), 1.0, 1e-4);
    EXPECT_NEAR(J(3, 3), 0.5, 1e-4);
    EXPECT_NEAR(J(0, 3), 0.0, 1e-12);
}

TEST(Vjar, EachLinkIsAppliedAtOnce)
{
    ConsoleRecorder console;
    Normal a, b;
    // The tiny sigmas pin a and b to 5 and 6, so u becomes (5, 1) after its first link and (5, 6)
    // after its second, with midpoint 5.5 at y = 0.
    a.set_par(Vec({5, 1e-9}));
    b.set_par(Vec({6, 1e-9}));
    Uniform u;  // (0, 1); both ends linked: (5, 1) is reported on the way
    u.set_parlink(Links({1, 2}));
    Vjar jar;
    jar.addVar(&a);
    jar.addVar(&b);
    jar.addVar(&u);
    dVector x = jar.x_from_y(Vec({0, 0, 0}));
    EXPECT_EQ(console.take(), "Uniform Error:\n  Invalid parameters for Uniform.\n");
    EXPECT_NEAR(u.par[0], 5, 1e-6);
    EXPECT_NEAR(u.par[1], 6, 1e-6);
    EXPECT_NEAR(x[2], 5.5, 1e-6);
}

TEST(Vjar, LinksToLaterComponentsAreIgnored)
{
    Normal a, b;
    a.set_par(Vec({1, 1}));
    b.set_par(Vec({2, 1}));
    a.set_parlink(Links({2, 0}));  // names b, not yet computed
    b.set_parlink(Links({0, 5}));  // beyond the vector
    Vjar jar;
    jar.addVar(&a);
    jar.addVar(&b);
    // A null pointer adds no position, so total stays 2.
    jar.addVar(nullptr);
    EXPECT_EQ(jar.total, 2);
    dVector x = jar.x_from_y(Vec({0, 0}));
    EXPECT_DOUBLE_EQ(x[0], 1);
    EXPECT_DOUBLE_EQ(x[1], 2);
    EXPECT_EQ(a.par[0], 1);
    EXPECT_EQ(b.par[1], 1);
}

TEST(Vjar, DrawIntoAVectorContinuesTheStream)
{
    JarFixture f;
    f.fill();
    RNGenerator g, h;
    g.init(3.0), h.init(3.0);
    dVector x;
    for (int i = 0; i < 5; ++i) {
        f.jar.random(g, x);
        dVector fresh = f.jar.random(h);
        // x starts empty and is sized by the first draw; the assertion stops the test before the
        // loop could read past its end.
        ASSERT_EQ(x.size, 4);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(x[k], fresh[k]);
    }
}
