#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/KeyValueStore.h"

namespace Korvane::Zintaro {

// What the designer data bounds in the store: how many worlds, themes and
// difficulty levels there are, and which item, achievement and language ids
// exist. Filled by whoever has the data loaded.
struct StoredKeyLimits {
    int worlds = 0;
    int themes = 0;
    int difficultyLevels = 0;
    std::set<std::string, std::less<>> skins;
    std::set<std::string, std::less<>> balls;
    // Each achievement id with its goal: stored progress never passes the goal.
    std::map<std::string, int, std::less<>> achievementGoals;
    std::set<std::string, std::less<>> languages;
};

// The registry of every key the game keeps in the store (its own, the
// publisher library's), each with its kind and the values it may hold. Keys
// with an id after a prefix ("PlayerInventory." + item id) are matched by the
// prefix and their id must be a known one. Used to check a save brought in
// from outside before any of it is stored, and by the tests to hold the game
// to its own registry.
class StoredKeyRules {
public:
    // Texts longer than this are refused; the game's own are far shorter.
    static constexpr size_t MAX_TEXT_BYTES = 64 * 1024;

    explicit StoredKeyRules(StoredKeyLimits limits);
    // The rules read the limits they were made with in place.
    StoredKeyRules(const StoredKeyRules&) = delete;
    StoredKeyRules& operator=(const StoredKeyRules&) = delete;

    // Empty when `value` may be stored under `key`; otherwise why not, e.g.
    // "not a key the game keeps", "expected an integer, found a text" or
    // "7 is outside 0..3".
    std::string Check(std::string_view key, const engine::StoredValue& value) const;
    bool Known(std::string_view key) const { return Find(key) != nullptr; }
    // The kind the game stores under `key`; meaningful only for known keys.
    engine::ValueKind KindOf(std::string_view key) const;

private:
    // Why the value is refused (empty when it is not); `id` is what follows a
    // family's prefix, empty for a plain key.
    using Validator = std::function<std::string(std::string_view id, const engine::StoredValue& value)>;
    struct Rule {
        std::string name;  // the key, or the prefix of a family
        bool family = false;
        engine::ValueKind kind = engine::ValueKind::Int;
        Validator check;
    };
    const Rule* Find(std::string_view key) const;
    void Add(std::string_view name, engine::ValueKind kind, Validator check, bool family = false);

    StoredKeyLimits _limits;
    std::vector<Rule> _rules;
};

}  // namespace Korvane::Zintaro
