/*
 * Turns an int seed into a repeatable stream of 32-bit draws and shapes them into ints, floats and
 * points. InitState fills the four state words, NextUInt advances them, and the other draws all go
 * through it. An added or removed draw therefore shifts the later results of that generator.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {

// k must be 1 to 31: a 0 would shift by 32, which is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void RandomGenerator::InitState(int seed) {
    uint64_t x = static_cast<uint64_t>(static_cast<int64_t>(seed));
    const uint64_t a = SplitMix(x), b = SplitMix(x);
    s_ = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
          static_cast<uint32_t>(b >> 32)};
    // An all-zero state would stay zero, since NextUInt only xors, shifts and rotates it.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomGenerator::NextUInt() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    // Saved before s_[1] is mixed below; the order of these steps defines the sequence.
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first so that INT_MIN to INT_MAX can't overflow. For Range(-2, 3) span is 5, and a
    // draw of 0x80000000 gives r = 2, so 0.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Lemire's multiply-shift keeps the draw unbiased enough for game use.
    const uint64_t r = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(r));
}

float RandomGenerator::Value() {
    // 24 random bits over [0, 2^24 - 1] mapped onto [0, 1] inclusive.
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1);
}

float RandomGenerator::Range(float min, float max) { return min + (max - min) * Value(); }

glm::vec3 RandomGenerator::InsideUnitSphere() {
    for (;;) {
        const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the cube's corners are redrawn, so the number of draws used varies.
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

glm::vec3 RandomGenerator::OnUnitSphere() {
    for (;;) {
        const glm::vec3 p = InsideUnitSphere();
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Redraws near the centre, where the division would be by almost zero.
        if (len > 1e-4f) return p / len;
    }
}

RandomGenerator& Random::Shared() {
    static RandomGenerator shared(0);
    return shared;
}

RandomGenerator& Random::Side() {
    // Matches Random::InitState(0), so an unseeded run starts like one seeded with 0.
    static RandomGenerator side(0x5eed5eed);
    return side;
}

}  // namespace engine
