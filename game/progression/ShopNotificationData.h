#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::Zintaro {

// The ids of unlocked items that the player has not selected or looked at yet,
// kept as JSON under "ShopNotificationData":
// {"unusedSkins":[...],"unusedBalls":[...]}, members in that order, no white space.
struct ShopNotificationData {
    std::vector<std::string> unusedSkins;
    std::vector<std::string> unusedBalls;

    // Reads what can be read: text that is not such a record gives an empty
    // record, and a member or entry of the wrong type is left out, each with a
    // warning in the log.
    static ShopNotificationData FromJson(std::string_view json);
    std::string ToJson() const;

    // The stored record; empty when none is stored.
    static ShopNotificationData Load();
    void Save() const;

    bool operator==(const ShopNotificationData&) const = default;
};

}  // namespace Korvane::Zintaro
