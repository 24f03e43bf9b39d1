#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "game/services/SfxTypes.h"
#include "game/services/SoundMoment.h"

namespace Korvane::Zintaro {

class SoundManager;

// The sound designer's data (data/sounds/sounds.json): which players exist,
// their clips (resource paths of WAV files), pitch ranges, delays and volumes,
// and what plays when the game starts. Build turns it into player objects
// under the sound manager and registers them.
struct SoundBank {
    struct Single {
        SfxSingleType sfxType{};
        std::string clip;
        float minPith = 1.0f, maxPith = 1.0f, delay = 0.0f, volume = 1.0f;
    };
    struct Sequence {
        SfxSequenceType seqenceType{};
        std::vector<std::string> clips;
        float minPith = 1.0f, maxPith = 1.0f, volumeOveride = 1.0f;
    };
    struct RandomSet {
        SfxRandomType type{};
        std::vector<std::string> clips;
        float minPith = 1.0f, maxPith = 1.0f, volumeOveride = 1.0f;
    };
    struct Bed {
        SfxAmbientType type{};
        std::string clip;
        float targetVolume = 0.5f, fadeTime = 2.0f;
    };
    struct Track {
        SfxMusicType type{};
        std::string clip;
        float targetVolume = 0.5f, fadeTime = 1.5f;
    };

    // What a moment or a button plays: one registered player, at a volume scale,
    // with the music ducked under it for a while when it is a jingle.
    struct Cue {
        enum class Kind { Single, Sequence, Random };
        Kind kind = Kind::Single;
        SfxSingleType single{};
        SfxSequenceType sequence{};
        SfxRandomType random{};
        float resetSeqenceAfter = 0.5f;  // a sequence starts over after this pause
        float volume = 1.0f;
        float duckLevel = 1.0f;    // of the music's volume; 1: no duck
        float duckSeconds = 0.0f;  // held at duckLevel, real time
        std::string Name() const;  // "single Swish"
    };
    // A moment's sound: for whom it plays (a competitor's moments), for which
    // magnitudes ([fromMagnitude, toMagnitude), so a soft and a hard throw can
    // sound apart), and how its volume grows with the magnitude: from
    // softVolume at softAt to full at loudAt (no growth when loudAt is 0).
    struct Binding {
        SoundMoment moment{};
        SoundOwner owner = SoundOwner::Anyone;
        float fromMagnitude = 0.0f;
        float toMagnitude = 1e9f;
        float softAt = 0.0f, loudAt = 0.0f, softVolume = 1.0f;
        Cue cue;
        // The volume scale for a moment of `magnitude`.
        float VolumeFor(float magnitude) const;
    };
    // A button's sound, by the name of the handler its click is bound to; "*" is every other button.
    struct ButtonBinding {
        std::string handler;
        Cue cue;
    };

    std::vector<Single> singles;
    std::vector<Sequence> sequences;
    std::vector<RandomSet> randoms;
    std::vector<Bed> ambients;
    std::vector<Track> music;
    std::optional<SfxMusicType> startupMusic;
    std::optional<SfxAmbientType> startupAmbient;
    std::vector<Binding> moments;
    std::vector<ButtonBinding> buttons;

    static SoundBank FromJson(const nlohmann::json& json, engine::DataReader& reader);
    // The bank at `path` ("sounds/sounds"); none, with every fault logged, when it is faulty.
    static std::shared_ptr<const SoundBank> Load(std::string_view path = "sounds/sounds");

    // Creates one object per player under the manager's object (woken together),
    // registers each player with the manager, adds a SoundStartup for the
    // startup block and the SoundBindings that play the moments' and buttons'
    // sounds. Clips that fail to load leave their player silent.
    void Build(SoundManager& manager) const;
};

}  // namespace Korvane::Zintaro
