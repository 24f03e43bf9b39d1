#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane::Zintaro {

struct CharacterData;

// The throwing rig of a competitor: the child "ThrowController" with its own
// animation graph ("Idle" holds the ball, "Throw" follows through), the hand
// targets the character's hands are blended onto, and the point that holds the ball.
class ThrowRig {
public:
    static constexpr const char* NAME = "ThrowController";
    static constexpr const char* TARGETS = "ThrowController/IkTargets";
    static constexpr const char* RIGHT_HAND_TARGET = "ThrowController/IkTargets/R";
    static constexpr const char* LEFT_HAND_TARGET = "ThrowController/IkTargets/L";
    static constexpr const char* BALL_POINT = "ThrowController/IkTargets/Ball";

    // Builds the rig under `competitor` (once; a second call returns the first
    // rig's ball point) and gives the competitor its PlayerAnimationController.
    // Returns the ball point, the launcher's spawn point.
    static engine::Transform* Build(engine::GameObject* competitor);
    static engine::Transform* Build(engine::GameObject* competitor, const CharacterData& character);
};

}  // namespace Korvane::Zintaro
