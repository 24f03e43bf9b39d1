#include "engine/audio/openal/OpenALBackend.h"

#include "engine/audio/null/NullAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <fmt/format.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace engine {

namespace {

// The one list behind both the pointer members of Al and their loading; a function has to be named
// here before it can be called through Al::Get().
#define ZINTARO_AL_FUNCTIONS(X)                                                                             \
    X(alBufferData) X(alDeleteBuffers) X(alDeleteSources) X(alGenBuffers) X(alGenSources) X(alGetError)     \
    X(alGetSourcef) X(alGetSourcei) X(alListenerf) X(alSource3f) X(alSourcePause) X(alSourcePlay)           \
    X(alSourceRewind) X(alSourceStop) X(alSourcef) X(alSourcei) X(alcCloseDevice) X(alcCreateContext)       \
    X(alcDestroyContext) X(alcGetCurrentContext) X(alcGetError) X(alcGetString) X(alcMakeContextCurrent)    \
    X(alcOpenDevice)

// OpenAL, opened with the first sound device: a headless run, which has the
// null device, never loads it.
struct Al {
    ZINTARO_LIBRARY_POINTERS(ZINTARO_AL_FUNCTIONS)
    std::string error;  // why it can't be used; empty when it can

    static const Al& Get() {
        // Initialized once, on the first call, and a failure is kept too: later calls see the same
        // error and don't try again.
        static const Al al = ZINTARO_LIBRARY_OPEN(Al, ZINTARO_AL_FUNCTIONS, "OpenAL", "libopenal.so.1", "libopenal.so");
        return al;
    }
};

// ALSA's error handler: the library's own prints every failed lookup of a
// device to stderr, a dozen lines on a machine without sound.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Keeps the sound libraries' chatter out of the terminal: OpenAL's log goes
// to ALSOFT_LOGFILE when one is set (the game sets it beside its own log),
// else only its errors are kept back too; ALSA's messages are dropped (the
// game's own line says when sound is off). A level or file the user set stays.
void QuietSoundLibraries() {
    static const bool done = [] {
        if (!std::getenv("ALSOFT_LOGFILE")) setenv("ALSOFT_LOGLEVEL", "0", 0);
        static SharedLibrary alsa({"libasound.so.2"});
        int (*setHandler)(AlsaErrorHandler) = nullptr;
        if (alsa.ok() && alsa.Bind(setHandler, "snd_lib_error_set_handler")) setHandler(&IgnoreAlsaError);
        return true;
    }();
    (void)done;
}

}  // namespace

OpenedAudioDevice OpenAudioDeviceQuietly(AudioBackendKind kind) {
    if (kind == AudioBackendKind::Auto) kind = AudioSystem::KindFromEnvironment();
    if (kind == AudioBackendKind::Null)
        return {std::make_shared<NullAudioBackend>(), LogLevel::Info, "Audio: null device (no sound)"};
    QuietSoundLibraries();
    std::string error;
    if (auto al = OpenALBackend::Open(&error)) {
        std::string message = fmt::format("Audio: OpenAL device '{}'", al->deviceName());
        return {std::shared_ptr<AudioBackend>(std::move(al)), LogLevel::Info, std::move(message)};
    }
    return {std::make_shared<NullAudioBackend>(), LogLevel::Warning, fmt::format("Audio: {}; sound is off", error)};
}

std::shared_ptr<AudioBackend> OpenAudioDevice(AudioBackendKind kind) {
    OpenedAudioDevice opened = OpenAudioDeviceQuietly(kind);
    Log::Write(opened.level, opened.message);
    return std::move(opened.backend);
}

struct OpenALBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

std::unique_ptr<OpenALBackend> OpenALBackend::Open(std::string* error) {
    // This check comes before any other use of Al, as its function pointers can be called only
    // when the library loaded.
    if (!Al::Get().error.empty()) {
        if (error) *error = Al::Get().error;
        return nullptr;
    }
    ALCdevice* device = Al::Get().alcOpenDevice(nullptr);
    if (!device) {
        if (error) *error = "no audio device could be opened";
        return nullptr;
    }
    // The library's default context mixes 256 voices with effect sends, several
    // megabytes of buffers; the game plays a few sounds at once and no effects.
    const ALCint attributes[] = {ALC_MONO_SOURCES, kMonoVoices, ALC_STEREO_SOURCES, kStereoVoices,
                                 ALC_MAX_AUXILIARY_SENDS, 0, 0};
    // The attributes are key and value pairs closed by a zero: the first of the two zeros is the
    // value for ALC_MAX_AUXILIARY_SENDS, the second ends the list.
    ALCcontext* context = Al::Get().alcCreateContext(device, attributes);
    if (!context || Al::Get().alcMakeContextCurrent(context) != ALC_TRUE) {
        // The error is read while the device is still open; then the context is destroyed before
        // the device it belongs to is closed.
        if (error) *error = fmt::format("the audio device refused a context (error {:#x})", Al::Get().alcGetError(device));
        if (context) Al::Get().alcDestroyContext(context);
        Al::Get().alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenALBackend> b(new OpenALBackend());
    b->device_ = std::make_unique<Device>();
    b->device_->device = device;
    b->device_->context = context;
    // alcGetString can return null, which must not be assigned to a std::string.
    if (const ALCchar* n = Al::Get().alcGetString(device, ALC_DEVICE_SPECIFIER)) b->deviceName_ = n;
    Al::Get().alListenerf(AL_GAIN, 1.0f);
    return b;
}

// The order matters: sources go first because OpenAL won't delete a buffer still attached to one,
// then the buffers, then the context once it is no longer current, and the device last.
OpenALBackend::~OpenALBackend() {
    if (!device_) return;
    MakeCurrent();
    for (auto& [voice, clip] : voiceClips_) {
        ALuint s = voice;
        Al::Get().alSourceStop(s);
        Al::Get().alDeleteSources(1, &s);
    }
    for (auto& [id, buffer] : buffers_) Al::Get().alDeleteBuffers(1, &buffer.id);
    Al::Get().alcMakeContextCurrent(nullptr);
    Al::Get().alcDestroyContext(device_->context);
    Al::Get().alcCloseDevice(device_->device);
}

void OpenALBackend::MakeCurrent() const {
    // More than one device may be open (tests); calls go to this one's context.
    if (Al::Get().alcGetCurrentContext() != device_->context) Al::Get().alcMakeContextCurrent(device_->context);
}

AudioBackend::Voice OpenALBackend::CreateVoice() {
    MakeCurrent();
    // OpenAL holds on to an error until it is read, so an old one is cleared here; otherwise the
    // check below could blame alGenSources for it.
    Al::Get().alGetError();
    ALuint s = 0;
    Al::Get().alGenSources(1, &s);
    if (Al::Get().alGetError() != AL_NO_ERROR || s == 0) return 0;
    // Game sounds are flat: no distance attenuation, no panning.
    Al::Get().alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    Al::Get().alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    Al::Get().alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    // Registers the handle as a voice of this device. The null clip makes Play do nothing until
    // SetClip succeeds.
    voiceClips_[s] = nullptr;
    return s;
}

void OpenALBackend::DestroyVoice(Voice voice) {
    auto it = voiceClips_.find(voice);
    if (it == voiceClips_.end()) return;
    MakeCurrent();
    ALuint s = voice;
    Al::Get().alSourceStop(s);
    Al::Get().alSourcei(s, AL_BUFFER, 0);
    Al::Get().alDeleteSources(1, &s);
    // Drops this voice's hold on the clip; if it was the last one, the next Update deletes the
    // buffer.
    voiceClips_.erase(it);
}

// Returns the clip's buffer, uploading it on first use, or 0 on failure. It doesn't switch
// contexts itself, so the caller must have called MakeCurrent.
unsigned int OpenALBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip->id()); it != buffers_.end()) return it->second.id;
    if (clip->released()) {
        Log::Warning("Audio: clip {} was given to another device, which kept its samples", clip->name());
        return 0;
    }
    Al::Get().alGetError();
    ALuint id = 0;
    Al::Get().alGenBuffers(1, &id);
    if (Al::Get().alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: one second of stereo at 44100 Hz is 88200 values, so 176400 bytes.
    // OpenAL copies them during the call, which is why the clip can let its own copy go
    // afterwards.
    Al::Get().alBufferData(id, format, clip->data().data(), static_cast<ALsizei>(clip->data().size() * sizeof(int16_t)),
                 clip->frequency());
    if (const ALenum e = Al::Get().alGetError(); e != AL_NO_ERROR) {
        Log::Warning("Audio: clip {} could not be uploaded (error {:#x})", clip->name(), e);
        Al::Get().alDeleteBuffers(1, &id);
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
    // OpenAL refuses to change the buffer of a source that is playing or paused, so it is stopped
    // first.
    Al::Get().alSourceStop(s);
    const ALuint buffer = (clip && clip->samples() > 0) ? BufferFor(clip) : 0;
    // Buffer 0 detaches the old one. An empty clip or a failed upload ends here too, and the null
    // entry below then keeps Play from starting the voice.
    Al::Get().alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    it->second = buffer ? std::move(clip) : nullptr;
}

void OpenALBackend::SetGain(Voice voice, float gain) {
    MakeCurrent();
    // OpenAL rejects a negative gain and would keep the previous one, so -0.2 is sent as 0.
    Al::Get().alSourcef(voice, AL_GAIN, gain < 0.0f ? 0.0f : gain);
}

void OpenALBackend::SetPitch(Voice voice, float pitch) {
    MakeCurrent();
    // OpenAL refuses a pitch of 0 or below; a tiny pitch is as good as still.
    Al::Get().alSourcef(voice, AL_PITCH, pitch > 0.001f ? pitch : 0.001f);
}

void OpenALBackend::SetLoop(Voice voice, bool loop) {
    MakeCurrent();
    Al::Get().alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALBackend::Play(Voice voice) {
    auto it = voiceClips_.find(voice);
    if (it == voiceClips_.end() || !it->second) return;
    MakeCurrent();
    // Resumes a paused source where it was, which is what AudioSource's UnPause command relies on;
    // a stopped one starts from the beginning.
    Al::Get().alSourcePlay(voice);
}

void OpenALBackend::Pause(Voice voice) {
    MakeCurrent();
    if (State(voice) == VoiceState::Playing) Al::Get().alSourcePause(voice);
}

void OpenALBackend::Stop(Voice voice) {
    if (!voiceClips_.count(voice)) return;
    MakeCurrent();
    Al::Get().alSourceStop(voice);
    // Rewinding puts the source in OpenAL's initial state with its offset at 0; State reports that
    // as Stopped.
    Al::Get().alSourceRewind(voice);
}

VoiceState OpenALBackend::State(Voice voice) const {
    if (!voiceClips_.count(voice)) return VoiceState::Stopped;
    MakeCurrent();
    // The starting value stands if the query fails, so the voice then counts as stopped.
    ALint state = AL_STOPPED;
    Al::Get().alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    return VoiceState::Stopped;
}

float OpenALBackend::Position(Voice voice) const {
    if (!voiceClips_.count(voice)) return 0.0f;
    MakeCurrent();
    ALfloat seconds = 0.0f;
    Al::Get().alGetSourcef(voice, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALBackend::SetMasterGain(float gain) {
    // AudioSystem sets the gain every frame; an unchanged value costs no OpenAL call.
    if (gain == master_) return;
    master_ = gain;
    MakeCurrent();
    Al::Get().alListenerf(AL_GAIN, gain < 0.0f ? 0.0f : gain);
}

// The frame time is ignored because OpenAL advances its sources by itself.
void OpenALBackend::Update(float) {
    // Buffers of clips nobody holds any more are released (no voice can use
    // them: a voice keeps its clip alive).
    MakeCurrent();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            Al::Get().alDeleteBuffers(1, &it->second.id);
            // erase returns the next entry, so the iterator is stepped only when nothing was
            // removed.
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
