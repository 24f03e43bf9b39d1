#include "engine/audio/AudioSystem.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/openal/OpenALBackend.h"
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

std::shared_ptr<AudioBackend> AudioSystem::OpenDevice(AudioBackendKind kind) {
    if (kind == AudioBackendKind::Auto) kind = KindFromEnvironment();
    if (kind == AudioBackendKind::Null) {
        Log::Info("Audio: null device (no sound)");
        return std::make_shared<NullAudioBackend>();
    }
    std::string error;
    if (auto al = OpenALBackend::Open(&error)) {
        Log::Info("Audio: OpenAL device '{}'", al->deviceName());
        return std::shared_ptr<AudioBackend>(std::move(al));
    }
    Log::Warning("Audio: {}; sound is off", error);
    return std::make_shared<NullAudioBackend>();
}

AudioSystem::AudioSystem(World& world, AudioBackendKind kind) : world_(world), device_(OpenDevice(kind)) {}

AudioSystem::AudioSystem(World& world, std::shared_ptr<AudioBackend> device)
    : world_(world), device_(device ? std::move(device) : std::make_shared<NullAudioBackend>()) {}

bool AudioSystem::silent() const { return std::string_view(device_->name()) == "null"; }

void AudioSystem::EndFrame() {
    device_->Update(Time::unscaledDeltaTime);
    device_->SetMasterGain(AudioListener::volume < 0.0f ? 0.0f : AudioListener::volume);
    // Inactive sources too: a source that was just disabled still has its stop to apply.
    for (AudioSource* s : world_.FindObjectsOfType<AudioSource>(true)) s->Sync(device_);
}

}  // namespace engine
