#pragma once
#include "engine/core/Random.h"

namespace Korvane::Zintaro {

// A pitch drawn uniformly from [minPith, maxPith], both ends included.
inline float SfxRandomPitch(float minPith, float maxPith) { return engine::Random::Range(minPith, maxPith); }

}  // namespace Korvane::Zintaro
