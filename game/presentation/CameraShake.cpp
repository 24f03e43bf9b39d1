/*
 * Plays short random jolts around a rest position. Shake copies the entry for a type into the
 * running values, and Update offsets the object until the duration has run down, then puts it
 * back. Offsets are added to originalPos, not to the current position, so the jolts don't add up
 * to a drift.
 */
#include "game/presentation/CameraShake.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/services/ComfortSettings.h"

namespace Korvane::Zintaro {

std::vector<ShakeData> ShakeData::ListFromJson(const nlohmann::json& json, engine::DataReader& reader) {
    std::vector<ShakeData> list;
    const nlohmann::json* entries = reader.Array(json, "", "shakeData", 1);
    if (!entries) return list;
    for (size_t i = 0; i < entries->size(); ++i) {
        const std::string where = engine::DataReader::Index("shakeData", i);
        const nlohmann::json& e = (*entries)[i];
        ShakeData d;
        const std::string type = reader.String(e, where, "Type");
        const auto parsed = ShakeTypeFromName(type);
        // An entry with an unknown or empty type is left out of the list, but its numbers are
        // still read and checked.
        if (parsed) {
            d.Type = *parsed;
        } else if (!type.empty()) {
            reader.Fail(engine::DataReader::Member(where, "Type"),
                        fmt::format("expected Small, Medium or Big, found \"{}\"", type));
        }
        d.shakeDuration = reader.Float(e, where, "shakeDuration", 0.0f, 0.0f);
        d.shakeAmount = reader.Float(e, where, "shakeAmount", 0.0f, 0.0f);
        d.decreaseFactor = reader.Float(e, where, "decreaseFactor", 1.0f, 0.0f);
        // Tested before the entry is added, so it can't match itself; of two entries with one type
        // the first is kept.
        const bool twice = parsed && std::any_of(list.begin(), list.end(), [&](const ShakeData& o) { return o.Type == d.Type; });
        if (twice) reader.Fail(engine::DataReader::Member(where, "Type"), fmt::format("\"{}\" is listed twice", type));
        if (parsed && !twice) list.push_back(d);
    }
    return list;
}

void CameraShake::Shake(ShakeType type) {
    if (ComfortSettings::ReducedMotion()) return;  // the player asked for a steady view
    for (const ShakeData& d : shakeData) {
        if (d.Type != type) continue;
        _shakeDuration = d.shakeDuration;
        _shakeAmount = d.shakeAmount;
        _decreaseFactor = d.decreaseFactor;
        return;
    }
}

void CameraShake::OnEnable() { originalPos = transform()->localPosition(); }

void CameraShake::Update() {
    if (_shakeDuration > 0.0f) {
        transform()->SetLocalPosition(originalPos + engine::Random::insideUnitSphere() * _shakeAmount);
        // A duration of 0.3 with a factor of 2 lasts 0.15 s. The amount stays the same throughout,
        // so the jolts stop without fading.
        _shakeDuration -= engine::Time::deltaTime * _decreaseFactor;
    } else {
        _shakeDuration = 0.0f;
        // Written on every idle frame too, so a local position set by other code doesn't last
        // while this component is enabled.
        transform()->SetLocalPosition(originalPos);
    }
}

}  // namespace Korvane::Zintaro
