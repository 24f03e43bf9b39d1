#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "game/services/SfxTypes.h"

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

    std::vector<Single> singles;
    std::vector<Sequence> sequences;
    std::vector<RandomSet> randoms;
    std::vector<Bed> ambients;
    std::vector<Track> music;
    std::optional<SfxMusicType> startupMusic;
    std::optional<SfxAmbientType> startupAmbient;

    static SoundBank FromJson(const nlohmann::json& json, engine::DataReader& reader);
    // The bank at `path` ("sounds/sounds"); none, with every fault logged, when it is faulty.
    static std::shared_ptr<const SoundBank> Load(std::string_view path = "sounds/sounds");

    // Creates one object per player under the manager's object (woken together),
    // registers each player with the manager, and adds a SoundStartup for the
    // startup block. Clips that fail to load leave their player silent.
    void Build(SoundManager& manager) const;
};

}  // namespace Korvane::Zintaro
