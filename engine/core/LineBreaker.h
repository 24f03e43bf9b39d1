#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where a paragraph of text may be broken into lines, the one set of rules
// every text of the game is laid out by (the window's fonts and the
// estimate headless runs measure with alike):
// - after spaces, but not before punctuation that closes what precedes it
//   ("Super !" keeps its "!");
// - between Chinese and Japanese characters, but never before closing
//   punctuation, small kana or the long-vowel mark, nor after an opening
//   bracket;
// - inside a run of katakana only when the run is longer than a whole line.
// A word wider than the line is never broken: it stands on a line of its own
// and is wider than the line, so a text that shrinks to fit shrinks for it.
class LineBreaker {
public:
    // Width of one character, in the caller's units.
    using Advance = std::function<float(char32_t)>;

    // The lines of `paragraph` (no '\n' in it) for lines `maxWidth` wide (0: one
    // line), without the spaces at the breaks. At least one line, empty for an
    // empty paragraph.
    static std::vector<std::u32string> Wrap(std::u32string_view paragraph, float maxWidth, const Advance& advance);

    // Both: the lines of every paragraph of `text` ('\n' starts a new one).
    static std::vector<std::u32string> WrapText(std::u32string_view text, float maxWidth, const Advance& advance);

    enum class Break { None, Soft, Normal };
    // Whether a line may end between `before` and `after`; Soft for a break
    // taken only when nothing else on the line allows one.
    static Break Between(char32_t before, char32_t after);

    static bool IsIdeographic(char32_t c);  // Chinese, Japanese, Korean and their full-width forms
    static bool IsKatakana(char32_t c);
};

}  // namespace engine
