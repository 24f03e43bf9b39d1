#pragma once
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/common/ThrowResult.h"
#include "game/match/Ball.h"

namespace Korvane::Zintaro {

class BaseShopItem;
class PlayerController;
struct ChestReward;

// Tells the sound bindings when each moment of the game happens: it listens
// to the events of the match, the balls, the reward popups and the result
// screens, so none of them needs to know about sound.
class SoundMomentHooks : public engine::Behaviour {
public:
    // A ball that touches the same kind of thing again this soon (the rim is
    // several colliders; a resting ball touches the ground over and over)
    // makes one sound, not many. Seconds of game time.
    static constexpr double CONTACT_GAP = 0.12;

protected:
    void Awake() override;
    // The shop grants its default items as the scene starts: that is no unlock to hear.
    void Update() override { _started = true; }

private:
    void OnBallLaunched(Ball& ball, float speed);
    void OnBallContact(Ball& ball, BallContact contact, float speed);
    void OnBallScored(Ball& ball, bool swish);
    void OnTurnFinished(PlayerController* player, ThrowResult result);
    void OnSlotReached(PlayerController* player);
    void OnGameFinished(PlayerController* winner);
    void OnGemsCounted(int gems);
    void OnChestOpened(const ChestReward& reward);
    void OnBoxOpened(const ChestReward& reward);
    void OnItemUnlocked(const BaseShopItem& item);
    void OnLeagueCompleted();
    void OnWorldCompleted();

    std::vector<engine::Subscription> _subscriptions;
    std::map<std::pair<const Ball*, BallContact>, double> _lastContact;
    bool _started = false;
};

}  // namespace Korvane::Zintaro
