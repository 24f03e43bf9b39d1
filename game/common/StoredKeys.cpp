/*
 * Brings stored numbers that lie outside their key's range back into it, with a warning on the
 * first notice of a key.
 */
#include "game/common/StoredKeys.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Korvane::Zintaro::StoredKeys {

namespace {

template <class T>
T Hold(std::string_view key, T value, T min, T max) {
    if (value >= min && value <= max) return value;
    // NaN fails both comparisons above and clamp would not bring it into range either, so it reads
    // as the minimum.
    const T held = std::isnan(static_cast<double>(value)) ? min : std::clamp(value, min, max);
    if (engine::PlayerPrefs::FirstNoticeOf(key))
        engine::Log::Warning("StoredKeys: stored \"{}\" = {} is outside {}..{}; reading {}", key, value, min, max, held);
    return held;
}

}  // namespace

int HeldToRange(std::string_view key, int value, int min, int max) { return Hold(key, value, min, max); }

float HeldToRange(std::string_view key, float value, float min, float max) { return Hold(key, value, min, max); }

}  // namespace Korvane::Zintaro::StoredKeys
