#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {
class Transform;
}

namespace Korvane::Zintaro {

// One particle effect as designer data, with child effects played along with it:
//   { "duration": 1, "looping": false, "playOnAwake": false, "lifetime": [1, 2], "speed": [3, 6],
//     "size": [0.08, 0.14], "color": "#FF4D6D", "gravity": 0.5, "rate": 0,
//     "bursts": [ { "time": 0, "count": 40 } ], "shape": "cone", "angle": 30, "radius": 0.2,
//     "fade": true, "endAlpha": 0, "drag": 0.8, "attract": 0, "worldSpace": true, "maxParticles": 200,
//     "position": [0, 0, 0], "rotation": [-90, 0, 0], "destroyAfter": 2, "seed": 7,
//     "children": [ { ...an effect... } ] }
// Ranges are [min, max] or one number. "destroyAfter" removes a one-shot
// effect's object that many seconds after it is made (the puff of a ball).
struct EffectData {
    std::string name;
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    engine::ParticleRange lifetime{1.0f};
    engine::ParticleRange speed{1.0f};
    engine::ParticleRange size{0.1f};
    engine::Color color = engine::Color::White();
    float gravity = 0.0f;
    float rate = 10.0f;
    std::vector<engine::ParticleBurst> bursts;
    engine::ParticleShape shape = engine::ParticleShape::Cone;
    float angle = 25.0f;
    float radius = 0.1f;
    bool fade = true;
    float endAlpha = 0.0f;
    float drag = 0.0f;
    // The pull towards the system's attractor, set by whoever plays it (the gem counter).
    float attract = 0.0f;
    bool worldSpace = false;
    int maxParticles = 300;
    engine::Vector3 position{0.0f};
    engine::Vector3 rotation{0.0f};
    float destroyAfter = 0.0f;
    // The system's own random stream. Unless given, drawn from the effect's
    // name, so that child effects differ from their parent and each other.
    int seed = 0;
    std::vector<EffectData> children;

    static EffectData FromJson(const nlohmann::json& json, engine::DataReader& reader, const std::string& where,
                               const std::string& name);
};

// Every effect of the game's look ("fx/Effects"): { "effects": { "Confetti": { ... }, ... } }
struct EffectLibrary {
    static constexpr const char* DATA_PATH = "fx/Effects";
    std::map<std::string, EffectData> effects;

    const EffectData* Find(const std::string& name) const;
    static EffectLibrary FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

// Builds an effect (and its children) under `parent`; returns its root system.
engine::ParticleSystem* BuildEffect(const EffectData& effect, engine::Transform* parent);
// The named effect of the library, or none (with an error naming it) when it is missing.
engine::ParticleSystem* BuildEffect(const std::string& name, engine::Transform* parent);
// A template of the named effect; empty when it is missing.
engine::Prefab<engine::ParticleSystem> EffectPrefab(const std::string& name);

}  // namespace Korvane::Zintaro
