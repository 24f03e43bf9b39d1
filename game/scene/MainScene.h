#pragma once
#include <array>
#include <memory>

#include "engine/core/Math.h"
#include "game/levels/BoardData.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
class Scene;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace Korvane::Zintaro {

class AbTestController;
class CustomizationManager;
class DifficultyManager;
class GameManager;
class LevelBoard;
class LevelManager;
class MatchLinks;
class PlayerController;
class PlayerLauncher;
class ThemeManager;

// What the assembly of the main scene has made, for the parts of the game
// that add their own objects to it (characters, effects, screens).
struct MainScene {
    engine::GameObject* managers = nullptr;
    MatchLinks* links = nullptr;
    GameManager* game = nullptr;
    LevelManager* levels = nullptr;
    ThemeManager* themes = nullptr;
    DifficultyManager* difficulty = nullptr;
    AbTestController* abTest = nullptr;
    CustomizationManager* customization = nullptr;

    LevelBoard* board = nullptr;
    BoardAnimators boardAnimators;

    std::array<PlayerController*, 3> competitors{};  // by PlayerType
    PlayerLauncher* playerLauncher = nullptr;

    engine::Transform* cameraRig = nullptr;
    engine::Camera* gameCamera = nullptr;
    engine::Camera* shopCamera = nullptr;
    // The dressing room the shop camera looks at, far from the match.
    engine::Transform* shopTurntable = nullptr;  // turns the previews
    engine::Transform* skinPreviewSpot = nullptr;
    engine::Transform* ballPreviewSpot = nullptr;
    engine::Animator* shopCameraAnimator = nullptr;  // "PanelID": the open tab
    engine::SpriteRenderer* skyTop = nullptr;
    engine::SpriteRenderer* skyBottom = nullptr;
};

// The main scene, part by part, in the order the game relies on: the board is
// woken before the managers (level progression sets it up when it wakes), the
// competitors exist before the match is first set up, and the managers are
// woken before anything starts.
class MainSceneAssembly {
public:
    // Physics layers, the ground, the sky and the board.
    static void CreateEnvironment(MainScene& scene);
    static void CreateCompetitors(MainScene& scene);
    static void CreateCameras(MainScene& scene);
    static void CreateManagers(MainScene& scene);
    // The match's outlets to the other subsystems and the automation's throw planner.
    static void LinkSubsystems(MainScene& scene);
    // The camera rig, the characters and their throwing rigs, the skins and
    // balls, and the match effects (after LinkSubsystems: it fills the
    // presentation's outlets).
    static void AddPresentation(MainScene& scene);

    // Geometry of a competitor, relative to its own object.
    static constexpr engine::Vector3 HAND{0.35f, 1.75f, 0.45f};
    static constexpr engine::Vector3 NAME_LABEL{0.0f, 2.2f, 0.0f};  // above the head; placed each frame by its label
    static constexpr engine::Vector3 CAMERA_OFFSET{0.0f, 3.3f, -6.0f};
    static constexpr float CAMERA_PITCH = 9.0f;
    static constexpr float SKY_WIDTH = 800.0f;  // no side edge in any window shape or camera pose
    static constexpr float MIN_SWIPE_LENGTH = 50.0f;  // pixels
    static constexpr engine::Vector3 SHOP_STAGE{0.0f, -200.0f, 0.0f};
    static constexpr engine::Vector3 BALL_PREVIEW_SPOT{0.5f, 0.5f, 0.0f};  // beside the skin, at its hand
    // A preview skin stands at its model's size, half of what it is in a match: its ball is halved to match.
    static constexpr float BALL_PREVIEW_SCALE = 0.5f;
    static constexpr float SHOP_CAMERA_RANGE = 40.0f;  // metres: nothing of the match is seen
    static constexpr const char* SHOP_CAMERA_GRAPH = "camera/ShopCamera";
};

}  // namespace Korvane::Zintaro
