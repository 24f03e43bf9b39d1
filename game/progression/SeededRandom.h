#pragma once
#include "engine/core/Random.h"

namespace Korvane::Zintaro {

// While it lives, the shared generator runs from `seed`; afterwards it goes on
// from where it was, so seeded draws repeat on every run without disturbing
// the rest of the game's sequence.
class SeededRandom {
public:
    explicit SeededRandom(int seed) : _saved(engine::Random::GetState()) { engine::Random::InitState(seed); }
    ~SeededRandom() { engine::Random::SetState(_saved); }
    SeededRandom(const SeededRandom&) = delete;
    SeededRandom& operator=(const SeededRandom&) = delete;

private:
    engine::RandomGenerator::State _saved;
};

}  // namespace Korvane::Zintaro
