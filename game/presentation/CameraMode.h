#pragma once

namespace Korvane::Zintaro {

// Which of the two cameras shows the scene.
enum class CameraMode : int { GameCamera = 0, ShopCamera = 1 };

}  // namespace Korvane::Zintaro
