#pragma once
#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

// A small seedable pseudo-random generator (xoshiro128**). The engine keeps
// one shared instance (Random::Shared, behind the static helpers); code that
// needs a stream of its own makes another.
class RandomGenerator {
public:
    using State = std::array<uint32_t, 4>;

    explicit RandomGenerator(int seed = 0) { InitState(seed); }

    void InitState(int seed);
    State GetState() const { return s_; }
    void SetState(const State& s) { s_ = s; }

    uint32_t NextUInt();
    // [min, max): the upper bound is excluded; returns min when max <= min.
    int Range(int min, int max);
    // [min, max]: both bounds included.
    float Range(float min, float max);
    float Value();  // [0, 1]
    glm::vec3 InsideUnitSphere();
    glm::vec3 OnUnitSphere();

private:
    State s_{};
};

class Random {
public:
    static RandomGenerator& Shared();
    // A second stream, seeded with the shared one, for draws that must not
    // move the shared sequence (bots and stages keep theirs) yet follow the
    // run's seed, so that a seed and the same input replay the same run.
    static RandomGenerator& Side();
    static void InitState(int seed) {
        Shared().InitState(seed);
        Side().InitState(seed ^ 0x5eed5eed);
    }
    static RandomGenerator::State GetState() { return Shared().GetState(); }
    static void SetState(const RandomGenerator::State& s) { Shared().SetState(s); }
    static int Range(int min, int max) { return Shared().Range(min, max); }
    static float Range(float min, float max) { return Shared().Range(min, max); }
    static float value() { return Shared().Value(); }
    static glm::vec3 insideUnitSphere() { return Shared().InsideUnitSphere(); }
    static glm::vec3 onUnitSphere() { return Shared().OnUnitSphere(); }
};

}  // namespace engine
