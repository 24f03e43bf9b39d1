/*
 * Reads the list of sky themes and applies the chosen one to sprites, camera and render settings.
 * The chosen index lives in `_currentTheme` and in StoredKeys, which carries it over to the next
 * Awake. `themes` has to be filled before Awake, since the index is checked and applied there.
 */
#include "game/levels/ThemeManager.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "game/common/StoredKeys.h"

namespace Korvane::Zintaro {

ThemeList ThemeList::FromJson(const nlohmann::json& json, engine::DataReader& reader) {
    ThemeList list;
    const nlohmann::json* themes = reader.Array(json, "", "themes", MIN_THEMES);
    if (!themes) return list;
    for (size_t i = 0; i < themes->size(); ++i) {
        const std::string where = engine::DataReader::Index("themes", i);
        const nlohmann::json& entry = (*themes)[i];
        Theme t;
        t.name = reader.String(entry, where, "name");
        t.topSky = reader.ColorHex(entry, where, "topSky");
        t.midSky = reader.ColorHex(entry, where, "midSky");
        t.bottomSky = reader.ColorHex(entry, where, "bottomSky");
        list.themes.push_back(std::move(t));
    }
    return list;
}

void ThemeManager::Awake() {
    Singleton<ThemeManager>::Awake();
    // An instance that did not become the registered one stops here, so it neither rewrites the
    // stored index nor repaints the sky.
    if (!IsRegisteredInstance()) return;
    _currentTheme = StoredKeys::Get(StoredKeys::CURRENT_THEME);
    // With 3 themes a stored 5 falls back to 0, and so does a negative value. An empty list skips
    // this, leaving the stored index as it was.
    if (!themes.empty() && (_currentTheme < 0 || _currentTheme >= static_cast<int>(themes.size()))) {
        // The theme list has become shorter since the index was stored: start over.
        engine::Log::Warning("ThemeManager: stored theme {} is outside the {} themes; using theme 0", _currentTheme,
                             themes.size());
        _currentTheme = 0;
        StoredKeys::Set(StoredKeys::CURRENT_THEME, _currentTheme);
    }
    ApplyCurrentTheme();
}

void ThemeManager::ApplyCurrentTheme() {
    if (themes.empty() || _currentTheme < 0 || _currentTheme >= static_cast<int>(themes.size())) return;
    const Theme& theme = themes[static_cast<size_t>(_currentTheme)];
    for (auto& sprite : topSky)
        if (sprite) sprite->color = theme.topSky;
    if (camera) camera->backgroundColor = theme.midSky;
    for (auto& sprite : bottomSky)
        if (sprite) sprite->color = theme.bottomSky;
    // The renderer's sky gradient shows the same three colours.
    engine::RenderSettings::skyTop = theme.topSky;
    engine::RenderSettings::skyHorizon = theme.midSky;
    engine::RenderSettings::skyBottom = theme.bottomSky;
}

// Changes only the stored index, so the sky stays as it is until a later Awake reads it. The
// remainder wraps around: index 2 of 3 themes stores 0. Repeated calls store the same value,
// because `_currentTheme` does not move.
void ThemeManager::StoreNextTheme() {
    if (themes.empty()) return;
    StoredKeys::Set(StoredKeys::CURRENT_THEME, (_currentTheme + 1) % static_cast<int>(themes.size()));
}

// Unlike StoreNextTheme, moves the current index as well and shows the new theme at once, so each
// call goes one theme further.
void ThemeManager::UnlockNewTheme() {
    if (themes.empty()) return;
    ++_currentTheme;
    if (_currentTheme >= static_cast<int>(themes.size())) _currentTheme = 0;
    StoredKeys::Set(StoredKeys::CURRENT_THEME, _currentTheme);
    ApplyCurrentTheme();
}

}  // namespace Korvane::Zintaro
