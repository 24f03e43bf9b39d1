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

    void PlaySingle(SfxSingleType type);
    void PauseSingle(SfxSingleType type);
    void PlaySeqence(SfxSequenceType type, float resetSeqenceAfter);
    void PlayAmbient(SfxAmbientType type);
    void StopAmbient(SfxAmbientType type);
    void PlayRandomSfx(SfxRandomType type);
    // Cross-fades to the track of `type`; the track already playing is not restarted.
    void PlayMainMusic(SfxMusicType type);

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
