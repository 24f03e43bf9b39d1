#pragma once
#include <string>
#include <vector>

namespace engine {
class Animator;
class Transform;
}

namespace Korvane::Zintaro {

class PellmarkProxy;
class PlayerLauncher;
class UiManager;

// The screens of the main scene: one canvas named "Canvas" with the panel
// controller on it and a screen per panel built from its layout (so a
// screen's buttons are at "Canvas/<Screen>/..."). A screen whose layout is
// faulty is left out and the controller skips switches to it.
// The shop's dressing room in the scene.
struct ShopStage {
    engine::Transform* turntable = nullptr;          // holds and turns the previews
    engine::Animator* cameraAnimator = nullptr;      // the shop camera's graph
};

class UiScreens {
public:
    static constexpr int CANVAS_ORDER = 100;  // above the 3D scene, below popups and the publisher's overlays
    static constexpr const char* CANVAS_NAME = "Canvas";

    // `proxy` shows the settings' consent button when consent rules apply;
    // the in-game display floats its praise over `boardPosition` (the visible hoop board).
    static UiManager* Create(PlayerLauncher* launcher, PellmarkProxy* proxy, engine::Transform* boardPosition,
                             const ShopStage& shop = {});
    // The layout files the screens are built from, in the order they are read
    // (the screens built after start-up last).
    static std::vector<std::string> Layouts();
};

}  // namespace Korvane::Zintaro
