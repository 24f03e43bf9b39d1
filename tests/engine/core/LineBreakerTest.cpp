/*
 * Runs LineBreaker::WrapText over a table of texts, each with a width and the exact lines it must
 * give. Texts are written as UTF-8, so U32 decodes both the input and the expected lines to code
 * points, while OneUnit measures each code point as 1. Whole vectors are compared, so an extra or
 * missing line fails just as a wrong break does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LineBreaker.h"

using engine::LineBreaker;

namespace {

// Every character one unit wide, so a case's width counts characters.
float OneUnit(char32_t) { return 1.0f; }

// Expects well-formed UTF-8: the continuation bytes are read on the word of the lead byte, without
// a check.
std::u32string U32(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length. For U+00C9, bytes C3 89, C3 >> 5 is 6, so two bytes: C3
        // & 0x1F leaves 3, and (3 << 6) | 9 is 0xC9.
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

struct WrapCase {
    const char* what;
    const char* text;
    float width;
    std::vector<const char*> lines;
};

TEST(LineBreakerTest, WrapsAtWordsAndBetweenCjkCharactersButNeverInsideAWord) {
    // A width is a wish, not a hard limit: "Super !" counts 7 against 6 and stays whole. Where a
    // mark may not start a line, the character before it moves down too, so a line can also end
    // short of its width.
    const WrapCase cases[] = {
        {"words fill a line", "TAILLE DE L'INTERFACE", 12, {"TAILLE DE", "L'INTERFACE"}},
        {"a word wider than the line stands alone, whole", "MOUVEMENTS R\u00C9DUITS", 8, {"MOUVEMENTS", "R\u00C9DUITS"}},
        {"the spaces at a break are dropped", "AB   CD", 3, {"AB", "CD"}},
        {"no width: one line", "ONE TWO THREE", 0, {"ONE TWO THREE"}},
        {"a new line starts a paragraph", "FINAL\nSTAGE", 20, {"FINAL", "STAGE"}},
        {"an empty text is one empty line", "", 5, {""}},
        {"a French space before ! keeps it on its line", "Super !", 6, {"Super !"}},
        {"an opening bracket stays with what it opens", "AB (CD)", 4, {"AB", "(CD)"}},
        {"between Japanese characters", "\u3042\u3044\u3046\u3048\u304A", 3, {"\u3042\u3044\u3046", "\u3048\u304A"}},
        {"never before closing punctuation", "\u3042\u3044\u3046\uFF01", 3, {"\u3042\u3044", "\u3046\uFF01"}},
        {"never before a small kana or the long-vowel mark", "\u3042\u304D\u3083\u30FC", 2, {"\u3042", "\u304D\u3083\u30FC"}},
        {"a katakana run is kept whole where a line holds it",
         "\u30B9\u30DA\u30FC\u30B9\u30AD\u30FC\u3092\u62BC\u3059", 7,
         {"\u30B9\u30DA\u30FC\u30B9\u30AD\u30FC\u3092", "\u62BC\u3059"}},
        {"a katakana run moves to the next line rather than split",
         "\u3053\u306E\u30B9\u30DA\u30FC\u30B9\u30AD\u30FC", 6,
         {"\u3053\u306E", "\u30B9\u30DA\u30FC\u30B9\u30AD\u30FC"}},
        {"a katakana run longer than a line breaks inside it", "\u30AB\u30BF\u30AB\u30CA\u30AB\u30BF", 4,
         {"\u30AB\u30BF\u30AB\u30CA", "\u30AB\u30BF"}},
        {"no lone closing mark after a Japanese sentence", "\u3042\u3044\u3046\u3048\uFF01", 4,
         {"\u3042\u3044\u3046", "\u3048\uFF01"}},
    };
    for (const WrapCase& c : cases) {
        const auto lines = LineBreaker::WrapText(U32(c.text), c.width, OneUnit);
        std::vector<std::u32string> expected;
        for (const char* line : c.lines) expected.push_back(U32(line));
        EXPECT_EQ(lines, expected) << c.what;
    }
}

}  // namespace
