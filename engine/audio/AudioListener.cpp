/*
 * Defines the one master volume shared by the whole program, initially full.
 */
#include "engine/audio/AudioListener.h"

namespace engine {

float AudioListener::volume = 1.0f;

}  // namespace engine
