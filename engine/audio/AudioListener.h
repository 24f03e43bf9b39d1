#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

// The ears of the scene (a component on the camera, by custom) and the master
// volume over every source.
class AudioListener : public Behaviour {
public:
    static float volume;  // 0 (silent) .. 1; applied by the AudioSystem each frame
};

}  // namespace engine
