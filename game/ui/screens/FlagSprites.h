#pragma once
#include <memory>

#include "engine/ui/UiGeometry.h"
#include "game/progression/LeagueData.h"

namespace engine {
class Texture;
}

namespace Korvane::Zintaro {

// Country flags as interface sprites: painted once per flag and kept.
class FlagSprites {
public:
    // The sprite of a flag of the league data; an empty sprite for none.
    static engine::Sprite For(const FlagRef& flag);
    // A picture of the scene (a bot's flag over its head) as an interface sprite.
    static engine::Sprite FromTexture(const std::shared_ptr<engine::Texture>& texture);
};

}  // namespace Korvane::Zintaro
