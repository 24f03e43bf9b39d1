#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/common/Singleton.h"
#include "game/common/ThrowResult.h"

namespace Korvane::Zintaro {

class PlayerController;

// Owns one match at a time: the roster, the start positions, the rounds
// (every racing competitor walks to its slot, then throws one ball; the next
// round starts when every ball of the round has a result) and the finishing
// order, and announces the match's events.
class GameManager : public Singleton<GameManager> {
public:
    // One competitor per PlayerType, the human first (the bonus level plays with element 0 alone).
    std::vector<engine::Ref<PlayerController>> players;
    // The roster of the current match, in roster order.
    std::vector<engine::Ref<PlayerController>> InGamePlayers;
    // The competitors that have finished the current match, the winner first.
    std::vector<engine::Ref<PlayerController>> leaderboard;

    // Managers subscribe when woken and competitors at each match set-up, so
    // within one event the managers' handlers run before the competitors'.
    static inline engine::Event<> onGameInitialized;
    static inline engine::Event<> onGameStarted;
    // Raised after the round's bookkeeping: when every racing competitor
    // missed, the next throwing phase has already begun.
    static inline engine::Event<PlayerController*, ThrowResult> onPlayerFinishedHisTurn;
    static inline engine::Event<PlayerController*> onGameFinished;
    static inline engine::Event<> onGameCanceled;

    bool DidPlayerThrowFirstBall() const { return _didPlayerThrowFirstBall; }
    PlayerController* HumanPlayer();

    void InitializeNewGame();
    void RunNextRound();
    void OnPlayerReachedNewSlot();
    void OnPlayerFinishedHisTurn(PlayerController* player, ThrowResult result);
    void OnPlayerFinishedGame(PlayerController* player);
    void OnPlayerStartedGame();
    void CancelGame();

    int PlayersToMove() const { return _playersToMove; }
    int PlayersLeftToThrowInRound() const { return _playersLeftToThrowInRound; }

    void Awake() override;
    void Start() override;

private:
    engine::Ref<PlayerController> _humanPlayer;
    bool _didPlayerThrowFirstBall = false;
    int _playersToMove = 0;
    int _playersLeftToThrowInRound = 0;
};

}  // namespace Korvane::Zintaro
