#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/common/Singleton.h"
#include "game/common/ThrowResult.h"
#include "game/presentation/CameraMode.h"

namespace engine {
class Animator;
class Camera;
class MeshRenderer;
}  // namespace engine

namespace Korvane::Zintaro {

class PlayerController;

// The rig that follows the human competitor along the path. It moves towards
// its target with exponential smoothing, tells its own animation which phase
// the match is in ("State": 0 menu, 1 match, 2 match over), follows a final
// throw's ball in the physics step, and switches between the game and the shop camera.
class CameraController : public Singleton<CameraController> {
public:
    static constexpr const char* STATE_PARAMETER = "State";
    static constexpr int STATE_MENU = 0;
    static constexpr int STATE_MATCH = 1;
    static constexpr int STATE_MATCH_OVER = 2;
    // After a final throw that scored, the rig stays on the ball this long.
    static constexpr float FINAL_THROW_FOLLOW_DELAY = 0.75f;

    engine::Ref<engine::Transform> positionTarget;
    float positionLerpSpeed = 5.0f;  // fraction of the way per second
    engine::Ref<engine::Animator> cameraAnimator;
    // True while the rig follows in the physics step; the player's launcher
    // sets it together with the ball as `positionTarget`.
    bool _finalThrow = false;
    engine::Ref<engine::Camera> gameCamera;
    engine::Ref<engine::Camera> shopCamera;
    engine::Ref<engine::Transform> LookAtTarget;

    // Leaves final-throw mode and follows `target`; `force` puts the rig on it at once.
    void SetCameraTarget(engine::Transform* target, bool force);
    void SetCameraTargetForFinalThrow(engine::Transform* slot);
    // Enters final-throw mode following a thrown ball.
    void FollowFinalThrow(engine::Transform* ball);
    // Exactly one camera is enabled afterwards. A value outside CameraMode logs
    // an argument error naming "cameraMode", changes no camera and returns false.
    bool SwitchMainCamera(CameraMode cameraMode);

    void OnGameStarted();
    void OnGameFinished(PlayerController* winner);
    // Hides every ball still in the air (it flies on to its result unseen).
    static void ClearBallsInFlight();
    // In the close-up, hides each competitor standing nearer the lens than the
    // one framed, so nobody stands over the winner; shown again when the close-up ends.
    void HideCompetitorsBeforeFramed();
    void OnGameCanceled();
    void OnPlayerFinishedHisTurn(PlayerController* player, ThrowResult result);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void ShowHiddenCompetitors();
    void StepTowardsTarget(float deltaTime);
    void SetState(int state);
    engine::Routine FollowSlotAfterDelay(engine::Ref<PlayerController> player);
    // Leaves final-throw mode following the competitor's current slot.
    void FollowSlot(const PlayerController* player);
    bool _closeUp = false;
    std::vector<engine::Ref<engine::MeshRenderer>> _hiddenInCloseUp;
    std::vector<engine::Subscription> _subscriptions;  // to the match's events, for the camera's life
};

}  // namespace Korvane::Zintaro
