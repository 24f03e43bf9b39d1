/*
 * Runs one competitor's part of a match as a small state machine fed by match events, frame
 * updates and launcher callbacks. InitializePlayer subscribes to the match, resets progress and
 * places the competitor; ThrowBall hands two callbacks to the launcher, and the result comes back
 * through OnBallThrowResult. A score there only advances the slot index: the body moves when
 * MovePlayerToCurrentSlotSlot is called, and Update then carries the walk to its end. The links to
 * the stage, camera, outfitter and the rest are tested for null before use.
 */
#include "game/match/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/match/PlayerSlot.h"
#include "game/match/AbTestController.h"
#include "game/match/BaseLauncher.h"
#include "game/match/GameManager.h"
#include "game/match/MatchLinks.h"

namespace Korvane::Zintaro {

using engine::Vector3;

void PlayerController::Awake() { _launcher = GetComponent<BaseLauncher>(); }

void PlayerController::Subscribe() {
    // A repeated InitializePlayer without a DeinitializePlayer in between must not register the
    // handlers twice, or each match event would be handled twice.
    if (!_matchSubscriptions.empty()) return;
    _matchSubscriptions.push_back(GameManager::onGameFinished.SubscribeScoped(this, &PlayerController::OnGameFinished));
    _matchSubscriptions.push_back(GameManager::onGameStarted.SubscribeScoped(this, &PlayerController::OnGameStarted));
}

void PlayerController::Unsubscribe() { _matchSubscriptions.clear(); }

void PlayerController::SetAnimationState(AnimationStateType state) {
    if (CompetitorAnimation* animation = MatchLinks::Find(&MatchLinks::animation))
        animation->SetAnimationState(*this, state);
}

int PlayerController::StandingSpotIndex() const {
    return AbTest::IsPlayerRandomPosition() ? _position : static_cast<int>(Type);
}

Vector3 PlayerController::SpotPosition(const PlayerSlot& slot, int spotIndex) {
    const auto& spots = slot.playerSlots;
    // An index outside the list or an empty entry falls back to the slot's own position, so a slot
    // with fewer spots than competitors still gives a place to stand.
    if (spotIndex >= 0 && spotIndex < static_cast<int>(spots.size()) && spots[static_cast<size_t>(spotIndex)])
        return spots[static_cast<size_t>(spotIndex)]->position();
    return slot.transform()->position();
}

void PlayerController::InitializePlayer(int pos) {
    _position = pos;
    _inGame = true;
    // ThrowBall's callbacks carry the serial of their own match, so raising it here makes those of
    // earlier matches ignore themselves.
    ++_matchSerial;
    Subscribe();
    const MatchStage* stage = MatchLinks::Stage();
    _bonusLevelBalls = stage && stage->IsInBonusLevel() ? BONUS_BALLS : 0;
    gameObject()->SetActive(true);
    if (_launcher) _launcher->Initialize();
    if (Type != PlayerType::User) {
        if (MatchOutfitter* outfitter = MatchLinks::Outfitter()) outfitter->DressInRandomSkin(Type);
    }
    if (crown) crown->SetActive(false);
    if (Type != PlayerType::User) {
        BotIdentity* identity = MatchLinks::Find(&MatchLinks::botIdentity);
        if (playeName) {
            playeName->text = identity ? identity->RandomName() : std::string("Player");
            // A bot's name stays hidden during set-up; OnGameStarted shows it.
            playeName->gameObject()->SetActive(false);
        }
        if (identity) identity->GiveRandomFlag(*this);
    }
    _finishedGame = false;
    _currentSlotIndex = 0;
    // The slot index must be 0 by now, because the move looks its slot up by that index.
    MovePlayerToCurrentSlotSlot(true, nullptr);
}

void PlayerController::DeinitializePlayer() {
    _inGame = false;
    Unsubscribe();
    if (_launcher) _launcher->Deinitialize();
    _isWalking = false;
    // A walk cut short here drops its callback without calling it.
    _onWalkDoneCallback = nullptr;
    gameObject()->SetActive(false);
}

void PlayerController::Reset() {
    // Only a competitor set up for a match is reset. Its position, CurrentSlot and bonus ball
    // count stay as they are.
    if (!_inGame) return;
    _finishedGame = false;
    _currentSlotIndex = 0;
    if (_launcher) _launcher->Reset();
    SetAnimationState(AnimationStateType::Idle);
    _feverCount = 0;
}

void PlayerController::MovePlayerToCurrentSlotSlot(bool immediately, std::function<void()> callback) {
    // A callback still waiting from an earlier walk is replaced and will not be called.
    _onWalkDoneCallback = std::move(callback);
    const MatchStage* stage = MatchLinks::Stage();
    PlayerSlot* slot = stage ? stage->GetSlot(_currentSlotIndex) : nullptr;
    // With no slot at the index, or when the competitor already belongs to that slot, there is
    // nothing to walk: the callback runs at once, and neither the position nor the camera target
    // changes.
    if (!slot || slot == CurrentSlot.get()) {
        // The member is emptied before the call because the callback may start another move, whose
        // own callback would otherwise be wiped afterwards.
        auto done = std::move(_onWalkDoneCallback);
        _onWalkDoneCallback = nullptr;
        if (done) done();
        return;
    }
    CurrentSlot = slot;
    if (immediately) {
        transform()->SetPosition(SpotPosition(*slot, StandingSpotIndex()));
        auto done = std::move(_onWalkDoneCallback);
        _onWalkDoneCallback = nullptr;
        _isWalking = false;
        if (done) done();
    } else {
        _isWalking = true;
        SetAnimationState(AnimationStateType::Walk);
    }
    if (Type == PlayerType::User)
        if (MatchCamera* camera = MatchLinks::Camera()) camera->SetCameraTarget(*this, true);
}

void PlayerController::Update() {
    if (!_isWalking || !CurrentSlot) return;
    float step = engine::Time::deltaTime * WALK_SPEED;
    if (AbTest::IsHigherRhythm()) step *= 3.0f;
    // The spot is worked out anew each frame, so the walk follows a slot that moves. With a frame
    // of 0.02 s the step is 0.1 units, or 0.3 in the higher rhythm.
    const Vector3 spot = SpotPosition(*CurrentSlot, StandingSpotIndex());
    const Vector3 now = engine::Vec::MoveTowards(transform()->position(), spot, step);
    transform()->SetPosition(now);
    if (engine::Vec::Distance(now, spot) < ARRIVAL_DISTANCE) {
        auto done = std::move(_onWalkDoneCallback);
        _onWalkDoneCallback = nullptr;
        // The walk is marked as over before the event and the callback, so either may start the
        // next one.
        _isWalking = false;
        onSlotReached.Raise(this);
        if (done) done();
    }
}

void PlayerController::OnGameStarted() {
    if (Type != PlayerType::User && playeName) playeName->gameObject()->SetActive(true);
}

void PlayerController::ThrowBall() {
    SetAnimationState(AnimationStateType::Loaded);
    if (!_launcher) return;
    // The callbacks may run after this competitor is gone, so they test a Ref instead of using a
    // bare this.
    engine::Ref<PlayerController> self(this);
    const int serial = _matchSerial;
    _launcher->ThrowBall(
        [self, serial] {
            if (self && self->_matchSerial == serial) self->OnBallThrowed();
        },
        [self, serial](ThrowResultData data) {
            // A ball thrown before the match was cancelled lands in the next one: it no longer counts.
            if (self && self->_matchSerial == serial) self->OnBallThrowResult(data);
        });
}

void PlayerController::OnBallThrowed() { SetAnimationState(AnimationStateType::Throw); }

void PlayerController::OnBallThrowResult(ThrowResultData resultData) {
    const bool scored = resultData.result == ThrowResult::Scored;
    // Updated before the match hears of the turn, so InFever already includes this throw: two
    // scores in a row reach FeverMax, one miss returns to 0.
    _feverCount = scored ? _feverCount + 1 : 0;
    const MatchStage* stage = MatchLinks::Stage();
    GameManager* game = GameManager::Instance();
    if (stage && stage->IsInBonusLevel()) {
        --_bonusLevelBalls;
        if (scored) ++_currentSlotIndex;
        // In a bonus level the balls decide the end, not the slots: the ninth ball finishes the
        // game whether it scores or misses.
        if (_bonusLevelBalls <= 0) {
            if (scored) transform()->SetPosition(transform()->position() - Vector3(0, 0, BONUS_FINISH_STEP_BACK));
            _finishedGame = true;
            if (game) game->OnPlayerFinishedGame(this);
        }
    } else if (scored) {
        if (Type == PlayerType::User)
            if (SessionGems* gems = MatchLinks::Find(&MatchLinks::sessionGems)) gems->AddInGameGems(GEMS_PER_SCORE);
        ++_currentSlotIndex;
        // The index is now one past the slot just scored from, so with 5 slots the fifth score
        // makes it 5 and ends the path.
        if (stage && _currentSlotIndex == stage->SlotCount()) {
            _finishedGame = true;
            if (game) game->OnPlayerFinishedGame(this);
        }
    }
    // Comes after OnPlayerFinishedGame, so FinishedGame is already set when the match handles the
    // end of the turn.
    if (game) game->OnPlayerFinishedHisTurn(this, resultData.result);
}

void PlayerController::OnGameFinished(PlayerController* winner) {
    if (_launcher) _launcher->Reset();
    // Set for losers too. A null winner sends every competitor down the losing branch.
    _finishedGame = true;
    if (winner == this) {
        SetAnimationState(AnimationStateType::Win);
        if (crown) crown->SetActive(true);
        if (Type == PlayerType::User) {
            if (MatchStage* stage = MatchLinks::Stage()) stage->UnlockNewLevel();
        }
    } else {
        SetAnimationState(AnimationStateType::Lose);
    }
}

}  // namespace Korvane::Zintaro
