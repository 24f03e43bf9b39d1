/*
 * Runs a match as a cycle driven by callbacks and two countdowns. RunNextRound sends the racing
 * competitors to their slots, the last arrival starts the throws, and the last result starts the
 * next round. InitializeNewGame has to come first, since it builds the roster that the cycle walks
 * through. The first competitor to finish decides the match; later ones are only added to the
 * leaderboard.
 */
#include "game/match/GameManager.h"

#include "engine/automation/EventLog.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/match/MatchLinks.h"
#include "game/match/PlayerController.h"

namespace Korvane::Zintaro {

using engine::EventLog;

void GameManager::Awake() {
    Singleton<GameManager>::Awake();
    // A duplicate instance stops here, before it touches the frame rate or the haptics.
    if (!IsRegisteredInstance()) return;
    engine::Time::targetFrameRate = 60;
    if (HapticFeedback* haptics = MatchLinks::Find(&MatchLinks::haptics)) haptics->Initialize();
}

void GameManager::Start() { InitializeNewGame(); }

void GameManager::InitializeNewGame() {
    _didPlayerThrowFirstBall = false;
    InGamePlayers.clear();
    for (auto& p : players)
        if (p) p->DeinitializePlayer();

    const MatchStage* stage = MatchLinks::Stage();
    const bool bonus = stage && stage->IsInBonusLevel();
    for (size_t i = 0; i < players.size(); ++i) {
        if (bonus && i > 0) break;
        if (players[i]) InGamePlayers.push_back(players[i]);
    }

    std::vector<int> positions;
    for (int i = 0; i < static_cast<int>(InGamePlayers.size()); ++i) positions.push_back(i);
    for (auto& member : InGamePlayers) {
        // Draws start positions without repeats. From {0, 1, 2} a pick of 1 hands out position 1
        // and leaves {0, 2}; the upper bound must be exclusive, or the index could run past the
        // end.
        const int pick = engine::Random::Range(0, static_cast<int>(positions.size()));
        member->InitializePlayer(positions[static_cast<size_t>(pick)]);
        positions.erase(positions.begin() + pick);
    }

    RunNextRound();
    leaderboard.clear();
    EventLog::Record("onGameInitialized");
    onGameInitialized.Raise();
}

void GameManager::RunNextRound() {
    // The full count is taken before anyone moves. If it grew inside the moving loop, a competitor
    // arriving at once would look like the last one and start the throws early. When all have
    // finished, nothing is called and the cycle ends.
    _playersToMove = 0;
    for (auto& member : InGamePlayers)
        if (member && !member->FinishedGame()) ++_playersToMove;
    // Copies: a callback may start the throwing phase while this loop runs.
    const auto roster = InGamePlayers;
    for (auto& member : roster)
        if (member && !member->FinishedGame())
            member->MovePlayerToCurrentSlotSlot(false, [this] { OnPlayerReachedNewSlot(); });
}

void GameManager::OnPlayerReachedNewSlot() {
    // Holds the value before the decrement: three walkers give 3, 2, 1, and only the 1 goes on to
    // the throws.
    const int before = _playersToMove--;
    if (before != 1) return;
    _playersLeftToThrowInRound = 0;
    const auto roster = InGamePlayers;
    for (auto& member : roster) {
        if (!member || member->FinishedGame()) continue;
        ++_playersLeftToThrowInRound;
        member->ThrowBall();
    }
}

void GameManager::OnPlayerFinishedHisTurn(PlayerController* player, ThrowResult result) {
    const int before = _playersLeftToThrowInRound--;
    if (before == 1) RunNextRound();
    EventLog::Record("onPlayerFinishedHisTurn",
                     {{"player", std::string(PlayerTypeName(player->Type))}, {"result", std::string(ThrowResultName(result))}});
    onPlayerFinishedHisTurn.Raise(player, result);
}

void GameManager::OnPlayerFinishedGame(PlayerController* player) {
    leaderboard.emplace_back(player);
    if (leaderboard.size() != 1) return;
    // Everything the end of a match stores (the level won, the worlds, the
    // theme, the difficulty and its history, achievements) is one step.
    engine::PlayerPrefs::Transaction step;
    const MatchStage* stage = MatchLinks::Stage();
    if (!(stage && stage->IsInBonusLevel())) MatchLinks::ReportAchievement(AchievementType::CompleteGames, 1);
    PlayerController* winner = leaderboard[0].get();
    EventLog::Record("onGameFinished", {{"winner", std::string(PlayerTypeName(winner->Type))}});
    // The transaction above stays open until this method returns, so what the handlers and
    // MatchDecided store belongs to the same step.
    onGameFinished.Raise(winner);
    if (SessionGems* session = MatchLinks::Find(&MatchLinks::sessionGems)) session->MatchDecided(winner);
}

void GameManager::OnPlayerStartedGame() {
    _didPlayerThrowFirstBall = true;
    EventLog::Record("onGameStarted");
    onGameStarted.Raise();
}

void GameManager::CancelGame() {
    MatchLinks::Vibrate(VibrationIntensity::Medium);
    EventLog::Record("onGameCanceled");
    // Raised before the resets, so handlers still see the roster of the cancelled match.
    onGameCanceled.Raise();
    for (auto& p : players)
        if (p) p->Reset();
    InitializeNewGame();
    _didPlayerThrowFirstBall = false;
}

PlayerController* GameManager::HumanPlayer() {
    // Found once and then kept across matches. While the roster holds no human the result is null,
    // and the next call searches again.
    if (_humanPlayer) return _humanPlayer.get();
    for (auto& member : InGamePlayers)
        if (member && member->Type == PlayerType::User) _humanPlayer = member;
    return _humanPlayer.get();
}

}  // namespace Korvane::Zintaro
