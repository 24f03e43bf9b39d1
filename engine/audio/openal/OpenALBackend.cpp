#include "engine/audio/openal/OpenALBackend.h"

#include "engine/audio/null/NullAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioBackend> OpenAudioDevice(AudioBackendKind kind) {
    if (kind == AudioBackendKind::Auto) kind = AudioSystem::KindFromEnvironment();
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

struct OpenALBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

std::unique_ptr<OpenALBackend> OpenALBackend::Open(std::string* error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (error) *error = "no audio device could be opened";
        return nullptr;
    }
    // The library's default context mixes 256 voices with effect sends, several
    // megabytes of buffers; the game plays a few sounds at once and no effects.
    const ALCint attributes[] = {ALC_MONO_SOURCES, kMonoVoices, ALC_STEREO_SOURCES, kStereoVoices,
                                 ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (error) *error = fmt::format("the audio device refused a context (error {:#x})", alcGetError(device));
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenALBackend> b(new OpenALBackend());
    b->device_ = std::make_unique<Device>();
    b->device_->device = device;
    b->device_->context = context;
    if (const ALCchar* n = alcGetString(device, ALC_DEVICE_SPECIFIER)) b->deviceName_ = n;
    alListenerf(AL_GAIN, 1.0f);
    return b;
}

OpenALBackend::~OpenALBackend() {
    if (!device_) return;
    MakeCurrent();
    for (auto& [voice, clip] : voiceClips_) {
        ALuint s = voice;
        alSourceStop(s);
        alDeleteSources(1, &s);
    }
    for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(device_->context);
    alcCloseDevice(device_->device);
}

void OpenALBackend::MakeCurrent() const {
    // More than one device may be open (tests); calls go to this one's context.
    if (alcGetCurrentContext() != device_->context) alcMakeContextCurrent(device_->context);
}

AudioBackend::Voice OpenALBackend::CreateVoice() {
    MakeCurrent();
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR || s == 0) return 0;
    // Game sounds are flat: no distance attenuation, no panning.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    voiceClips_[s] = nullptr;
    return s;
}

void OpenALBackend::DestroyVoice(Voice voice) {
    auto it = voiceClips_.find(voice);
    if (it == voiceClips_.end()) return;
    MakeCurrent();
    ALuint s = voice;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    alDeleteSources(1, &s);
    voiceClips_.erase(it);
}

unsigned int OpenALBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip->id()); it != buffers_.end()) return it->second.id;
    if (clip->released()) {
        Log::Warning("Audio: clip {} was given to another device, which kept its samples", clip->name());
        return 0;
    }
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(id, format, clip->data().data(), static_cast<ALsizei>(clip->data().size() * sizeof(int16_t)),
                 clip->frequency());
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        Log::Warning("Audio: clip {} could not be uploaded (error {:#x})", clip->name(), e);
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_[clip->id()] = Buffer{clip, id};
    // The buffer holds the samples now, until the clip is gone.
    clip->ReleaseData();
    return id;
}

void OpenALBackend::SetClip(Voice voice, std::shared_ptr<const AudioClip> clip) {
    auto it = voiceClips_.find(voice);
    if (it == voiceClips_.end()) return;
    MakeCurrent();
    ALuint s = voice;
    alSourceStop(s);
    const ALuint buffer = (clip && clip->samples() > 0) ? BufferFor(clip) : 0;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    it->second = buffer ? std::move(clip) : nullptr;
}

void OpenALBackend::SetGain(Voice voice, float gain) {
    MakeCurrent();
    alSourcef(voice, AL_GAIN, gain < 0.0f ? 0.0f : gain);
}

void OpenALBackend::SetPitch(Voice voice, float pitch) {
    MakeCurrent();
    // OpenAL refuses a pitch of 0 or below; a tiny pitch is as good as still.
    alSourcef(voice, AL_PITCH, pitch > 0.001f ? pitch : 0.001f);
}

void OpenALBackend::SetLoop(Voice voice, bool loop) {
    MakeCurrent();
    alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALBackend::Play(Voice voice) {
    auto it = voiceClips_.find(voice);
    if (it == voiceClips_.end() || !it->second) return;
    MakeCurrent();
    alSourcePlay(voice);
}

void OpenALBackend::Pause(Voice voice) {
    MakeCurrent();
    if (State(voice) == VoiceState::Playing) alSourcePause(voice);
}

void OpenALBackend::Stop(Voice voice) {
    if (!voiceClips_.count(voice)) return;
    MakeCurrent();
    alSourceStop(voice);
    alSourceRewind(voice);
}

VoiceState OpenALBackend::State(Voice voice) const {
    if (!voiceClips_.count(voice)) return VoiceState::Stopped;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    return VoiceState::Stopped;
}

float OpenALBackend::Position(Voice voice) const {
    if (!voiceClips_.count(voice)) return 0.0f;
    MakeCurrent();
    ALfloat seconds = 0.0f;
    alGetSourcef(voice, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALBackend::SetMasterGain(float gain) {
    if (gain == master_) return;
    master_ = gain;
    MakeCurrent();
    alListenerf(AL_GAIN, gain < 0.0f ? 0.0f : gain);
}

void OpenALBackend::Update(float) {
    // Buffers of clips nobody holds any more are released (no voice can use
    // them: a voice keeps its clip alive).
    MakeCurrent();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
