#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/services/SfxTypes.h"

namespace Korvane::Zintaro {

// A row of sounds played in turn: quick repeated plays walk through the row,
// and a pause longer than the reset time starts it again from the first.
class SfxSeqence : public engine::Behaviour {
public:
    SfxSequenceType seqenceType = SfxSequenceType::Bounce;
    std::vector<engine::Ref<engine::AudioSource>> sources;
    float minPith = 1.0f;
    float maxPith = 1.0f;
    float volumeOveride = 1.0f;

    // Plays the next source of the row; the row starts over when it has been
    // played through, or `resetSeqenceAfter` seconds after this play.
    // At volumeOveride × volumeScale.
    void Play(float resetSeqenceAfter, float volumeScale = 1.0f);
    void ResetSequence() { _currentSource = 0; }

    int currentSource() const { return _currentSource; }

private:
    engine::Routine ResetAfter(float seconds);
    int _currentSource = 0;
    engine::RoutineHandle _pendingReset;
};

}  // namespace Korvane::Zintaro
