/*
 * Turns a source's calls into device work once a frame. Play, Pause, UnPause and Stop change
 * state_ at once and queue a command; Sync later replays the queue in call order, then corrects
 * state_ and time_ from what the voice reports. One-shots skip the queue: each waits in oneShots_
 * with voice 0 until Sync starts it on a voice of its own. The device is held weakly, and voice
 * handles mean something only on the device that device_ points to.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine {

void AudioSource::Play() {
    if (!clip) return;
    state_ = VoiceState::Playing;
    commands_.push_back(Command::Play);
}

void AudioSource::Pause() {
    if (state_ != VoiceState::Playing) return;
    state_ = VoiceState::Paused;
    commands_.push_back(Command::Pause);
}

void AudioSource::UnPause() {
    if (state_ != VoiceState::Paused) return;
    state_ = VoiceState::Playing;
    commands_.push_back(Command::UnPause);
}

void AudioSource::Stop() {
    state_ = VoiceState::Stopped;
    commands_.push_back(Command::Stop);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    oneShots_.push_back(OneShot{std::move(oneShot), volumeScale, 0});
}

bool AudioSource::isPlaying() const { return state_ == VoiceState::Playing || !oneShots_.empty(); }

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioSource::~AudioSource() { Release(); }

// When the device is already gone the lock fails and its voices went with it, so only the handles
// are zeroed. One-shots keep their clips and start again from the beginning at the next Sync.
void AudioSource::Release() {
    if (auto device = device_.lock()) {
        if (voice_) device->DestroyVoice(voice_);
        for (const OneShot& s : oneShots_)
            if (s.voice) device->DestroyVoice(s.voice);
    }
    voice_ = 0;
    for (OneShot& s : oneShots_) s.voice = 0;
    device_.reset();
}

void AudioSource::Sync(const std::shared_ptr<AudioBackend>& device) {
    if (device_.lock() != device) {
        // A new device (or the first one): voices of the old one are gone with it.
        Release();
        device_ = device;
    }
    AudioBackend& d = *device;

    for (Command c : commands_) {
        switch (c) {
            case Command::Play:
                if (!voice_) voice_ = d.CreateVoice();
                if (!voice_) break;
                // Setting the clip again stops the voice, so a Play during playback starts over
                // instead of carrying on.
                d.SetClip(voice_, clip);
                d.SetGain(voice_, Gain(1.0f));
                d.SetPitch(voice_, pitch);
                d.SetLoop(voice_, loop);
                d.Play(voice_);
                break;
            case Command::Pause:
                if (voice_) d.Pause(voice_);
                break;
            case Command::UnPause:
                if (voice_) d.Play(voice_);
                break;
            case Command::Stop:
                if (voice_) d.Stop(voice_);
                for (OneShot& s : oneShots_)
                    if (s.voice) d.DestroyVoice(s.voice);
                oneShots_.clear();
                break;
        }
    }
    commands_.clear();

    // Sent every frame, not only on Play, so changes to volume, mute, pitch or loop reach a clip
    // that is already playing.
    if (voice_) {
        d.SetGain(voice_, Gain(1.0f));
        d.SetPitch(voice_, pitch);
        d.SetLoop(voice_, loop);
        const VoiceState actual = d.State(voice_);
        // The device ends a clip that ran out; a pause or stop asked for stays as asked.
        if (state_ == VoiceState::Playing && actual == VoiceState::Stopped) state_ = VoiceState::Stopped;
        time_ = state_ == VoiceState::Stopped ? 0.0f : d.Position(voice_);
    } else {
        state_ = state_ == VoiceState::Playing ? VoiceState::Stopped : state_;  // no voice to play on
        time_ = 0.0f;
    }

    // A one-shot is started in one Sync and polled in later ones. Its gain follows the source each
    // frame (volume 0.5 with volumeScale 0.5 gives 0.25), but its pitch is fixed when it starts.
    for (OneShot& s : oneShots_) {
        if (s.voice) {
            d.SetGain(s.voice, Gain(s.volumeScale));
            if (d.State(s.voice) == VoiceState::Stopped) {
                d.DestroyVoice(s.voice);
                s.voice = 0;
                s.clip.reset();  // done
            }
            continue;
        }
        s.voice = d.CreateVoice();
        if (!s.voice) {
            s.clip.reset();
            continue;
        }
        d.SetClip(s.voice, s.clip);
        d.SetGain(s.voice, Gain(s.volumeScale));
        d.SetPitch(s.voice, pitch);
        d.SetLoop(s.voice, false);
        d.Play(s.voice);
        if (d.State(s.voice) == VoiceState::Stopped) {  // an empty clip
            d.DestroyVoice(s.voice);
            s.voice = 0;
            s.clip.reset();
        }
    }
    // A null clip marks a finished or failed one-shot; removal waits until here so the loop above
    // never erases from the vector it walks.
    std::erase_if(oneShots_, [](const OneShot& s) { return !s.clip; });
}

}  // namespace engine
