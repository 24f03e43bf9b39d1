#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/common/Singleton.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace Korvane::Zintaro {

// The three colours of a sky.
struct Theme {
    std::string name;
    engine::Color topSky;
    engine::Color midSky;
    engine::Color bottomSky;
};

// The ordered colour themes ("themes/Themes").
struct ThemeList {
    std::vector<Theme> themes;
    static constexpr size_t MIN_THEMES = 1;
    static ThemeList FromJson(const nlohmann::json& json, engine::DataReader& reader);
};

// Colours the sky by the current theme and moves on to the next theme each
// time a new world is built. The theme index advances once per completed
// world and wraps by the number of themes.
class ThemeManager : public Singleton<ThemeManager> {
public:
    engine::Ref<engine::Camera> camera;
    std::vector<engine::Ref<engine::SpriteRenderer>> topSky;
    std::vector<engine::Ref<engine::SpriteRenderer>> bottomSky;
    std::vector<Theme> themes;

    int CurrentTheme() const { return _currentTheme; }
    void UnlockNewTheme();
    // Stores the theme UnlockNewTheme will move on to, leaving the one shown.
    void StoreNextTheme();
    void ApplyCurrentTheme();

    void Awake() override;

private:
    int _currentTheme = 0;
};

}  // namespace Korvane::Zintaro
