/*
 * Chooses the backend kind from the environment and drives the device and every source at the end
 * of a frame.
 */
#include "engine/audio/AudioSystem.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace engine {

AudioBackendKind AudioSystem::KindFromEnvironment() {
    const char* v = std::getenv("ZINTARO_AUDIO");
    const std::string s = v ? v : "";
    if (s == "null") return AudioBackendKind::Null;
    if (s == "openal") return AudioBackendKind::OpenAL;
    return AudioBackendKind::Auto;
}

// A null `device` is replaced here, so device_ can be dereferenced without a check everywhere
// else.
AudioSystem::AudioSystem(World& world, std::shared_ptr<AudioBackend> device)
    : world_(world), device_(device ? std::move(device) : std::make_shared<NullAudioBackend>()) {}

bool AudioSystem::silent() const { return std::string_view(device_->name()) == "null"; }

void AudioSystem::EndFrame() {
    // The device moves on before the sources sync, so a clip that ran out is noticed this frame,
    // and a voice started by Sync is first advanced next frame.
    device_->Update(Time::unscaledDeltaTime);
    device_->SetMasterGain(AudioListener::volume < 0.0f ? 0.0f : AudioListener::volume);
    // Inactive sources too: a source that was just disabled still has its stop to apply.
    for (AudioSource* s : world_.FindObjectsOfType<AudioSource>(true)) s->Sync(device_);
}

}  // namespace engine
