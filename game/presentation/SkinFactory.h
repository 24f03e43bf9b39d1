#pragma once
#include <memory>
#include <vector>

#include "game/shop/CustomizationManager.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane::Zintaro {

struct CharacterData;
struct SkinLook;
struct SkinCatalogue;

// Builds characters from skin data: the skeleton, the body parts in the
// skin's colours, its extra parts, the crown, the body graph with the hand IK
// and the six animation states.
class SkinFactory {
public:
    static constexpr const char* CROWN = "Crown";
    static constexpr const char* JERSEY_PART = "Torso";  // the part whose renderer is the skin's `render`

    static engine::GameObject* Build(const SkinLook& look, const CharacterData& character, engine::Transform* parent);
    // The template of one skin; it keeps the data it builds from alive.
    static SkinPrefab MakePrefab(std::shared_ptr<const SkinLook> look, std::shared_ptr<const CharacterData> character);
    // Every skin of the catalogue's data, "DefaultSkin" first; empty (with the
    // data's faults logged) when the data can't be used.
    static std::vector<SkinPrefab> LoadAll();
};

}  // namespace Korvane::Zintaro
