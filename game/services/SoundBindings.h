#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "game/common/PlayerType.h"
#include "game/common/Singleton.h"
#include "game/services/SoundBank.h"
#include "game/services/SoundMoment.h"

namespace engine {
class Button;
}

namespace Korvane::Zintaro {

// Plays the sound design's bindings: the sound of each game moment, told by
// whoever sees the moment happen, and of every button's click (by the name of
// its handler, or the "*" binding). Each sound played is recorded in the event
// log as "sound", with the moment or button and the player.
class SoundBindings : public Singleton<SoundBindings> {
public:
    std::vector<SoundBank::Binding> moments;
    std::vector<SoundBank::ButtonBinding> buttons;

    // Every binding of `moment` that answers to `who` (none: a moment of no
    // competitor) and to `magnitude`.
    void Play(SoundMoment moment, std::optional<PlayerType> who = std::nullopt, float magnitude = 0.0f);
    void OnButtonClicked(engine::Button& button);

protected:
    void Awake() override;

private:
    void PlayCue(const SoundBank::Cue& cue, float volume);
    engine::Subscription _buttonClicks;
};

}  // namespace Korvane::Zintaro
