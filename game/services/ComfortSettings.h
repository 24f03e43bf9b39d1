#pragma once
#include <string_view>

#include "engine/core/Event.h"
#include "game/common/StoredKeys.h"

namespace Korvane::Zintaro {

// The player's comfort settings, the interface scale and reduced motion, read
// from the store once at start, stored on every change and applied at once:
// the scale to every canvas, the reduced motion to the tweens and screen
// transitions (the camera shake and the board's flash ask ReducedMotion()
// themselves). The settings screen's privacy switch, the country lookup at
// start, is reached here too.
class ComfortSettings {
public:
    static constexpr int MIN_INTERFACE_SCALE = StoredKeys::INTERFACE_SCALE.min;  // percent
    static constexpr int MAX_INTERFACE_SCALE = StoredKeys::INTERFACE_SCALE.max;
    static constexpr int INTERFACE_SCALE_STEP = StoredKeys::INTERFACE_SCALE_STEP;
    // With reduced motion the interface's tweens and transitions take this share of their time.
    static constexpr float REDUCED_MOTION_DURATION_SCALE = 0.4f;

    // Raised after any of the settings has changed.
    static inline engine::Event<> onChanged;

    // Reads the stored settings (a stored value they do not allow reads as the
    // default, with a warning naming the key) and applies them.
    static void Initialize();
    // Back to the defaults, applied, nothing stored (a new run in the same process).
    static void Reset();

    static int InterfaceScale() { return _interfaceScale; }
    // Stores and applies `percent`, held to the allowed range and rounded to a step.
    static void SetInterfaceScale(int percent);
    // One step up or down, held to the range.
    static void StepInterfaceScale(int steps) { SetInterfaceScale(_interfaceScale + steps * INTERFACE_SCALE_STEP); }

    static bool ReducedMotion() { return _reducedMotion; }
    static void SetReducedMotion(bool on);
    static void TurnOnOffReducedMotion() { SetReducedMotion(!_reducedMotion); }

    // Read from the store each time, as the lookup at start reads it.
    static bool CountryLookup();
    static void SetCountryLookup(bool on);
    static void TurnOnOffCountryLookup() { SetCountryLookup(!CountryLookup()); }

    // A stored scale is allowed when it is a step within the range.
    static bool IsAllowedScale(int percent);

private:
    static void Apply();
    static inline int _interfaceScale = StoredKeys::INTERFACE_SCALE.defaultValue;
    static inline bool _reducedMotion = StoredKeys::REDUCED_MOTION.defaultValue == 1;
};

}  // namespace Korvane::Zintaro
