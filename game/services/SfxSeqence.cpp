#include "game/services/SfxSeqence.h"

#include "game/services/SfxPitch.h"

namespace Korvane::Zintaro {

void SfxSeqence::Play(float resetSeqenceAfter, float volumeScale) {
    StopCoroutine(_pendingReset);
    _pendingReset = {};
    // An empty row has nothing to play (and no index to walk).
    if (sources.empty()) return;
    if (_currentSource >= static_cast<int>(sources.size())) _currentSource = 0;

    // A missing entry keeps its place in the row, silent.
    if (engine::AudioSource* source = sources[_currentSource].get()) {
        source->pitch = SfxRandomPitch(minPith, maxPith);
        source->volume = volumeOveride * volumeScale;
        source->Play();
    }

    ++_currentSource;
    if (_currentSource >= static_cast<int>(sources.size())) {
        _currentSource = 0;
    } else {
        _pendingReset = StartCoroutine(ResetAfter(resetSeqenceAfter));
    }
}

engine::Routine SfxSeqence::ResetAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    ResetSequence();
}

}  // namespace Korvane::Zintaro
