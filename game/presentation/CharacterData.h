#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AvatarIK.h"
#include "engine/core/DataReader.h"
#include "engine/core/Math.h"
#include "game/common/PartData.h"

namespace engine {
class AnimatorController;
}

namespace Korvane::Zintaro {

// One bone of the character skeleton, placed relative to its parent bone
// (or to the model's root when `parent` is empty).
struct BoneData {
    std::string name;
    std::string parent;
    engine::Vector3 position{0.0f};
    engine::Vector3 rotation{0.0f};  // degrees
};

// What every character is built from ("characters/Character"):
//   { "bones": [ { "name": "Hips", "parent": "", "position": [0, 0.4, 0] }, ... ],
//     "slots": ["skin", "shirt", ...], "defaultColors": { "skin": "#F1C27D", ... },
//     "body": [ parts ], "hairStyles": { "short": [ parts ], ... }, "crown": [ parts ],
//     "bodyController": "characters/BodyController", "throwController": "characters/ThrowController",
//     "throwRig": { "targets": [0, 1.4, 0.4], "right": [0.2, 0, 0], "rightRotation": [0, 0, 0],
//                   "left": [-0.2, 0, 0], "leftRotation": [0, 0, 0], "ball": [0, 0, 0] } }
// Bones are listed parents first. The skeleton must hold the bones the
// animations and the hand IK use (REQUIRED_BONES).
struct CharacterData {
    static constexpr const char* DATA_PATH = "characters/Character";
    static const std::vector<std::string>& RequiredBones();

    std::vector<BoneData> bones;
    std::vector<std::string> slots;
    std::map<std::string, engine::Color> defaultColors;
    std::vector<PartData> body;
    std::map<std::string, std::vector<PartData>> hairStyles;
    std::vector<PartData> crown;
    std::string bodyControllerPath;
    std::string throwControllerPath;
    // The throwing rig on the competitor, in the competitor's space: where the
    // hand targets' parent rests and where each hand and the ball sit in it.
    struct ThrowRigData {
        engine::Vector3 targets{0.0f, 1.4f, 0.4f};
        engine::Vector3 right{0.2f, 0.0f, 0.0f};
        engine::Vector3 rightRotation{0.0f};
        engine::Vector3 left{-0.2f, 0.0f, 0.0f};
        engine::Vector3 leftRotation{0.0f};
        engine::Vector3 ball{0.0f};
    } throwRig;

    // "Hips/Spine/Chest" for "Chest": the path from the model's root; empty when unknown.
    std::string BonePath(const std::string& bone) const;
    const BoneData* FindBone(const std::string& bone) const;
    // What a part worn by the character may name: its colour slots and bones.
    PartRules FigureRules() const;
    // The hands' limbs for the body graph's IK.
    engine::HumanoidDescription Humanoid() const;

    static CharacterData FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

}  // namespace Korvane::Zintaro
