#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace Korvane::Zintaro {

class PlayerController;
class PlayerLauncher;

// Shows a new player how to throw: until the first level is won, while the
// player's ball waits for a throw in a match under way, a hand glides from
// the ball towards the hoop again and again, with one line saying what to
// do (drag with the mouse or press Space on a desktop, swipe on a phone). Its own small
// canvas, over the 3D scene and under the screens' popups; hidden while the
// game clock is stopped.
class FirstThrowHint : public engine::Behaviour {
public:
    static constexpr float STROKE_SECONDS = 1.1f;  // one glide from the ball towards the hoop
    static constexpr float REST_SECONDS = 0.4f;    // hidden between two glides
    static constexpr float REACH = 0.65f;          // share of the way to the hoop the hand covers
    static constexpr float HAND_SIZE = 150.0f;     // reference units
    static constexpr int CANVAS_ORDER = 300;
    static constexpr std::string_view DESKTOP_TEXT = "_HINT_DRAG_TO_SHOOT";
    static constexpr std::string_view TOUCH_TEXT = "_HINT_SWIPE_TO_SHOOT";

    engine::Ref<PlayerLauncher> launcher;  // the human's
    engine::Ref<engine::Transform> hoop;   // where the ball should go (the board's aim point)

    // True until the player has won a level.
    static bool FirstLevelNotWonYet();
    // The term that says how to throw on this platform.
    static std::string_view TextKey();

    bool Showing() const;
    // Where the hand's fingertip is now, in screen pixels (origin bottom-left).
    engine::Vector2 FingertipOnScreen() const { return _fingertip; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnGameStarted();
    void OnGameFinished(PlayerController* winner);
    void OnGameCanceled();
    void Build();
    void Hide();
    // Puts the line where it covers nothing the player needs to see, if it can.
    void PlaceNote(const engine::Camera& camera, float scale);

    bool _subscribed = false;
    bool _matchUnderWay = false;
    float _clock = 0.0f;
    engine::Vector2 _fingertip{0.0f};
    engine::Ref<engine::GameObject> _canvas;
    engine::Ref<engine::RectTransform> _hand;
    engine::Ref<engine::CanvasGroup> _handGroup;
    engine::Ref<engine::RectTransform> _note;
    engine::Ref<engine::Text> _noteText;
};

}  // namespace Korvane::Zintaro
