#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "game/common/Singleton.h"
#include "game/services/SfxAmbient.h"
#include "game/services/SfxMainMusic.h"
#include "game/services/SfxRandom.h"
#include "game/services/SfxSeqence.h"
#include "game/services/SfxSingle.h"
#include "game/services/SfxTypes.h"

namespace Korvane::Zintaro {

// The game's sound switchboard: registries of sound players keyed by type, and
// the master mute stored under "audioVolume". Every operation plays the first
// registered player of the asked type and does nothing when there is none.
class SoundManager : public Singleton<SoundManager> {
public:
    std::vector<engine::Ref<SfxSingle>> sfxSinleSounds;
    std::vector<engine::Ref<SfxSeqence>> sfxSeqences;
    std::vector<engine::Ref<SfxAmbient>> sfxAmbients;
    std::vector<engine::Ref<SfxRandom>> sfxRandomSounds;
    std::vector<engine::Ref<SfxMainMusic>> sfxMainMusic;

    // A volume scale below 1 plays a player softer than its data says (a soft bounce).
    void PlaySingle(SfxSingleType type, float volumeScale = 1.0f);
    void PauseSingle(SfxSingleType type);
    void PlaySeqence(SfxSequenceType type, float resetSeqenceAfter, float volumeScale = 1.0f);
    void PlayAmbient(SfxAmbientType type);
    void StopAmbient(SfxAmbientType type);
    void PlayRandomSfx(SfxRandomType type, float volumeScale = 1.0f);
    // Cross-fades to the track of `type`; the track already playing is not restarted.
    void PlayMainMusic(SfxMusicType type);
    // Lowers the music playing to `level` of its volume for `seconds`, under a jingle.
    void DuckMusic(float level, float seconds);

    // Master volume 0 when it was above 0, else 1; the new value is stored.
    static void TurnOnOffSounds();
    // The stored "audioVolume" (1 when absent) is 0.
    static bool IsMuted();

    SfxMainMusic* currentMainMusic() const { return _currentMainMusic.get(); }

protected:
    // Registers, then applies the stored master volume.
    void Awake() override;

private:
    engine::Ref<SfxMainMusic> _currentMainMusic;
};

}  // namespace Korvane::Zintaro
