/*
 * Cuts text into lines by judging each pair of neighbouring characters. WrapText splits at '\n'
 * and hands each paragraph to Wrap, which walks it left to right, asks Between about the gap
 * before each character and remembers the latest place of each kind where the line may end. Once a
 * character would overflow, the line is cut at a remembered place and the rest is measured again
 * as the start of the next. Nothing is kept between calls; widths come from the caller's callback.
 */
#include "engine/core/LineBreaker.h"

namespace engine {

namespace {

// Closes what comes before it: no line starts with one of these.
constexpr std::u32string_view kNoBreakBefore =
    U"!?)]},.:;%\u00BB\u2026\u2025\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F\uFF09\uFF3D\uFF5D"
    U"\u300D\u300F\u3011\u3015\u3009\u300B\u3019\u3017\u301F\u30FC\u309D\u309E\u30FD\u30FE\u3005"
    U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E"
    U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u301C\uFF5E\u30FB";
// Opens what comes after it: no line ends with one of these.
constexpr std::u32string_view kNoBreakAfter =
    U"([{\u00AB\u00BF\u00A1\u300C\u300E\uFF08\uFF3B\uFF5B\u3010\u3014\u3008\u300A\u3018\u3016\u301D";

bool In(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

}  // namespace

bool LineBreaker::IsIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool LineBreaker::IsKatakana(char32_t c) {
    return (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

// The order of the tests matters. A closing mark is refused before the space rule, so no break
// falls between ' ' and '!'. Katakana pairs are tested before ideographs because their main block
// lies inside the first ideographic range and would otherwise give Normal.
LineBreaker::Break LineBreaker::Between(char32_t before, char32_t after) {
    if (IsSpace(after) || In(kNoBreakBefore, after)) return Break::None;
    if (IsSpace(before)) return Break::Normal;
    if (In(kNoBreakAfter, before)) return Break::None;
    if (IsKatakana(before) && IsKatakana(after)) return Break::Soft;
    if (IsIdeographic(before) || IsIdeographic(after)) return Break::Normal;
    return Break::None;
}

std::vector<std::u32string> LineBreaker::Wrap(std::u32string_view s, float maxWidth, const Advance& advance) {
    std::vector<std::u32string> lines;
    const auto emit = [&](size_t from, size_t to) {
        while (to > from && IsSpace(s[to - 1])) --to;
        lines.emplace_back(s.substr(from, to - from));
    };
    size_t start = 0;
    float width = 0.0f;
    // The last places after `start` where the line may end (index of the next line's first character).
    size_t normal = 0, soft = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (i > start) {
            const Break b = Between(s[i - 1], c);
            if (b == Break::Normal) normal = i;
            else if (b == Break::Soft) soft = i;
        }
        const float w = advance(c);
        // A space never forces a cut: it may hang over the edge, since emit trims it. With i >
        // start a line keeps at least one character.
        if (maxWidth > 0.0f && width + w > maxWidth && !IsSpace(c) && i > start) {
            // Recorded places are always past 0, so 0 can mean none. A normal break wins even over
            // a later soft one; with neither, the line runs on until a break turns up.
            const size_t at = normal > start ? normal : soft > start ? soft : 0;
            if (at > start) {
                emit(start, at);
                start = at;
                // What stays of the old line starts the new one.
                width = 0.0f;
                normal = soft = 0;
                // Breaks and width are rebuilt for the characters carried over. With width 5 and
                // one unit each, "ab cdef" overflows at 'e': "ab" is emitted, "cd" is measured
                // again as 2, and 'e' makes it 3.
                for (size_t k = start; k < i; ++k) {
                    if (k > start) {
                        const Break b = Between(s[k - 1], s[k]);
                        if (b == Break::Normal) normal = k;
                        else if (b == Break::Soft) soft = k;
                    }
                    width += advance(s[k]);
                }
                if (i > start) {
                    const Break b = Between(s[i - 1], c);
                    if (b == Break::Normal) normal = i;
                    else if (b == Break::Soft) soft = i;
                }
            }
        }
        width += w;
    }
    // Also gives an empty paragraph its one empty line.
    emit(start, s.size());
    return lines;
}

std::vector<std::u32string> LineBreaker::WrapText(std::u32string_view text, float maxWidth, const Advance& advance) {
    std::vector<std::u32string> lines;
    size_t from = 0;
    while (true) {
        const size_t newline = text.find(U'\n', from);
        std::u32string_view paragraph = text.substr(from, newline == std::u32string_view::npos ? text.npos : newline - from);
        if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.remove_suffix(1);
        for (auto& line : Wrap(paragraph, maxWidth, advance)) lines.push_back(std::move(line));
        // Tested after wrapping, so text ending in '\n' still yields a last, empty line.
        if (newline == std::u32string_view::npos) break;
        from = newline + 1;
    }
    return lines;
}

}  // namespace engine
