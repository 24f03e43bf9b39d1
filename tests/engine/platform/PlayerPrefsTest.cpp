#include "engine/platform/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/MemoryStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using engine::PlayerPrefs;
using zintaro::test::LogCapture;
using zintaro::test::TempDir;

class PlayerPrefsTest : public testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Use(std::make_unique<engine::MemoryStore>()); }
    void TearDown() override { PlayerPrefs::Close(); }
    LogCapture log;
};

TEST_F(PlayerPrefsTest, AbsentKeysReadTheirDefault) {
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentGlobalLevelId", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("audioVolume", 1.0f), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("CurrentSkin", "DefaultSkin"), "DefaultSkin");
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerGems"));
    EXPECT_EQ(log.Warnings(), 0);
}

TEST_F(PlayerPrefsTest, ReadingAnotherKindGivesTheDefaultAndWarnsOncePerKey) {
    PlayerPrefs::SetString("PlayerGems", "lots");
    PlayerPrefs::SetFloat("PlayerKeys", 2.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerKeys"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerKeys", "d"), "d");
    EXPECT_EQ(log.Warnings("\"PlayerGems\""), 1);
    EXPECT_EQ(log.Warnings("\"PlayerKeys\""), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("PlayerGems"));
    // The stored value is left as it was.
    EXPECT_EQ(PlayerPrefs::GetString("PlayerGems"), "lots");

    // After the key is written again, a later mismatch is reported again.
    PlayerPrefs::SetInt("PlayerGems", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 3);
    PlayerPrefs::SetString("PlayerGems", "again");
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 0);
    EXPECT_EQ(log.Warnings("\"PlayerGems\""), 2);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "x");
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("a", 5), 5);
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, NanIsNotStored) {
    PlayerPrefs::SetFloat("audioVolume", 0.0f);
    PlayerPrefs::SetFloat("audioVolume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(PlayerPrefs::GetFloat("audioVolume", 1.0f), 0.0f);
    EXPECT_EQ(log.Warnings("NaN"), 1);
}

TEST_F(PlayerPrefsTest, WithoutAStoreUsesMemoryAndWarnsOnce) {
    PlayerPrefs::Close();
    log.Clear();
    PlayerPrefs::SetInt("PlayerGems", 10);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 10);
    EXPECT_TRUE(PlayerPrefs::HasKey("PlayerGems"));
    EXPECT_EQ(log.Warnings("no store"), 1);
}

TEST(PlayerPrefsFile, OpenCreatesFoldersAndKeepsValuesAcrossReopen) {
    TempDir dir("prefs");
    const auto path = dir / "profile" / "saves" / "prefs.db";
    ASSERT_TRUE(PlayerPrefs::Open(path));
    PlayerPrefs::SetInt("PlayerGems", 420);
    PlayerPrefs::SetFloat("audioVolume", 0.0f);
    PlayerPrefs::SetString("PlayerName", "Ana");
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    EXPECT_TRUE(std::filesystem::exists(path));

    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 420);
    EXPECT_EQ(PlayerPrefs::GetFloat("audioVolume", 1.0f), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName", "YOU"), "Ana");
    PlayerPrefs::Close();
}

TEST(PlayerPrefsFile, OpenThatFailsFallsBackToMemory) {
    TempDir dir("prefs");
    const auto path = dir / "prefs.db";
    std::filesystem::create_directory(path);  // a folder is in the way
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open(path));
    EXPECT_GE(log.Warnings("in memory"), 1);
    PlayerPrefs::SetInt("PlayerGems", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 3);
    PlayerPrefs::Close();
}

}  // namespace
