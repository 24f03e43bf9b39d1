#pragma once
#include <array>
#include <vector>

namespace engine {
class Animator;
class Camera;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace Korvane::Zintaro {

class CameraController;
class CustomizationManager;
class FirstThrowHint;
class FxManager;
class PlayerController;

// The scene objects the presentation dresses, as the main scene made them.
struct PresentationScene {
    engine::GameObject* managers = nullptr;
    engine::Transform* cameraRig = nullptr;
    engine::Camera* gameCamera = nullptr;
    engine::Camera* shopCamera = nullptr;
    engine::Animator* boardHit = nullptr;        // "Hit"
    engine::Animator* boardNet = nullptr;        // "Throw"
    engine::Animator* boardHighlight = nullptr;  // "User", "BotA", "BotB"
    engine::Transform* boardScorePoint = nullptr;  // where the confetti bursts (rides on the board)
    engine::Transform* hoop = nullptr;             // the board's visible part, which labels keep clear of
    std::array<PlayerController*, 3> competitors{};
    CustomizationManager* customization = nullptr;
};

// Adds the presentation to the main scene, before it is woken: the camera rig,
// the match effects and their flags, the screenshot key, each competitor's
// throwing rig (which becomes its launcher's spawn point), the bots' name
// labels, the first-throw hint, the skin and ball
// templates with the balls' fever effects, and the match's outlets.
class PresentationSetup {
public:
    struct Result {
        CameraController* camera = nullptr;
        FxManager* fx = nullptr;
        FirstThrowHint* hint = nullptr;
    };
    static Result Install(const PresentationScene& scene);

    // The parts of Install, for scenes that want only some of them.
    static void DressCustomization(CustomizationManager& customization);
    static void AddCharacterRig(PlayerController& competitor);
    // Keeps a bot's name and flag above its head and clear of the hoop.
    static void AddNameLabel(PlayerController& competitor, engine::Transform* hoop);
    static FxManager* AddEffects(const PresentationScene& scene);
    // The hint that shows a new player how to throw, until the first level is won.
    static FirstThrowHint* AddFirstThrowHint(const PresentationScene& scene);
    // The effects that celebrate a won match, in front of the game camera.
    static std::vector<engine::ParticleSystem*> BuildLevelDoneFx(engine::Transform* camera);
};

}  // namespace Korvane::Zintaro
