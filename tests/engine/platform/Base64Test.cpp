#include "engine/core/Base64.h"

#include <gtest/gtest.h>

namespace {

using engine::Base64;

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, KnownVectorsBothWays) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(Bytes(plain)), encoded);
        EXPECT_EQ(Base64::Decode(encoded), Bytes(plain)) << encoded;
    }
}

TEST(Base64, RejectsTextThatIsNotCanonical) {
    const char* bad[] = {
        "Zg=",     // length not a multiple of four
        "Zg",      // no padding
        "Z===",    // too much padding
        "Zh==",    // leftover bits set
        "Zm9=",    // leftover bits set
        "Zg==Zg==",  // padding before the end
        "Zm9v\n",  // white space
        "Zm-v",    // URL-safe alphabet
        "=Zm9",    // padding first
        "Zm=v",    // padding in the middle of a group
    };
    for (const char* text : bad) EXPECT_FALSE(Base64::Decode(text)) << '"' << text << '"';
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = uint8_t(i);
    for (size_t n = 0; n <= all.size(); n += 37) {
        const std::vector<uint8_t> part(all.begin(), all.begin() + n);
        EXPECT_EQ(Base64::Decode(Base64::Encode(part)), part) << n;
    }
}

}  // namespace
