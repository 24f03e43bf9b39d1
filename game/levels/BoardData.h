#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/core/DataReader.h"
#include "engine/core/Math.h"
#include "game/common/PartData.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Korvane::Zintaro {

class LevelBoard;

// The hoop board as designer data ("board/Board"). Positions are local to the
// moving part of the board, whose rest pose sits at `position` in the scene.
//   { "position": [0, 0, 16],
//     "backboard": { "shape": "box", "size": [3, 2, 0.15], "position": [0, 4.2, 0], "color": "#FFFFFF" },
//     "decor": [ ...model parts riding on the board... ],
//     "rim": { "center": [0, 3.6, -0.95], "radius": 0.75, "thickness": 0.05, "segments": 16, "color": "#FF5A1F" },
//     "net": { "length": 0.7, "color": "#FFFFFFCC", "columns": 12, "rows": 4, "cord": 0.014, "narrowing": 0.6 },
//       (a lattice of cords: columns around, rows of diamonds down, cord radius, bottom width as a share of the top)
//     "target": { "center": [0, 3.35, -0.95], "size": [0.6, 0.2, 0.6] },
//     "aimPoint": [0, 3.7, -0.95],
//     "alternativeTargets": [[-1.9, 3.8, -0.95], [1.9, 3.8, -0.95]],
//     "obstacleContainer": [0, 0, -3.5],
//     "animations": "board/BoardAnimations" }
// The animation controller holds one looping state per board animation; the
// visible board and the ghost board both play it.
struct BoardData {
    engine::Vector3 position{0.0f};
    PartData backboard;
    std::vector<PartData> decor;
    engine::Vector3 rimCenter{0.0f};
    float rimRadius = 0.75f;
    float rimThickness = 0.05f;
    int rimSegments = 16;
    engine::Color rimColor = engine::Color::White();
    float netLength = 0.7f;
    engine::Color netColor = engine::Color::White();
    int netColumns = 12;
    int netRows = 4;
    float netCord = 0.014f;
    float netNarrowing = 0.6f;
    engine::Vector3 targetCenter{0.0f};
    engine::Vector3 targetSize{0.6f, 0.2f, 0.6f};
    engine::Vector3 aimPoint{0.0f};
    std::vector<engine::Vector3> alternativeTargets;
    engine::Vector3 obstacleContainer{0.0f};
    std::shared_ptr<const engine::AnimatorController> animations;

    static BoardData FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

// The board's other animation graphs that the match effects play.
struct BoardAnimators {
    engine::Animator* hit = nullptr;        // "Hit"
    engine::Animator* net = nullptr;        // "Throw", triggers "Burn" and "Restart"
    engine::Animator* highlight = nullptr;  // "User", "BotA", "BotB"
};

// Builds the board under `parent`: the visible board with its colliders, the
// invisible ghost with the aim points, the obstacle container and the bonus
// gem burst. Returns the LevelBoard; `animators` receives the effect graphs.
LevelBoard* BuildLevelBoard(const BoardData& data, engine::Transform* parent, BoardAnimators* animators = nullptr);

}  // namespace Korvane::Zintaro
