/*
 * Renders short texts and checks the resulting bitmaps by size, line count, colour and amount of
 * ink rather than against stored pictures, so the results hold across installed fonts. The
 * fixture's tests draw through one shared system-font rasterizer and are skipped where it has no
 * fonts. The fallback and UTF-8 tests need no installed font and run everywhere.
 */
#include <gtest/gtest.h>

#include "support/SystemFonts.h"
#include "engine/render/TextRasterizer.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Counts pixels whose alpha is above 128, so the faint part of a glyph's soft edge adds nothing.
int InkedPixels(const TextBitmap& b) {
    int n = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) n += b.AlphaAt(x, y) > 128 ? 1 : 0;
    return n;
}

class TextRasterizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp keeps the test body from running, so the bodies can use the fonts
        // without asking again.
        if (!zintaro::test::SystemFonts().available()) GTEST_SKIP() << "no system fonts installed";
    }
    TextRasterizer& r() { return zintaro::test::SystemFonts(); }
};

struct Sample {
    const char* name;
    const char* text;
};

TEST_F(TextRasterizerTest, DrawsLatinAccentedChineseAndJapaneseText) {
    const Sample samples[] = {
        {"latin", "Zintaro"},  {"accented", "éàçñöÅ"}, {"chinese", "中文"},
        {"japanese", "日本語ひらがなカタカナ"}, {"mixed", "Zintaro é 中文 日本語"},
    };
    TextStyle style;
    style.pixelSize = 32;
    for (const auto& s : samples) {
        const TextBitmap b = r().Render(s.text, style);
        ASSERT_FALSE(b.empty()) << s.name;
        // The cast comes first so that the whole product is computed in size_t: four bytes for
        // each pixel, with no row padding.
        EXPECT_EQ(b.rgba.size(), static_cast<size_t>(b.width) * b.height * 4) << s.name;
        EXPECT_GT(InkedPixels(b), 20) << s.name;
        EXPECT_GE(b.height, 32) << s.name;
    }
}

TEST_F(TextRasterizerTest, EachCharacterComesFromTheFirstFontThatHasIt) {
    ASSERT_GE(r().fontPaths().size(), 2u) << "the fallback chain needs both families";
    // FontFor gives an index into the chain: 0 is the first font, 1 the fallback that supplies the
    // CJK characters.
    EXPECT_EQ(r().FontFor(U'Z'), 0);
    EXPECT_EQ(r().FontFor(U'é'), 0);
    EXPECT_EQ(r().FontFor(U'中'), 1);
    EXPECT_EQ(r().FontFor(U'語'), 1);
    EXPECT_EQ(r().FontFor(U'か'), 1);
    // A Chinese character drawn alone or among Latin letters inks the same amount.
    TextStyle style;
    const int alone = InkedPixels(r().Render("中", style));
    const int withLatin = InkedPixels(r().Render("A中", style));
    const int latin = InkedPixels(r().Render("A", style));
    EXPECT_GT(alone, 10);
    // A tenth of the summed ink is allowed as difference: with 100 and 60 pixels, the pair may ink
    // 144 to 176.
    EXPECT_NEAR(withLatin, alone + latin, (alone + latin) / 10);
}

TEST_F(TextRasterizerTest, SizeColourAndWrappingShapeTheBitmap) {
    TextStyle small, big;
    small.pixelSize = 16;
    big.pixelSize = 48;
    const TextBitmap a = r().Render("Hello", small), b = r().Render("Hello", big);
    EXPECT_GT(b.width, a.width * 2);
    EXPECT_GT(b.height, a.height * 2);
    const Vector2 measured = r().Measure("Hello", big);
    // Measure has to agree with Render exactly, since layout relies on the size before anything is
    // drawn.
    EXPECT_EQ(measured, Vector2(b.width, b.height));

    TextStyle red;
    red.color = Color(1, 0, 0, 1);
    const TextBitmap c = r().Render("I", red);
    EXPECT_EQ(c.rgba[0], 255);
    EXPECT_EQ(c.rgba[1], 0) << "the colour fills every pixel, the alpha carries the glyphs";

    TextStyle wrapped;
    wrapped.maxWidth = 120;
    const TextBitmap w = r().Render("one two three four five", wrapped);
    EXPECT_GT(w.lines, 1);
    EXPECT_LE(w.width, 120);
    const TextBitmap cjk = r().Render("日本語の文章は空白なしで折り返す", wrapped);
    EXPECT_GT(cjk.lines, 1) << "CJK text breaks between characters";
    EXPECT_LE(cjk.width, 120);
    EXPECT_EQ(r().Render("a\nb\nc", TextStyle{}).lines, 3);

    // A word wider than the line is drawn whole on a line of its own, wider
    // than asked, so a text that shrinks to fit shrinks until it fits.
    TextStyle narrow;
    narrow.pixelSize = 32;
    const int word = static_cast<int>(r().Measure("MOUVEMENTS", narrow).x);
    // Two thirds of the word's own width can't hold it: a word of 180 pixels gets a limit of 120.
    narrow.maxWidth = word * 2 / 3;
    const TextBitmap whole = r().Render("MOUVEMENTS R\u00C9DUITS", narrow);
    EXPECT_EQ(whole.lines, 2);
    EXPECT_EQ(whole.width, word);
}

TEST_F(TextRasterizerTest, EmptyAndBrokenTextDoNotFail) {
    EXPECT_TRUE(r().Render("", TextStyle{}).empty());
    // The bytes 0xff and 0xfe occur in no valid UTF-8, yet the readable "ok" must still be drawn.
    const TextBitmap broken = r().Render("ok\xff\xfe", TextStyle{});
    EXPECT_FALSE(broken.empty());
}

TEST(TextRasterizerFallbackTest, NoFontAtAllIsAClearErrorAndNothingDrawn) {
    zintaro::test::LogCapture log;
    const auto r = engine::CreateTtfTextRasterizer({"/nonexistent/font.ttf"});
    EXPECT_FALSE(r->available());
    EXPECT_EQ(log.Errors("no font found"), 1);
    EXPECT_EQ(log.Errors("/nonexistent/font.ttf"), 1);
    EXPECT_TRUE(r->Render("Zintaro", TextStyle{}).empty());
    EXPECT_EQ(r->Measure("Zintaro", TextStyle{}), Vector2(0, 0));
}

TEST(Utf8Test, DecodesAndReplacesInvalidBytes) {
    EXPECT_EQ(DecodeUtf8("aé中😀"), std::u32string(U"aé中😀"));
    EXPECT_EQ(DecodeUtf8("a\xffz"), std::u32string(U"a\uFFFDz"));
    // These are the first two bytes of a three-byte sequence, and each becomes its own replacement
    // character; the overlong pair below becomes just one.
    EXPECT_EQ(DecodeUtf8("\xe4\xb8"), std::u32string(U"\uFFFD\uFFFD"));  // cut short
    EXPECT_EQ(DecodeUtf8("\xc0\xaf"), std::u32string(U"\uFFFD"));        // overlong '/'
    // The four characters take one, two, three and four bytes, so each encoded length makes the
    // round trip.
    for (char32_t c : {U'A', U'é', U'中', U'😀'}) EXPECT_EQ(DecodeUtf8(EncodeUtf8(c)), std::u32string(1, c));
}

}  // namespace
