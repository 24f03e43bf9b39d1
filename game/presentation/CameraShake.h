#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/Math.h"
#include "game/common/Singleton.h"
#include "game/common/ShakeType.h"

namespace Korvane::Zintaro {

// One authored shake strength.
struct ShakeData {
    ShakeType Type = ShakeType::Small;
    float shakeDuration = 0.0f;   // seconds at a decrease factor of 1
    float shakeAmount = 0.0f;     // radius of the jolt, world units
    float decreaseFactor = 1.0f;  // how fast the duration runs down

    // The list as designer data ("camera/CameraShake"):
    //   { "shakeData": [ { "Type": "Small", "shakeDuration": 0.15, "shakeAmount": 0.06, "decreaseFactor": 1 } ] }
    // Each type at most once.
    static std::vector<ShakeData> ListFromJson(const nlohmann::json& json, engine::DataReader& reader);
};

struct ShakeDataList {
    std::vector<ShakeData> entries;
    static ShakeDataList FromJson(const nlohmann::json& json, engine::DataReader& reader) {
        return {ShakeData::ListFromJson(json, reader)};
    }
};

// Jolts its object (the camera inside the rig) around its rest position for a
// moment. A new shake replaces the one under way; with the player's reduced
// motion on no shake starts.
class CameraShake : public Singleton<CameraShake> {
public:
    static constexpr const char* DATA_PATH = "camera/CameraShake";

    std::vector<ShakeData> shakeData;
    float _shakeDuration = 0.0f;
    float _shakeAmount = 0.07f;
    float _decreaseFactor = 1.0f;
    engine::Vector3 originalPos{0.0f};  // local coordinates

    // Does nothing for a type without an entry, nor with reduced motion on.
    void Shake(ShakeType type);
    bool Shaking() const { return _shakeDuration > 0.0f; }

    void OnEnable() override;
    void Update() override;
};

}  // namespace Korvane::Zintaro
