/*
 * Start-up behaviours: one loads the main scene, one keeps its object across scene loads, and one
 * sets a reduced screen resolution on Android.
 */
#include "game/match/Preload.h"

#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/StoredKeys.h"

namespace Korvane::Zintaro {

void Preload::Start() { engine::World::Current().LoadScene(MAIN_SCENE_INDEX); }

void PermanentObject::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void ForceResolution::Awake() {
    using engine::PlayerPrefs;
    using engine::Screen;
    const std::string_view FORCED_RESOLUTION_W = StoredKeys::FORCED_RESOLUTION_W.name;
    const std::string_view FORCED_RESOLUTION_H = StoredKeys::FORCED_RESOLUTION_H.name;
    if (engine::Application::platform != engine::RuntimePlatform::Android) return;
    // Both values must be stored to count. Reapplying them as they are keeps a later run from
    // shrinking an already reduced size.
    if (PlayerPrefs::HasKey(FORCED_RESOLUTION_W) && PlayerPrefs::HasKey(FORCED_RESOLUTION_H)) {
        Screen::SetResolution(PlayerPrefs::GetInt(FORCED_RESOLUTION_W), PlayerPrefs::GetInt(FORCED_RESOLUTION_H), true);
        return;
    }
    if (Screen::width < MIN_WIDTH_TO_REDUCE) return;
    // At the default ratio of 0.75, a 1080 x 1920 screen becomes 810 x 1440; fractions are cut
    // off.
    const int width = static_cast<int>(resolutionRatio * static_cast<float>(Screen::width));
    const int height = static_cast<int>(resolutionRatio * static_cast<float>(Screen::height));
    PlayerPrefs::SetInt(FORCED_RESOLUTION_W, width);
    PlayerPrefs::SetInt(FORCED_RESOLUTION_H, height);
    Screen::SetResolution(width, height, true);
}

}  // namespace Korvane::Zintaro
