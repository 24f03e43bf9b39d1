#pragma once
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace Korvane::Zintaro {

// The aim of a throw from the keys: Left and Right turn it, Up or Space throw
// along it. It points at the hoop as it stands now and turns at a steady speed
// while a key is held, so a moving board is met by leading it.
class KeyboardAim {
public:
    static constexpr float TURN_DEGREES_PER_SECOND = 50.0f;
    static constexpr float MAX_TURN_DEGREES = 75.0f;

    // Degrees counter-clockwise on screen from the direction to the hoop.
    float angle() const { return _angle; }
    // `direction` +1 turns left, -1 right, for `seconds`.
    void Turn(float direction, float seconds);
    void Straighten() { _angle = 0.0f; }
    // The screen direction of the aim (origin bottom-left, y up), length 1,
    // given the screen direction from the ball to the hoop (straight up when it is nothing).
    engine::Vector2 Direction(engine::Vector2 toHoop) const;

private:
    float _angle = 0.0f;
};

// The arrow that shows a keyboard aim, from the ball in hand, over the scene.
class AimArrow : public engine::Graphic {
public:
    static constexpr float LENGTH = 320.0f;  // reference units
    static constexpr float WIDTH = 26.0f;

    bool shown = false;
    engine::Vector2 origin{0.0f};     // screen pixels
    engine::Vector2 direction{0.0f, 1.0f};

    void Draw(engine::UiDrawList& list, float alpha) override;
};

}  // namespace Korvane::Zintaro
