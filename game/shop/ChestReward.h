#pragma once
#include <string>

namespace Korvane::Zintaro {

// One prize of the chest room or the mystery box.
struct ChestReward {
    enum class RewardType : int { Gems = 0, Skin = 1 };

    RewardType type = RewardType::Gems;
    int amount = 0;

    // "Gems 25", "Skin 1": for logs only.
    std::string ToString() const {
        return std::string(type == RewardType::Gems ? "Gems" : "Skin") + " " + std::to_string(amount);
    }
    bool operator==(const ChestReward&) const = default;
};

}  // namespace Korvane::Zintaro
