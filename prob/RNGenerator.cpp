/*
 * Draws uniform deviates from a multiplicative congruential sequence whose order is broken up by a
 * table. The constructor seeds through init, which fills the table from the first 128 states, so
 * draws begin with state 129. Each draw advances the sequence once and swaps one table entry.
 */
#include "prob/RNGenerator.h"

#include <cmath>
#include <ctime>

static constexpr uint64_t MODULUS = 2147483647u;
static constexpr uint64_t MULTIPLIER = 16807u;

RNGenerator::RNGenerator()
{
    seedFromClock();
}

double RNGenerator::seedFromClock()
{
    std::time_t now = std::time(nullptr);
    const std::tm* t = std::localtime(&now);
    double seed = 2.0;
    if (t) seed = static_cast<double>((t->tm_year + t->tm_hour) * t->tm_yday + t->tm_min * t->tm_sec);
    init(seed);
    return seed;
}

double RNGenerator::init(double seed)
{
    // The sequence would stay at 0 if started from 0, or from the modulus, which reduces to 0.
    if (!(seed >= 1.0 && seed <= 2147483646.0)) seed = 2.0;
    modulus = 2147483647.0;
    divisor = 2147483711.0;
    integral = seed == std::floor(seed);
    state = seed;
    intState = static_cast<uint64_t>(seed);
    for (float& slot : shuffleTable) slot = static_cast<float>(step() / divisor);
    return currentState();
}

// Advances the congruential sequence and returns the new state.
inline double RNGenerator::step()
{
    if (integral) {
        // x mod (2^31 - 1) for x < 2^62: fold the high bits down once, then
        // one conditional subtraction.
        uint64_t x = MULTIPLIER * intState;
        // Works because 2^31 leaves remainder 1: state 200000 gives x = 3361400000, folded to
        // 1213916352 + 1 = 1213916353.
        x = (x & MODULUS) + (x >> 31);
        if (x >= MODULUS) x -= MODULUS;
        intState = x;
        return static_cast<double>(x);
    }
    state = std::fmod(16807.0 * state, modulus);
    return state;
}

double RNGenerator::random()
{
    double s = step();
    // The new state picks the slot, 0 to 127; the older value there is returned and the new one
    // waits for a later draw.
    int j = integral ? static_cast<int>(intState & 127u) : static_cast<int>(std::fmod(s, 128.0));
    double result = shuffleTable[j];
    shuffleTable[j] = static_cast<float>(s / divisor);
    return result;
}

dVector RNGenerator::random(int n)
{
    dVector v(n > 0 ? n : 0);
    for (int i = 0; i < v.size; ++i) v.data[i] = random();
    return v;
}
