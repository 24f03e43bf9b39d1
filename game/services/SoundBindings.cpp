/*
 * Turns game moments and button clicks into sound cues, with the two binding lists as lookup
 * tables. Awake subscribes the registered instance to button clicks, while moments arrive through
 * Play. Both routes hand the chosen cue and a volume to PlayCue, which picks the SoundManager call
 * by the cue's kind, and then write a "sound" event to the log.
 */
#include "game/services/SoundBindings.h"

#include <string>

#include "engine/automation/EventLog.h"
#include "engine/core/Time.h"
#include "engine/ui/Selectable.h"
#include "game/services/SoundManager.h"

namespace Korvane::Zintaro {

namespace {

// With no competitor given, only Anyone answers: an empty optional never equals User, and the Bot
// case tests for a value before reading it.
bool Answers(SoundOwner owner, std::optional<PlayerType> who) {
    switch (owner) {
        case SoundOwner::Anyone: return true;
        case SoundOwner::User: return who == PlayerType::User;
        case SoundOwner::Bot: return who && *who != PlayerType::User;
    }
    return false;
}

}  // namespace

void SoundBindings::Awake() {
    Singleton<SoundBindings>::Awake();
    if (!IsRegisteredInstance()) return;
    _buttonClicks = engine::Button::onAnyClick.SubscribeScoped(this, &SoundBindings::OnButtonClicked);
}

void SoundBindings::Play(SoundMoment moment, std::optional<PlayerType> who, float magnitude) {
    // Each matching binding plays, so one moment can sound several cues at once; a button click
    // plays one at most.
    for (const SoundBank::Binding& b : moments) {
        if (b.moment != moment || !Answers(b.owner, who)) continue;
        // The range includes its start but not its end, so adjoining bindings never both answer:
        // with 0 to 5 and 5 to 10, a magnitude of 5 plays the second alone.
        if (magnitude < b.fromMagnitude || magnitude >= b.toMagnitude) continue;
        const float volume = b.VolumeFor(magnitude);
        PlayCue(b.cue, volume);
        engine::EventLog::Fields fields{{"moment", std::string(SoundMomentName(moment))},
                                        {"player", b.cue.Name()},
                                        {"volume", volume},
                                        {"realTime", engine::Time::unscaledTime}};
        if (who) fields["who"] = std::string(PlayerTypeName(*who));
        if (IsCompetitorMoment(moment)) fields["magnitude"] = magnitude;
        engine::EventLog::Record("sound", std::move(fields));
    }
}

void SoundBindings::OnButtonClicked(engine::Button& button) {
    const SoundBank::ButtonBinding* found = nullptr;
    for (const SoundBank::ButtonBinding& b : buttons) {
        if (b.handler == button.handlerName) {
            found = &b;
            break;
        }
        // The first "*" is only remembered and the search goes on, so a binding with the button's
        // own handler name wins even when listed later.
        if (b.handler == "*" && !found) found = &b;
    }
    if (!found) return;
    PlayCue(found->cue, found->cue.volume);
    engine::EventLog::Record("sound", {{"button", button.handlerName},
                                       {"player", found->cue.Name()},
                                       {"volume", found->cue.volume},
                                       {"realTime", engine::Time::unscaledTime}});
}

void SoundBindings::PlayCue(const SoundBank::Cue& cue, float volume) {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return;
    switch (cue.kind) {
        case SoundBank::Cue::Kind::Single: manager->PlaySingle(cue.single, volume); break;
        case SoundBank::Cue::Kind::Sequence: manager->PlaySeqence(cue.sequence, cue.resetSeqenceAfter, volume); break;
        case SoundBank::Cue::Kind::Random: manager->PlayRandomSfx(cue.random, volume); break;
    }
    if (cue.duckLevel < 1.0f) manager->DuckMusic(cue.duckLevel, cue.duckSeconds);
}

}  // namespace Korvane::Zintaro
