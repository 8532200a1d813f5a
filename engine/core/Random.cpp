/*
 * Holds the single generator state that the draws share and turns its raw 32-bit output into
 * integers, floats and points. InitState expands a seed into the four state words, and each draw
 * advances them, so results depend on the seed and on the order of all calls since. There is no
 * locking.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {

// xoshiro128** seeded through splitmix64: small, fast and fully specified.
struct Generator {
    uint32_t s[4] = {1, 2, 3, 4};
    uint64_t seed = 0;
};

Generator& Gen() {
    static Generator g = [] {
        Generator init;
        return init;
    }();
    return g;
}

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Seeds with 0 during static initialization, so draws work before the host picks a seed; Gen()
// builds the state on first use.
struct Seeder {
    Seeder() { Random::InitState(0); }
} seeder;

} // namespace

void Random::InitState(uint64_t seed) {
    Generator& g = Gen();
    g.seed = seed;
    uint64_t x = seed;
    uint64_t a = SplitMix(x);
    uint64_t b = SplitMix(x);
    g.s[0] = static_cast<uint32_t>(a);
    g.s[1] = static_cast<uint32_t>(a >> 32);
    g.s[2] = static_cast<uint32_t>(b);
    g.s[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would stay zero forever and yield nothing but zeros.
    if ((g.s[0] | g.s[1] | g.s[2] | g.s[3]) == 0) {
        g.s[0] = 1;
    }
}

uint64_t Random::Seed() { return Gen().seed; }

uint32_t Random::NextU32() {
    uint32_t* s = Gen().s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Widened to 64 bits because max - min can exceed an int. The draw is then scaled by its high
    // bits: for Range(0, 6), a draw of 0x80000000 gives 3.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    const uint64_t pick = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(pick));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

// Draws points in the enclosing cube until one falls within the sphere, which keeps the density
// even. About half are rejected, so the number of draws used varies per call.
glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) {
            return p;
        }
    }
}

} // namespace engine
