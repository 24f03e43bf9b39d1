/*
 * Turns events from the balls, the match, the popups and the result screens into sound moments.
 * Awake subscribes one handler to each event, and a handler that lets its moment be heard ends in
 * the local Play, which adds the competitor's type where one is known and passes the moment to
 * SoundBindings. Two pieces of state hold sounds back: _lastContact keeps when a ball last sounded
 * against a kind of thing, and _started stays false until the first Update.
 */
#include "game/scene/SoundMomentHooks.h"

#include <optional>

#include "engine/core/Time.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/services/SoundBindings.h"
#include "game/shop/PopupChestRoom.h"
#include "game/shop/PopupGemCounter.h"
#include "game/shop/PopupMysteryBox.h"
#include "game/shop/ShopManager.h"
#include "game/ui/screens/UiPanelWin.h"
#include "game/ui/screens/UiWorldBar.h"

namespace Korvane::Zintaro {

namespace {

// The bindings are looked up on every call, so a moment raised while there are none is simply
// dropped. Without a player the type goes on as nullopt.
void Play(SoundMoment moment, const PlayerController* who = nullptr, float magnitude = 0.0f) {
    SoundBindings* bindings = SoundBindings::Instance();
    if (!bindings) return;
    bindings->Play(moment, who ? std::optional<PlayerType>(who->Type) : std::nullopt, magnitude);
}

}  // namespace

void SoundMomentHooks::Awake() {
    using H = SoundMomentHooks;
    _subscriptions.push_back(Ball::onLaunched.SubscribeScoped(this, &H::OnBallLaunched));
    _subscriptions.push_back(Ball::onContact.SubscribeScoped(this, &H::OnBallContact));
    _subscriptions.push_back(Ball::onScored.SubscribeScoped(this, &H::OnBallScored));
    _subscriptions.push_back(GameManager::onPlayerFinishedHisTurn.SubscribeScoped(this, &H::OnTurnFinished));
    _subscriptions.push_back(PlayerController::onSlotReached.SubscribeScoped(this, &H::OnSlotReached));
    _subscriptions.push_back(GameManager::onGameFinished.SubscribeScoped(this, &H::OnGameFinished));
    _subscriptions.push_back(PopupGemCounter::onGemsCounted.SubscribeScoped(this, &H::OnGemsCounted));
    _subscriptions.push_back(PopupChestRoomChest::onOpened.SubscribeScoped(this, &H::OnChestOpened));
    _subscriptions.push_back(PopupMysteryBoxChest::onOpened.SubscribeScoped(this, &H::OnBoxOpened));
    _subscriptions.push_back(ShopManager::onItemUnlocked.SubscribeScoped(this, &H::OnItemUnlocked));
    _subscriptions.push_back(UiPanelWin::onLeagueCompleted.SubscribeScoped(this, &H::OnLeagueCompleted));
    _subscriptions.push_back(UiWorldBar::onWorldCompleted.SubscribeScoped(this, &H::OnWorldCompleted));
}

void SoundMomentHooks::OnBallLaunched(Ball& ball, float speed) { Play(SoundMoment::Throw, ball.Owner(), speed); }

void SoundMomentHooks::OnBallContact(Ball& ball, BallContact contact, float speed) {
    const double now = engine::Time::time;
    // Old entries go before the lookup, which keeps the map small as balls come and go. The
    // one-second limit must stay above CONTACT_GAP, or an entry still holding back a repeat would
    // be lost.
    std::erase_if(_lastContact, [now](const auto& entry) { return now - entry.second > 1.0; });
    auto [it, first] = _lastContact.try_emplace({&ball, contact}, now);
    // A new entry already holds `now`, so without the test of `first` the very first touch would
    // be dropped. A dropped touch leaves the stored time alone: ring touches at 5.00, 5.05 and
    // 5.15 sound at 5.00 and 5.15.
    if (!first && now - it->second < CONTACT_GAP) return;
    it->second = now;
    switch (contact) {
        case BallContact::Ring: Play(SoundMoment::RimHit, ball.Owner(), speed); break;
        case BallContact::Board:
        case BallContact::Obstacle: Play(SoundMoment::BoardHit, ball.Owner(), speed); break;
        // A knock against another ball sounds like a bounce of the two.
        case BallContact::Ball:
        case BallContact::Ground: Play(SoundMoment::Bounce, ball.Owner(), speed); break;
    }
}

// A score that is no swish stays silent here; the Score sound comes from OnTurnFinished.
void SoundMomentHooks::OnBallScored(Ball& ball, bool swish) {
    if (swish) Play(SoundMoment::Swish, ball.Owner());
}

// Raised after the competitor's bookkeeping: its fever count already includes this throw.
void SoundMomentHooks::OnTurnFinished(PlayerController* player, ThrowResult result) {
    const bool scored = result == ThrowResult::Scored;
    Play(scored ? SoundMoment::Score : SoundMoment::Miss, player);
    // The throw that brings the count to FeverMax plays Score and then Fever. A null player still
    // gets Score or Miss, without a type.
    if (scored && player && player->FeverCount() == PlayerController::FeverMax) Play(SoundMoment::Fever, player);
}

void SoundMomentHooks::OnSlotReached(PlayerController* player) { Play(SoundMoment::SlotReached, player); }

// A finish without a winner sounds as a lost match.
void SoundMomentHooks::OnGameFinished(PlayerController* winner) {
    Play(winner && winner->Type == PlayerType::User ? SoundMoment::MatchWon : SoundMoment::MatchLost);
}

void SoundMomentHooks::OnGemsCounted(int) { Play(SoundMoment::GemCounted); }
void SoundMomentHooks::OnChestOpened(const ChestReward&) { Play(SoundMoment::ChestOpened); }
void SoundMomentHooks::OnBoxOpened(const ChestReward&) { Play(SoundMoment::BoxOpened); }

void SoundMomentHooks::OnItemUnlocked(const BaseShopItem&) {
    if (_started) Play(SoundMoment::ItemUnlocked);
}

void SoundMomentHooks::OnLeagueCompleted() { Play(SoundMoment::LeagueCompleted); }
void SoundMomentHooks::OnWorldCompleted() { Play(SoundMoment::WorldCompleted); }

}  // namespace Korvane::Zintaro
