/*
 * Checks how int arrays are turned into Base64 text and how that text is kept as an ordinary
 * string preference. The encoding tests run without a store. The last test installs an in-memory
 * store in the global PlayerPrefs, so it must close it again before it ends. Reads that find text
 * that is no array, or a value of another kind, fall back to the caller's default.
 */
#include "engine/platform/PlayerPrefsArray.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "support/LogCapture.h"

namespace {

using engine::PlayerPrefsArray;

struct Encoded {
    std::vector<int32_t> values;
    const char* text;
    friend void PrintTo(const Encoded& e, std::ostream* os) { *os << e.text; }
};

class IntArrayEncoding : public testing::TestWithParam<Encoded> {};

TEST_P(IntArrayEncoding, EncodesAndDecodesBothWays) {
    // Text length follows from one type byte plus four bytes per int: {3, 3} takes 9 bytes and so
    // 12 characters with no padding, while {-1} takes 5 bytes and so 8 characters, the last one
    // padding.
    EXPECT_EQ(PlayerPrefsArray::EncodeInts(GetParam().values), GetParam().text);
    EXPECT_EQ(PlayerPrefsArray::DecodeInts(GetParam().text), GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(Arrays, IntArrayEncoding,
                         testing::Values(Encoded{{3, 3}, "AQMAAAADAAAA"},  // the HISTORY default
                                         Encoded{{1, 0}, "AQEAAAAAAAAA"},
                                         Encoded{{}, "AQ=="},
                                         Encoded{{-1}, "Af////8="},
                                         Encoded{{0x12345678}, "AXhWNBI="},
                                         Encoded{{INT_MIN, INT_MAX}, "AQAAAID///9/"}));

TEST(IntArrayDecoding, TextThatIsNoIntArrayGivesNone) {
    const char* bad[] = {
        "",               // no type byte
        "AQMAAAADAAA",    // not Base64: length
        "AQMAAAAD AAA",   // not Base64: character
        "AgMAAAADAAAA",   // type byte 2
        "AAMAAAADAAAA",   // type byte 0
        "AQMAAA==",       // 1 + 3 bytes
        "AQMAAAADAA==",   // 1 + 7 bytes
        "AQMAAAADAAAA==",  // padding where none belongs
    };
    for (const char* text : bad) EXPECT_FALSE(PlayerPrefsArray::DecodeInts(text)) << '"' << text << '"';
}

TEST(IntArrayPrefs, StoredArraysReadBackAndBadOnesReadTheDefault) {
    engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
    zintaro::test::LogCapture log;
    const int32_t fallback[] = {3, 3};

    EXPECT_EQ(PlayerPrefsArray::GetIntArray("HISTORY", fallback), (std::vector<int32_t>{3, 3}));

    const int32_t history[] = {1, 0};
    PlayerPrefsArray::SetIntArray("HISTORY", history);
    // Reading through GetString pins the stored form itself, which a round trip through the array
    // methods alone would not.
    EXPECT_EQ(engine::PlayerPrefs::GetString("HISTORY"), "AQEAAAAAAAAA");
    EXPECT_EQ(PlayerPrefsArray::GetIntArray("HISTORY", fallback), (std::vector<int32_t>{1, 0}));
    // Neither the absent key nor the well-formed array may have logged anything by now.
    EXPECT_EQ(log.Warnings(), 0);

    engine::PlayerPrefs::SetString("HISTORY", "not an array");
    EXPECT_EQ(PlayerPrefsArray::GetIntArray("HISTORY", fallback), (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(log.Warnings("\"HISTORY\""), 1);

    engine::PlayerPrefs::SetInt("HISTORY", 11);
    EXPECT_EQ(PlayerPrefsArray::GetIntArray("HISTORY", fallback), (std::vector<int32_t>{3, 3}));
    // The store is global, so leaving it open would carry HISTORY into later tests.
    engine::PlayerPrefs::Close();
}

}  // namespace
