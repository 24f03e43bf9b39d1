#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Base64 with the standard alphabet (A-Z a-z 0-9 + /) and '=' padding.
class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> bytes);
    // None when the text is not canonical Base64: a length that is not a multiple
    // of four, a character outside the alphabet, misplaced padding or non-zero
    // bits left over in the last group.
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace engine
