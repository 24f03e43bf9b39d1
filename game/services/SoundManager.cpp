/*
 * Routes sound requests to the registered player of the asked type and keeps the master volume in
 * step with its stored value. FindPlayer does the lookup in all five registries. Music alone has
 * state here: PlayMainMusic records the track it starts, and DuckMusic acts on that track. The
 * volume is read from the store in Awake and written back by TurnOnOffSounds.
 */
#include "game/services/SoundManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Math.h"
#include "game/common/StoredKeys.h"

namespace Korvane::Zintaro {
namespace {

// `field` is a pointer to the member that holds the player's type, so one search serves all five
// classes. References that give null are skipped, and the first match in list order wins.
template <class T, class Type, class Field>
T* FindPlayer(const std::vector<engine::Ref<T>>& list, Type type, Field field) {
    for (const auto& r : list)
        if (T* p = r.get(); p && p->*field == type) return p;
    return nullptr;
}

// The stored master volume, kept to 0..1 whatever the store holds.
float StoredVolume() { return engine::Mathf::Clamp01(StoredKeys::Get(StoredKeys::AUDIO_VOLUME)); }

}  // namespace

void SoundManager::Awake() {
    Singleton<SoundManager>::Awake();
    if (!IsRegisteredInstance()) return;
    engine::AudioListener::volume = StoredVolume();
}

void SoundManager::PlaySingle(SfxSingleType type, float volumeScale) {
    if (SfxSingle* p = FindPlayer(sfxSinleSounds, type, &SfxSingle::sfxType)) p->Play(volumeScale);
}

void SoundManager::PauseSingle(SfxSingleType type) {
    if (SfxSingle* p = FindPlayer(sfxSinleSounds, type, &SfxSingle::sfxType)) p->Pause();
}

void SoundManager::PlaySeqence(SfxSequenceType type, float resetSeqenceAfter, float volumeScale) {
    if (SfxSeqence* p = FindPlayer(sfxSeqences, type, &SfxSeqence::seqenceType))
        p->Play(resetSeqenceAfter, volumeScale);
}

void SoundManager::PlayAmbient(SfxAmbientType type) {
    if (SfxAmbient* p = FindPlayer(sfxAmbients, type, &SfxAmbient::type)) p->Play();
}

void SoundManager::StopAmbient(SfxAmbientType type) {
    if (SfxAmbient* p = FindPlayer(sfxAmbients, type, &SfxAmbient::type)) p->Stop();
}

void SoundManager::PlayRandomSfx(SfxRandomType type, float volumeScale) {
    if (SfxRandom* p = FindPlayer(sfxRandomSounds, type, &SfxRandom::type)) p->Play(volumeScale);
}

void SoundManager::PlayMainMusic(SfxMusicType type) {
    SfxMainMusic* next = FindPlayer(sfxMainMusic, type, &SfxMainMusic::type);
    // The track is looked up before the current one is touched, so asking for an unregistered type
    // leaves the music playing.
    if (!next) return;
    SfxMainMusic* current = _currentMainMusic.get();
    if (current && current->type == type) return;
    if (current) current->Stop();
    _currentMainMusic = next;
    next->Play();
}

void SoundManager::DuckMusic(float level, float seconds) {
    if (SfxMainMusic* current = _currentMainMusic.get()) current->Duck(level, seconds);
}

void SoundManager::TurnOnOffSounds() {
    // The earlier level is not remembered: from 0.4 the first call gives 0 and the next gives 1.
    const float volume = engine::AudioListener::volume > 0.0f ? 0.0f : 1.0f;
    engine::AudioListener::volume = volume;
    StoredKeys::Set(StoredKeys::AUDIO_VOLUME, volume);
}

// Because the stored value is clamped, a negative one counts as muted too: -0.5 reads as 0.
bool SoundManager::IsMuted() { return StoredVolume() == 0.0f; }

}  // namespace Korvane::Zintaro
