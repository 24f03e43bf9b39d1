/*
 * Decides whether a key and a value may go into the game's store, answering with an empty text for
 * yes and with the reason for no. The constructor turns the key constants and the designer data's
 * limits into a table of rules, each a value kind plus a small validator made from the helpers
 * here. Check looks a key up in that table and tests the kind, then the text size, and last runs
 * the validator, which may rely on the first two. The validators read the limits by reference from
 * the same object, so limits and table must live together.
 */
#include "game/common/StoredKeyRules.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/Date.h"
#include "engine/platform/PlayerPrefsArray.h"
#include "engine/publisher/Pellmark.h"
#include "game/common/StoredKeys.h"

namespace Korvane::Zintaro {

namespace {

using engine::StoredValue;
using engine::ValueKind;

// Both ends are allowed: with 0..3, a 3 gives the empty text and a 4 gives "4 is outside 0..3".
std::string Within(int32_t value, int64_t min, int64_t max) {
    if (value >= min && value <= max) return {};
    return fmt::format("{} is outside {}..{}", value, min, max);
}

// An index into a list of `count` things of designer data, named `what`.
std::string IndexInto(int32_t value, int count, std::string_view what) {
    // With an empty list no index is valid and the message below would speak of 0..-1, so this
    // case is answered first.
    if (count <= 0) return fmt::format("the game's data has no {}", what);
    if (value >= 0 && value < count) return {};
    return fmt::format("{} is outside 0..{} (there are {} {})", value, count - 1, count, what);
}

// The set's transparent comparison finds the text without building a std::string. The whole text
// is looked up; the message alone is cut to 64 bytes, so a long stored text can't swell it.
std::string OneOf(std::string_view text, const std::set<std::string, std::less<>>& known, std::string_view what) {
    if (known.contains(text)) return {};
    return fmt::format("\"{}\" is not one of the {}", text.substr(0, 64), what);
}

// Both getters throw std::bad_variant_access when the value holds another type. Check compares the
// kinds before it runs a validator, so the ValueKind given to Add must match the getter that the
// validator uses.
int32_t Int(const StoredValue& v) { return std::get<int32_t>(v); }
const std::string& Text(const StoredValue& v) { return std::get<std::string>(v); }

// A range of whole numbers.
auto Range(int64_t min, int64_t max) {
    // The bounds are captured by value because the validator is kept in a rule after this call has
    // returned.
    return [min, max](std::string_view, const StoredValue& v) { return Within(Int(v), min, max); };
}
auto Switch() { return Range(0, 1); }
// Takes whatever text comes; Check still enforces the kind and the size limit.
auto AnyText() {
    return [](std::string_view, const StoredValue&) { return std::string(); };
}

// {"unusedSkins":[ids],"unusedBalls":[ids]}: both members, nothing else, known ids.
std::string CheckShopNotification(const std::string& text, const StoredKeyLimits& limits) {
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and so is refused by the next test.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return "expected a JSON object {\"unusedSkins\":[...],\"unusedBalls\":[...]}";
    for (const auto& [member, value] : doc.items())
        if (member != "unusedSkins" && member != "unusedBalls") return fmt::format("unknown member \"{}\"", member);
    const std::pair<const char*, const std::set<std::string, std::less<>>*> lists[] = {
        {"unusedSkins", &limits.skins}, {"unusedBalls", &limits.balls}};
    // Both members are required, though either list may be empty, and an id listed twice passes.
    // Each list is held to its own set: ids under unusedSkins are looked for among the skins only.
    for (const auto& [member, known] : lists) {
        const auto it = doc.find(member);
        if (it == doc.end() || !it->is_array()) return fmt::format("\"{}\" must be a list of ids", member);
        for (const auto& id : *it) {
            if (!id.is_string()) return fmt::format("\"{}\" must hold only ids (texts)", member);
            if (!known->contains(id.get<std::string>()))
                return fmt::format("\"{}\": \"{}\" is not an item of the catalogue", member, id.get<std::string>());
        }
    }
    return {};
}

// The last two outcomes as stored: 1 = the player won, 0 = a bot won, 3 = no match yet.
std::string CheckHistory(const std::string& text) {
    const auto values = engine::PlayerPrefsArray::DecodeInts(text);
    if (!values) return "expected the Base64 text of an integer array";
    // The required length comes from the key's default, {3, 3}: two outcomes such as 1, 0 pass, a
    // single 1 does not.
    if (values->size() != StoredKeys::HISTORY.defaultValue.size())
        return fmt::format("expected {} outcomes, found {}", StoredKeys::HISTORY.defaultValue.size(), values->size());
    for (int32_t v : *values)
        if (v != 0 && v != 1 && v != 3) return fmt::format("outcome {} is not 0, 1 or 3", v);
    return {};
}

}  // namespace

StoredKeyRules::StoredKeyRules(StoredKeyLimits limits) : _limits(std::move(limits)) {
    namespace K = StoredKeys;
    using Pellmark = engine::publisher::Pellmark;
    // This must name the member, since the parameter has been moved from. The lambdas below keep
    // it by reference and stay valid as long as this object does.
    const StoredKeyLimits& l = _limits;
    const auto skin = [&l](std::string_view, const StoredValue& v) { return OneOf(Text(v), l.skins, "skins"); };
    const auto ball = [&l](std::string_view, const StoredValue& v) { return OneOf(Text(v), l.balls, "balls"); };

    // Economy. Counts are never below 0.
    Add(K::PLAYER_GEMS.name, ValueKind::Int, Range(0, INT32_MAX));
    // Narrower than reading: StoredKeys lets a read return negative trophies, but a value checked
    // here must be 0 or more.
    Add(K::PLAYER_TROPHIES.name, ValueKind::Int, Range(0, INT32_MAX));
    Add(K::PLAYER_CHEST_KEYS.name, ValueKind::Int, Range(K::PLAYER_CHEST_KEYS.min, K::PLAYER_CHEST_KEYS.max));
    // The id may belong to either set, skins or balls. The value must be exactly 0 or 1, although
    // any number above 0 reads as unlocked.
    Add(K::PLAYER_INVENTORY.prefix, ValueKind::Int,
        [&l](std::string_view id, const StoredValue& v) {
            if (!l.skins.contains(id) && !l.balls.contains(id))
                return fmt::format("\"{}\" is not an item of the catalogue", id.substr(0, 64));
            return Within(Int(v), 0, 1);
        },
        true);
    // The ceiling is the achievement's own goal: with a goal of 10, a 10 passes and an 11 is
    // refused.
    Add(K::ACHIEVEMENT_PROGRESS.prefix, ValueKind::Int,
        [&l](std::string_view id, const StoredValue& v) {
            const auto it = l.achievementGoals.find(id);
            if (it == l.achievementGoals.end()) return fmt::format("\"{}\" is not an achievement", id.substr(0, 64));
            return Within(Int(v), 0, it->second);
        },
        true);
    Add(K::DISCOUNT_DATE.name, ValueKind::String, [](std::string_view, const StoredValue& v) {
        return engine::Date::Parse(Text(v)) ? std::string() : std::string("expected a date yyyy-MM-dd");
    });

    // Leagues.
    Add(K::CURRENT_LEAGUE_INDEX.name, ValueKind::Int, Range(0, K::CURRENT_LEAGUE_INDEX.max));
    Add(K::NEW_LEAGUE_NOTIFICATION.name, ValueKind::Int, Switch());
    Add(K::PENDING_MATCH_GEMS.name, ValueKind::Int, Range(K::PENDING_MATCH_GEMS.min, K::PENDING_MATCH_GEMS.max));
    Add(K::PENDING_MATCH_TROPHIES.name, ValueKind::Int,
        Range(K::PENDING_MATCH_TROPHIES.min, K::PENDING_MATCH_TROPHIES.max));
    Add(K::PENDING_MATCH_KEY.name, ValueKind::Int, Switch());
    Add(K::PENDING_LEAGUE_REWARD.name, ValueKind::Int,
        Range(K::PENDING_LEAGUE_REWARD.min, K::PENDING_LEAGUE_REWARD.max));

    // Shop and customization.
    Add(K::CURRENT_SKIN.name, ValueKind::String, skin);
    Add(K::CURRENT_BALL.name, ValueKind::String, ball);
    Add(K::AUTO_SELECT_SKIN.name, ValueKind::String, skin);
    Add(K::AUTO_SELECT_BALL.name, ValueKind::String, ball);
    Add(K::SHOP_NOTIFICATION_DATA.name, ValueKind::String,
        [&l](std::string_view, const StoredValue& v) { return CheckShopNotification(Text(v), l); });
    Add(K::SHOP_SEEN_ITEMS.name, ValueKind::String, AnyText());

    // Level progression, themes and difficulty.
    Add(K::CURRENT_GLOBAL_LEVEL_ID.name, ValueKind::Int,
        Range(K::CURRENT_GLOBAL_LEVEL_ID.min, K::CURRENT_GLOBAL_LEVEL_ID.max));
    Add(K::NUMBER_OF_UNLOCKED_WORLDS.name, ValueKind::Int, Range(0, K::NUMBER_OF_UNLOCKED_WORLDS.max));
    // The bound comes from the designer data, because the key's own max is far wider: with 4
    // worlds, 3 passes and 4 is refused.
    Add(K::CURRENT_WORLD_INDEX.name, ValueKind::Int,
        [&l](std::string_view, const StoredValue& v) { return IndexInto(Int(v), l.worlds, "worlds"); });
    Add(K::CURRENT_STAGE_INDEX.name, ValueKind::Int, Range(K::CURRENT_STAGE_INDEX.min, K::CURRENT_STAGE_INDEX.max));
    Add(K::CURRENT_THEME.name, ValueKind::Int,
        [&l](std::string_view, const StoredValue& v) { return IndexInto(Int(v), l.themes, "themes"); });
    Add(K::CURRENT_DIFFICULTY_LEVEL.name, ValueKind::Int, [&l](std::string_view, const StoredValue& v) {
        return IndexInto(Int(v), l.difficultyLevels, "difficulty levels");
    });
    Add(K::HISTORY.name, ValueKind::String, [](std::string_view, const StoredValue& v) { return CheckHistory(Text(v)); });

    // Settings.
    Add(K::PLAYER_NAME.name, ValueKind::String, AnyText());
    Add(K::CURRENT_SELECTED_LANGUAGE.name, ValueKind::String,
        [&l](std::string_view, const StoredValue& v) { return OneOf(Text(v), l.languages, "languages"); });
    Add(K::AUDIO_VOLUME.name, ValueKind::Float, [](std::string_view, const StoredValue& v) {
        // NaN and the infinities are refused along with numbers outside the range.
        const float f = std::get<float>(v);
        if (std::isfinite(f) && f >= K::AUDIO_VOLUME.min && f <= K::AUDIO_VOLUME.max) return std::string();
        return fmt::format("{} is outside {}..{}", f, K::AUDIO_VOLUME.min, K::AUDIO_VOLUME.max);
    });
    Add(K::VIBRATION.name, ValueKind::Int, Switch());
    Add(K::FORCED_RESOLUTION_W.name, ValueKind::Int, Range(K::FORCED_RESOLUTION_W.min, K::FORCED_RESOLUTION_W.max));
    Add(K::FORCED_RESOLUTION_H.name, ValueKind::Int, Range(K::FORCED_RESOLUTION_H.min, K::FORCED_RESOLUTION_H.max));
    Add(K::COUNTRY_LOOKUP.name, ValueKind::Int, Switch());
    Add(K::INTERFACE_SCALE.name, ValueKind::Int, [](std::string_view, const StoredValue& v) {
        const std::string range = Within(Int(v), K::INTERFACE_SCALE.min, K::INTERFACE_SCALE.max);
        // Steps are counted from the minimum: 125 leaves 25 % 25 = 0 and passes, 130 leaves 30 %
        // 25 = 5 and is refused. A value outside the range returns its range message before the
        // step matters.
        if (!range.empty() || (Int(v) - K::INTERFACE_SCALE.min) % K::INTERFACE_SCALE_STEP == 0) return range;
        return fmt::format("{} is not a step of {} from {}", Int(v), K::INTERFACE_SCALE_STEP, K::INTERFACE_SCALE.min);
    });
    Add(K::REDUCED_MOTION.name, ValueKind::Int, Switch());

    // The publisher library's own. Cohorts are kept as given, known or not.
    Add(Pellmark::COHORT_KEY, ValueKind::String, AnyText());
    Add(Pellmark::CONSENT_ANALYTICS_KEY, ValueKind::Int, Switch());
    Add(Pellmark::CONSENT_ADS_KEY, ValueKind::Int, Switch());
    Add(Pellmark::CROSS_PROMO_NEXT_KEY, ValueKind::Int, Range(0, K::MAX_COUNT));
    Add(Pellmark::LEVELS_COMPLETED_KEY, ValueKind::Int, Range(0, INT32_MAX));
}

// Names are not compared with earlier rules. Find returns the first match, so a second rule of the
// same sort and name would never be reached.
void StoredKeyRules::Add(std::string_view name, engine::ValueKind kind, Validator check, bool family) {
    _rules.push_back({std::string(name), family, kind, std::move(check)});
}

// Plain keys are searched before families, so a plain key that starts with a family's prefix keeps
// its own rule. The pointer leads into _rules, which the constructor alone fills, so it stays
// valid for the life of this object.
const StoredKeyRules::Rule* StoredKeyRules::Find(std::string_view key) const {
    for (const Rule& r : _rules)
        if (!r.family && r.name == key) return &r;
    // A bare prefix is not a key: "PlayerInventory." needs at least one character after it to
    // match.
    for (const Rule& r : _rules)
        if (r.family && key.size() > r.name.size() && key.starts_with(r.name)) return &r;
    return nullptr;
}

engine::ValueKind StoredKeyRules::KindOf(std::string_view key) const {
    const Rule* rule = Find(key);
    // An unknown key also answers Int, so the result alone can't tell it from a real integer key;
    // Known can.
    return rule ? rule->kind : engine::ValueKind::Int;
}

std::string StoredKeyRules::Check(std::string_view key, const engine::StoredValue& value) const {
    const Rule* rule = Find(key);
    if (!rule) return "not a key the game keeps";
    if (engine::KindOf(value) != rule->kind)
        return fmt::format("expected {}, found {}", engine::ValueKindName(rule->kind),
                           engine::ValueKindName(engine::KindOf(value)));
    // Done before the validator, so JSON and Base64 decoding never start on a longer text. Exactly
    // 65536 bytes still pass.
    if (const auto* text = std::get_if<std::string>(&value); text && text->size() > MAX_TEXT_BYTES)
        return fmt::format("a text of {} bytes is longer than {}", text->size(), MAX_TEXT_BYTES);
    // For "PlayerInventory.DefaultSkin" the id is "DefaultSkin". It is a view into the key, so it
    // must not outlive the caller's text.
    const std::string_view id = rule->family ? key.substr(rule->name.size()) : std::string_view();
    return rule->check(id, value);
}

}  // namespace Korvane::Zintaro
