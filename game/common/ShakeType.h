/*
 * Turns an exact, case-sensitive name into a camera shake strength; a name it does not know gives
 * an empty optional, never a default.
 */
#pragma once
#include <optional>
#include <string_view>

namespace Korvane::Zintaro {

// How hard the camera is jolted.
enum class ShakeType : int { Small = 0, Medium = 1, Big = 2 };

inline std::optional<ShakeType> ShakeTypeFromName(std::string_view name) {
    if (name == "Small") return ShakeType::Small;
    if (name == "Medium") return ShakeType::Medium;
    if (name == "Big") return ShakeType::Big;
    return std::nullopt;
}

}  // namespace Korvane::Zintaro
