/*
 * Keeps the interface scale and reduced motion in static fields and pushes both into the engine
 * through Apply. Loading checks the stored values and falls back to defaults without writing them
 * back. The setters store first, then apply, then raise onChanged, so a listener finds the new
 * value already in force. The country lookup has no field here: it is read from and written to the
 * store directly.
 */
#include "game/services/ComfortSettings.h"

#include <algorithm>

#include "engine/animation/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Canvas.h"

namespace Korvane::Zintaro {

namespace {

// The stored value of `key` when `allowed` takes it, else the key's default (with a warning).
template <class Allowed>
int ReadOrDefault(const StoredKeys::IntKey& key, Allowed allowed) {
    const int stored = engine::PlayerPrefs::GetInt(key.name, key.defaultValue);
    if (allowed(stored)) return stored;
    engine::Log::Warning("ComfortSettings: stored \"{}\" = {} is not a value of this setting; reading {}", key.name,
                         stored, key.defaultValue);
    return key.defaultValue;
}

bool IsSwitch(int value) { return value == 0 || value == 1; }

}  // namespace

bool ComfortSettings::IsAllowedScale(int percent) {
    // Steps count from the minimum, not from zero, so the range is tested first and the remainder
    // is taken from the distance to the minimum.
    return percent >= MIN_INTERFACE_SCALE && percent <= MAX_INTERFACE_SCALE &&
           (percent - MIN_INTERFACE_SCALE) % INTERFACE_SCALE_STEP == 0;
}

void ComfortSettings::Initialize() {
    _interfaceScale = ReadOrDefault(StoredKeys::INTERFACE_SCALE, IsAllowedScale);
    _reducedMotion = ReadOrDefault(StoredKeys::REDUCED_MOTION, IsSwitch) == 1;
    Apply();
}

void ComfortSettings::Reset() {
    _interfaceScale = StoredKeys::INTERFACE_SCALE.defaultValue;
    _reducedMotion = StoredKeys::REDUCED_MOTION.defaultValue == 1;
    Apply();
}

void ComfortSettings::SetInterfaceScale(int percent) {
    // Adding half a step before the integer division rounds to the nearest step. With a step of
    // 10, a distance of 14 gives (14 + 5) / 10 = 1 step, and 15 gives 2. Clamping first keeps the
    // distance from going negative.
    const int steps = (std::clamp(percent, MIN_INTERFACE_SCALE, MAX_INTERFACE_SCALE) - MIN_INTERFACE_SCALE +
                       INTERFACE_SCALE_STEP / 2) / INTERFACE_SCALE_STEP;
    _interfaceScale = MIN_INTERFACE_SCALE + steps * INTERFACE_SCALE_STEP;
    StoredKeys::Set(StoredKeys::INTERFACE_SCALE, _interfaceScale);
    Apply();
    onChanged.Raise();
}

void ComfortSettings::SetReducedMotion(bool on) {
    _reducedMotion = on;
    StoredKeys::Set(StoredKeys::REDUCED_MOTION, on ? 1 : 0);
    Apply();
    onChanged.Raise();
}

bool ComfortSettings::CountryLookup() { return StoredKeys::Get(StoredKeys::COUNTRY_LOOKUP) == 1; }

void ComfortSettings::SetCountryLookup(bool on) {
    StoredKeys::Set(StoredKeys::COUNTRY_LOOKUP, on ? 1 : 0);
    onChanged.Raise();
}

void ComfortSettings::Apply() {
    engine::Canvas::interfaceScale = static_cast<float>(_interfaceScale) / 100.0f;
    // The duration scale reaches only a tween manager that exists at this moment; one created
    // later needs another Apply.
    if (engine::TweenManager* tweens = engine::TweenManager::Current())
        tweens->durationScale = _reducedMotion ? REDUCED_MOTION_DURATION_SCALE : 1.0f;
}

}  // namespace Korvane::Zintaro
