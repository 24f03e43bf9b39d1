/*
 * Simulates playback by keeping a record for each voice in a table keyed by number. The setters
 * and the play, pause and stop calls only change that record; time passes in Update alone, which
 * moves playing voices on and stops or wraps those that reach their end. A number not in the table
 * is ignored by calls that change a voice and reads as stopped, with zero position and gain.
 */
#include "engine/audio/null/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioBackend::Voice NullAudioBackend::CreateVoice() {
    const Voice v = next_++;
    voices_[v] = State_{};
    return v;
}

NullAudioBackend::State_* NullAudioBackend::Find(Voice v) {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
}

void NullAudioBackend::SetClip(Voice voice, std::shared_ptr<const AudioClip> clip) {
    if (State_* s = Find(voice)) {
        s->clip = std::move(clip);
        s->state = VoiceState::Stopped;
        s->position = 0.0;
    }
}

void NullAudioBackend::SetGain(Voice voice, float gain) {
    if (State_* s = Find(voice)) s->gain = gain;
}

void NullAudioBackend::SetPitch(Voice voice, float pitch) {
    if (State_* s = Find(voice)) s->pitch = pitch;
}

void NullAudioBackend::SetLoop(Voice voice, bool loop) {
    if (State_* s = Find(voice)) s->loop = loop;
}

void NullAudioBackend::Play(Voice voice) {
    State_* s = Find(voice);
    // Update reads the clip of a playing voice unchecked, so a voice without one must not get past
    // here.
    if (!s || !s->clip || s->clip->samples() == 0) return;
    // Playing an already playing voice neither rewinds nor counts; a restart needs Stop or SetClip
    // first.
    if (s->state == VoiceState::Stopped) ++plays_[s->clip->name()];
    s->state = VoiceState::Playing;
}

int NullAudioBackend::PlayCount(const std::string& clipName) const {
    auto it = plays_.find(clipName);
    return it == plays_.end() ? 0 : it->second;
}

void NullAudioBackend::Pause(Voice voice) {
    if (State_* s = Find(voice); s && s->state == VoiceState::Playing) s->state = VoiceState::Paused;
}

void NullAudioBackend::Stop(Voice voice) {
    if (State_* s = Find(voice)) {
        s->state = VoiceState::Stopped;
        s->position = 0.0;
    }
}

VoiceState NullAudioBackend::State(Voice voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? VoiceState::Stopped : it->second.state;
}

float NullAudioBackend::Position(Voice voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : static_cast<float>(it->second.position);
}

float NullAudioBackend::Gain(Voice voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.gain;
}

void NullAudioBackend::Update(float realDelta) {
    for (auto& [id, s] : voices_) {
        if (s.state != VoiceState::Playing) continue;
        const double length = s.clip->length();
        // A negative pitch counts as 0: the voice stays playing but does not move.
        s.position += static_cast<double>(realDelta) * std::max(0.0f, s.pitch);
        if (s.position < length) continue;
        if (s.loop && length > 0.0) {
            // Keeps the overshoot: in a 2 s loop, 1.9 s plus a 0.3 s step gives 0.2 s.
            s.position = std::fmod(s.position, length);
        } else {
            s.state = VoiceState::Stopped;
            s.position = 0.0;
        }
    }
}

}  // namespace engine
