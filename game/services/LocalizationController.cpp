/*
 * Settles on one enabled language and serves texts from a single localisation service. Start picks
 * a candidate, and each of its branches ends in Apply, which matches the candidate against the
 * enabled languages and sets both currentLanguage and the service. Service is reached through one
 * accessor, so a service handed in takes the place of the controller's own tables.
 */
#include "game/services/LocalizationController.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Localization.h"

namespace Korvane::Zintaro {

engine::Localization& LocalizationController::Service() {
    if (localization) return *localization;
    // The tables load once, on first need. After a failed load the same service stays in use, so
    // the error is logged once and loading is not tried again.
    if (!_ownService) {
        _ownService = std::make_unique<engine::Localization>();
        const auto folder = std::filesystem::path(engine::Resources::Root()) / TABLES_FOLDER;
        if (!_ownService->Load(folder))
            engine::Log::Error("LocalizationController: the translation tables in {} can't be read", folder.string());
    }
    return *_ownService;
}

void LocalizationController::Start() {
    std::string lang;
    if (const auto stored = StoredKeys::Get(StoredKeys::CURRENT_SELECTED_LANGUAGE)) {
        lang = *stored;
    } else if (autoSelectLanguage) {
        // The system's language is followed, not stored: when the player has
        // never chosen one, a change of the system's shows at the next start.
        std::vector<std::string> asked;
        if (deviceLanguage) asked.push_back(deviceLanguage());
        else asked = engine::Localization::DeviceLanguages();
        // The order asked for decides: with "de" then "fr" asked and only "fr" enabled, "fr" is
        // taken.
        for (const std::string& one : asked)
            if (const auto match = Service().MatchEnabled(one)) {
                lang = *match;
                break;
            }
        Apply(lang, false);
        return;
    } else {
        const auto enabled = Service().EnabledLanguages();
        if (!enabled.empty()) lang = enabled.front();
    }
    SelectLanguageOrDefault(lang);
}

void LocalizationController::SelectLanguageOrDefault(std::string_view lang) { Apply(lang, true); }

void LocalizationController::Apply(std::string_view lang, bool store) {
    engine::Localization& service = Service();
    std::string chosen;
    if (const auto match = service.MatchEnabled(lang)) {
        chosen = *match;
    } else {
        const auto enabled = service.EnabledLanguages();
        if (enabled.empty()) {
            engine::Log::Error("LocalizationController: no language is enabled; texts show their keys");
            // Leaves currentLanguage, the service and the stored choice as they were.
            return;
        }
        chosen = enabled.front();
    }
    currentLanguage = chosen;
    service.SetCurrentLanguage(chosen);
    // The matched code is stored, not the one asked for, so a stored language that is no longer
    // enabled is replaced by the fallback.
    if (store) StoredKeys::Set(StoredKeys::CURRENT_SELECTED_LANGUAGE, chosen);
}

std::string LocalizationController::GetText(std::string_view key) { return Service().GetText(key); }

std::string LocalizationController::Translate(std::string_view key) {
    LocalizationController* controller = Instance();
    return controller ? controller->GetText(key) : std::string(key);
}

}  // namespace Korvane::Zintaro
