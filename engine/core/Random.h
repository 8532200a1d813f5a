#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

// The one global random generator. Seeded once by the host (`--seed`); the same seed gives the
// same draws on every machine, since the mapping from raw bits to ranges is our own.
class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t Seed();

    // Integer in [min, max): the upper end is excluded. Returns min when max <= min.
    static int Range(int min, int max);
    // Float in [min, max]: both ends included.
    static float Range(float min, float max);
    // Float in [0, 1], both ends possible.
    static float Value();
    // A point inside the unit sphere.
    static glm::vec3 InsideUnitSphere();

    static uint32_t NextU32();
};

} // namespace engine
