// Pictures written by the game are the player's alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/ScreenCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(ScreenCaptureFile, APictureIsWrittenOwnerOnlyAndNeverThroughALink) {
    zintaro::test::TempDir dir;
    // 2 x 2 pixels of 4 bytes make 16 bytes, each set to 200.
    const std::vector<uint8_t> pixels(2 * 2 * 4, 200);
    const fs::path picture = dir / "shot.png";
    ASSERT_TRUE(engine::ScreenCapture::WritePng(picture.string(), 2, 2, pixels));
    // The mask drops the set-id and sticky bits, so equality means group and others hold no
    // permission at all.
    EXPECT_EQ(fs::status(picture).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // A PNG signature alone takes 8 bytes, so a larger file holds more than its header mark.
    EXPECT_GT(fs::file_size(picture), 8u);

    const fs::path target = dir / "target";
    const fs::path link = dir / "link.png";
    fs::create_symlink(target, link);
    // The link dangles, so a writer that followed it would create the target.
    EXPECT_FALSE(engine::ScreenCapture::WritePng(link.string(), 2, 2, pixels));
    EXPECT_FALSE(fs::exists(target)) << "nothing written where the link points";
}

}  // namespace
