// The uniform random-number generator behind every draw of Tolvane: the
// Park-Miller minimal standard congruential generator (multiplier 16807,
// modulus 2^31 - 1) followed by a shuffle table of 128 single-precision
// values. The invocation owns one; the language type RNGenerator makes more.
// Distributions draw by inverse transform from its deviates; discrete laws
// draw through Var::ggdt.
#pragma once

#include <cstdint>

#include "numeric/Vector.h"

class RNGenerator {
public:
    // Seeded from the clock.
    RNGenerator();

    // (years since 1900 + hour) * (day of the year from 0) + minute * second,
    // from the local time; seeds the generator with it and returns it as
    // computed, before init corrects it.
    double seedFromClock();
    // Restarts the sequence. Seeds outside 1 ... 2147483646 (and NaN) are
    // replaced by 2; a fractional seed is used unrounded. Returns the state
    // after the shuffle table is filled.
    double init(double seed);
    // One deviate in (0, 1) of single precision.
    double random();
    // n successive deviates; empty when n <= 0.
    dVector random(int n);

    // The current state of the congruential sequence.
    double currentState() const { return integral ? static_cast<double>(intState) : state; }

private:
    double step();

    // An integral seed keeps every state integral, and 16807 * state < 2^46 is
    // exact in a double, so fmod is exact there and the integer form below
    // gives the same states bit for bit. Fractional seeds keep fmod.
    bool integral = true;
    uint64_t intState = 2;
    double state = 2.0;
    float shuffleTable[128] = {};
    double modulus = 2147483647.0;
    // 2^31 + 63, not the modulus: even the largest state divided by it stays
    // below 1 after rounding to single precision.
    double divisor = 2147483711.0;
};
