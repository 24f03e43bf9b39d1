/*
 * Stores an integer array as text under one PlayerPrefs key: a type byte, then four bytes per
 * value, the whole in Base64. EncodeInts and DecodeInts must agree on this layout, or saved arrays
 * can't be read back.
 */
#include "engine/platform/PlayerPrefsArray.h"

#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"

namespace engine {

namespace {
constexpr uint8_t kIntArrayType = 1;
}

std::string PlayerPrefsArray::EncodeInts(std::span<const int32_t> values) {
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + 4 * values.size());
    bytes.push_back(kIntArrayType);
    for (int32_t v : values) {
        const auto u = static_cast<uint32_t>(v);
        // Low byte first whatever the machine's byte order: 258 becomes 2, 1, 0, 0.
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(u >> shift));
    }
    return Base64::Encode(bytes);
}

std::optional<std::vector<int32_t>> PlayerPrefsArray::DecodeInts(std::string_view text) {
    const auto bytes = Base64::Decode(text);
    // The empty test comes before [0] and size() - 1, which need at least one byte. 9 bytes give
    // two values, 1 byte gives an empty array, and 8 bytes are refused.
    if (!bytes || bytes->empty() || (*bytes)[0] != kIntArrayType || (bytes->size() - 1) % 4 != 0)
        return std::nullopt;
    std::vector<int32_t> values;
    values.reserve((bytes->size() - 1) / 4);
    for (size_t i = 1; i < bytes->size(); i += 4) {
        uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= uint32_t((*bytes)[i + k]) << (8 * k);
        values.push_back(static_cast<int32_t>(u));
    }
    return values;
}

std::vector<int32_t> PlayerPrefsArray::GetIntArray(std::string_view key, std::span<const int32_t> defaultValue) {
    std::vector<int32_t> fallback(defaultValue.begin(), defaultValue.end());
    // A key that isn't stored gives the default without the warning below.
    if (!PlayerPrefs::HasKey(key)) return fallback;
    const std::string text = PlayerPrefs::GetString(key);
    auto values = DecodeInts(text);
    if (!values) {
        Log::Warning("PlayerPrefs: \"{}\" does not hold an integer array (\"{}\"); reading the default", key,
                     text.substr(0, 64));
        return fallback;
    }
    return std::move(*values);
}

void PlayerPrefsArray::SetIntArray(std::string_view key, std::span<const int32_t> values) {
    PlayerPrefs::SetString(key, EncodeInts(values));
}

}  // namespace engine
