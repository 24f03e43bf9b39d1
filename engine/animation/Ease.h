#pragma once
#include <string_view>

namespace engine {

// Easing curves of tweens: each maps progress 0..1 to eased progress, with
// f(0) = 0 and f(1) = 1 (the Back and Elastic ones overshoot in between).
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

namespace Easing {
// Eased progress of `t`; t is clamped to 0..1.
float Evaluate(Ease ease, float t);
// "OutBack" for Ease::OutBack.
const char* Name(Ease ease);
// The ease of a name as Name() writes it; false when there is none.
bool Parse(std::string_view name, Ease& out);
}  // namespace Easing

}  // namespace engine
