#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/common/AnimationStateType.h"
#include "game/common/PlayerType.h"
#include "game/common/ThrowResult.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace Korvane::Zintaro {

class BaseLauncher;
class PlayerSlot;

// One competitor of a match, the human or a bot: stands on the slots of the
// current world's path, walks to the next slot after a score, throws through
// its launcher, counts its scores in a row (fever) and reports every turn and
// its finish to the match.
class PlayerController : public engine::Behaviour {
public:
    // Consecutive scores from which a competitor's balls are fever balls.
    static inline int FeverMax = 2;
    // Walking speed in units per second (three times as fast with IsHigherRhythm).
    static constexpr float WALK_SPEED = 5.0f;
    static constexpr float ARRIVAL_DISTANCE = 0.1f;
    static constexpr int BONUS_BALLS = 9;
    static constexpr int GEMS_PER_SCORE = 4;
    // How far back the human steps after scoring with the last bonus ball.
    static constexpr float BONUS_FINISH_STEP_BACK = 4.0f;

    // Raised when a competitor's walk ends on its next slot.
    static inline engine::Event<PlayerController*> onSlotReached;

    PlayerType Type = PlayerType::User;
    engine::Ref<PlayerSlot> CurrentSlot;
    // The name over the competitor's head; a bot's is drawn at each match set-up.
    engine::Ref<engine::TextMesh> playeName;
    engine::Ref<engine::SpriteRenderer> flag;  // a bot's country flag
    engine::Ref<engine::GameObject> crown;            // shown on the winner; supplied by the skin

    int CurrentSlotIndex() const { return _currentSlotIndex; }
    void SetCurrentSlotIndex(int index) { _currentSlotIndex = index; }
    bool FinishedGame() const { return _finishedGame; }
    int BonusLevelBalls() const { return _bonusLevelBalls; }
    int FeverCount() const { return _feverCount; }
    bool InFever() const { return _feverCount >= FeverMax; }
    bool InGame() const { return _inGame; }
    bool IsWalking() const { return _isWalking; }
    int Position() const { return _position; }
    BaseLauncher* Launcher() const { return _launcher.get(); }

    void InitializePlayer(int pos);
    void DeinitializePlayer();
    void Reset();
    void MovePlayerToCurrentSlotSlot(bool immediately, std::function<void()> callback);
    void ThrowBall();

    void OnGameStarted();
    void OnGameFinished(PlayerController* winner);
    void OnBallThrowed();
    void OnBallThrowResult(ThrowResultData resultData);

    // The spot this competitor stands on: its start position under the
    // PlayerRandomPosition experiment, otherwise its type.
    int StandingSpotIndex() const;
    // The world position of its standing spot on `slot`.
    static engine::Vector3 SpotPosition(const PlayerSlot& slot, int spotIndex);

    void Awake() override;
    void Update() override;

private:
    void SetAnimationState(AnimationStateType state);
    void Subscribe();
    void Unsubscribe();

    engine::Ref<BaseLauncher> _launcher;
    bool _isWalking = false;
    std::function<void()> _onWalkDoneCallback;
    bool _finishedGame = false;
    int _bonusLevelBalls = 0;
    bool _inGame = false;
    int _feverCount = 0;
    int _position = 0;
    int _currentSlotIndex = 0;
    std::vector<engine::Subscription> _matchSubscriptions;  // while the competitor plays a match
    // Counts the matches this competitor was set up for, so that a ball thrown
    // in an earlier match and landing in this one does not count here.
    int _matchSerial = 0;
};

}  // namespace Korvane::Zintaro
