#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Integer arrays kept in PlayerPrefs as one text: the Base64 encoding of a byte
// block made of the type byte 1 (an array of 32-bit integers) followed by each
// integer as four bytes, least significant first. {3, 3} is "AQMAAAADAAAA".
class PlayerPrefsArray {
public:
    static std::string EncodeInts(std::span<const int32_t> values);
    // None for text that is not such a block: bad Base64, another type byte, or
    // a length that is not 1 + 4n.
    static std::optional<std::vector<int32_t>> DecodeInts(std::string_view text);

    // The array under `key`; `defaultValue` when the key is absent, not a text,
    // or holds a text that does not decode (logged as a warning).
    static std::vector<int32_t> GetIntArray(std::string_view key, std::span<const int32_t> defaultValue);
    static void SetIntArray(std::string_view key, std::span<const int32_t> values);
};

}  // namespace engine
