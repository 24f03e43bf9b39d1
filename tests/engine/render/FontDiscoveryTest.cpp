// The game's fonts as the system's font configuration finds them, and the
// warning for a script no font draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/render/ttf/FontDiscovery.h"
#include "engine/render/ttf/TtfTextRasterizer.h"
#include "support/LogCapture.h"

namespace {

using engine::TextRasterizer;

// The result depends on the fonts installed on the machine, so a failure here can mean a missing
// package and not a change in the code.
TEST(FontDiscovery, EveryScriptOfTheGameIsDrawnByTheSystemsFonts) {
    const std::vector<std::string> paths = engine::SystemFontPaths();
    ASSERT_FALSE(paths.empty()) << "fontconfig found no font at all";
    for (const std::string& p : paths) EXPECT_TRUE(std::filesystem::is_regular_file(p)) << p;
    auto fonts = engine::CreateTtfTextRasterizer(paths);
    // Capturing starts before the check, so a warning logged by it is counted.
    zintaro::test::LogCapture log;
    EXPECT_EQ(engine::WarnAboutMissingScripts(*fonts), std::vector<std::string>{})
        << "with the packages of scripts/install-deps.sh every script has a font";
    EXPECT_EQ(log.Warnings("Fonts:"), 0);
}

TEST(FontDiscovery, AScriptWithoutGlyphsIsNamedInOneWarning) {
    // A chain of the Latin face alone: the face fontconfig picks for English.
    const std::vector<std::string> all = engine::SystemFontPaths();
    // front() below needs at least one path.
    ASSERT_FALSE(all.empty());
    auto latinOnly = engine::CreateTtfTextRasterizer({all.front()});
    // A negative index means that no font in the chain has the character. If the first face draws
    // kana as well, the expected list cannot hold, so the test is skipped.
    if (latinOnly->FontFor(U'あ') >= 0) GTEST_SKIP() << all.front() << " draws kana too";
    zintaro::test::LogCapture log;
    const std::vector<std::string> missing = engine::WarnAboutMissingScripts(*latinOnly);
    EXPECT_EQ(missing, (std::vector<std::string>{"Japanese kana", "Chinese characters"}));
    EXPECT_EQ(log.Warnings("Fonts: no font draws Japanese kana (the ja texts"), 1);
    EXPECT_EQ(log.Warnings("Fonts: no font draws Chinese characters (the zh, ja texts"), 1);
    EXPECT_EQ(log.Warnings("Latin"), 0) << "the script the font has is not named";

    // An empty chain is allowed: the rasterizer is created, and each script of the game is then
    // reported as missing.
    auto none = engine::CreateTtfTextRasterizer({});
    EXPECT_EQ(engine::WarnAboutMissingScripts(*none).size(), engine::GameScripts().size()) << "no font: every script";
}

}  // namespace
