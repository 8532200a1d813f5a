/*
 * Turns text with inline angle-bracket tags into a flat list of styled runs, converting colours
 * and letter case on the way. The parser walks the string from left to right and collects
 * characters until a tag changes the style; the collected text is then emitted under the style it
 * was read in. Open colours and sizes sit on stacks and the four flags are counters, so nested
 * tags unwind in order. Upper-casing works on decoded UTF-8 code points through a sorted table,
 * without consulting the locale.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

namespace engine::ui {

namespace {

// Larger than any screen; keeps layout arithmetic finite.
constexpr float kMaxFontSize = 10000.0f;

// Works byte by byte and keeps the length. The cast is needed because std::tolower is undefined
// for negative values other than EOF, which a UTF-8 byte in a plain char may be.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

// Removes one pair of matching quotes; a lone or mismatched quote stays and makes the later number
// or colour lookup fail.
std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = s.substr(1, s.size() - 2);
    }
    return s;
}

// The whole string must be a number: "12x" fails, yet out may already hold 12, so callers must go
// by the result. std::from_chars rejects a leading plus, hence the strip, and accepts "inf" and
// "nan", which ApplyTag filters out.
bool ParseFloat(std::string_view s, float& out) {
    if (s.empty()) {
        return false;
    }
    if (s.front() == '+') {
        s.remove_prefix(1);
    }
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseInt(std::string_view s, int& out) {
    s = Unquote(s);
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && ptr == end;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The inline-sprite number of a "sprite=N" or "sprite index=N" tag, or -1.
int SpriteIndex(std::string_view tag) {
    std::string lower = Lower(tag);
    std::string_view rest(lower);
    if (!rest.starts_with("sprite")) {
        return -1;
    }
    rest.remove_prefix(6);
    if (!rest.empty() && rest.front() == '=') {
        rest.remove_prefix(1);
    } else {
        // Space is allowed around the word and the equals sign: "sprite index = 4" leaves " 4",
        // which ParseInt trims.
        rest = Trim(rest);
        if (!rest.starts_with("index")) {
            return -1;
        }
        rest.remove_prefix(5);
        rest = Trim(rest);
        if (rest.empty() || rest.front() != '=') {
            return -1;
        }
        rest.remove_prefix(1);
    }
    int n = -1;
    // A negative number counts as no sprite, so it cannot be mistaken for a text run.
    return ParseInt(rest, n) && n >= 0 ? n : -1;
}

// The tags open at the current point of the text. The last colour and size win, and an empty stack
// means the base value; bold lasts until as many closing tags as opening ones have been read.
struct Style {
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int strike = 0;
};

// Applies one tag to the style; false when it is not a tag we understand.
bool ApplyTag(std::string_view tag, Style& st, float baseSize) {
    const std::string lower = Lower(Trim(tag));
    auto closing = [&](std::string_view name, auto&& onClose) {
        if (lower == std::string("/") + std::string(name)) {
            onClose();
            return true;
        }
        return false;
    };
    if (lower.starts_with("color=")) {
        Color c;
        // The value is cut from the tag as written, at its own equals sign, since lower was
        // trimmed and its offsets could differ. ParseHtmlColor handles case itself.
        if (!ParseHtmlColor(Unquote(std::string_view(tag).substr(tag.find('=') + 1)), c)) {
            return false;
        }
        st.colors.push_back(c);
        return true;
    }
    if (lower.starts_with("size=")) {
        std::string v(Unquote(std::string_view(lower).substr(5)));
        // Only a signed size builds on the enclosing one; percent and em are taken from the base
        // size. With base 20, 150% gives 30, +5 inside it gives 35, and 50% inside that gives 10.
        const float current = st.sizes.empty() ? baseSize : st.sizes.back();
        float n = 0.0f;
        float size = 0.0f;
        // Suffixes are tested before the sign, so +50% means half the base size and +8px means 8,
        // not a step.
        if (v.ends_with('%') && ParseFloat(std::string_view(v).substr(0, v.size() - 1), n)) {
            size = baseSize * n / 100.0f;
        } else if (v.ends_with("em") && ParseFloat(std::string_view(v).substr(0, v.size() - 2), n)) {
            size = baseSize * n;
        } else if (v.ends_with("px") && ParseFloat(std::string_view(v).substr(0, v.size() - 2), n)) {
            size = n;
        } else if ((v.starts_with('+') || v.starts_with('-')) && ParseFloat(v, n)) {
            size = current + n;
        } else if (ParseFloat(v, n)) {
            size = n;
        } else {
            return false;
        }
        // A size the text cannot be drawn at (nan, inf, 1e30) leaves the tag as text.
        if (!std::isfinite(n) || !std::isfinite(size) || std::fabs(size) > kMaxFontSize) {
            return false;
        }
        st.sizes.push_back(size);
        return true;
    }
    // Closing with nothing open still counts as understood: the stray tag disappears from the text
    // and the style stays as it is.
    if (closing("color", [&] { if (!st.colors.empty()) st.colors.pop_back(); }) ||
        closing("size", [&] { if (!st.sizes.empty()) st.sizes.pop_back(); })) {
        return true;
    }
    const std::pair<const char*, int Style::*> flags[] = {
        {"b", &Style::bold}, {"i", &Style::italic}, {"u", &Style::underline}, {"s", &Style::strike}};
    for (const auto& [name, member] : flags) {
        if (lower == name) {
            ++(st.*member);
            return true;
        }
        if (lower == std::string("/") + name) {
            // Stops at zero; a count of -1 after a stray closing tag would swallow the next
            // opening one.
            st.*member = std::max(0, st.*member - 1);
            return true;
        }
    }
    return false;
}

} // namespace

// st is the style at the current position and pending the text not yet emitted. Empty text gives
// no runs; "a<b>b</b>" gives a plain "a" and a bold "b".
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor, float baseSize, bool upperCase) {
    std::vector<TextRun> runs;
    Style st;
    std::string pending;
    auto styled = [&] {
        TextRun r;
        r.color = st.colors.empty() ? baseColor : st.colors.back();
        r.fontSize = st.sizes.empty() ? baseSize : st.sizes.back();
        r.bold = st.bold > 0;
        r.italic = st.italic > 0;
        r.underline = st.underline > 0;
        r.strikethrough = st.strike > 0;
        return r;
    };
    // Emits pending under the style st holds at the time of the call, so it has to run before a
    // new style takes effect.
    auto flush = [&] {
        if (pending.empty()) {
            return;
        }
        TextRun r = styled();
        // Case is changed here and not on the input, so tags are parsed as written. Tags start at
        // an ASCII bracket, so no valid UTF-8 character is split between runs.
        r.text = upperCase ? ToUpperInvariant(pending) : pending;
        pending.clear();
        // Tags that change nothing leave one run.
        if (!runs.empty() && runs.back().spriteIndex < 0) {
            // Giving the probe the previous run's text makes the comparison one of style alone. In
            // "a<b></b>c" the c has the same style as the a, so the result is one run, "ac".
            TextRun probe = r;
            probe.text = runs.back().text;
            if (probe == runs.back()) {
                runs.back().text += r.text;
                return;
            }
        }
        runs.push_back(std::move(r));
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            const size_t nextOpen = text.find('<', i + 1);
            // A bracket opens a tag only if it closes before another one opens. In "1 <<b>x" the
            // first bracket is text and the second starts the tag.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close)) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                // "a < b > c" is a comparison, not a tag: a tag begins and ends with its name.
                const bool spaced = tag.empty() || std::isspace(static_cast<unsigned char>(tag.front())) ||
                                    std::isspace(static_cast<unsigned char>(tag.back()));
                if (spaced) {
                    pending += text[i];
                    ++i;
                    continue;
                }
                const int sprite = SpriteIndex(tag);
                // Text read so far goes out first so that the sprite lands after it.
                if (sprite >= 0) {
                    flush();
                    TextRun r = styled();
                    r.spriteIndex = sprite;
                    runs.push_back(std::move(r));
                    i = close + 1;
                    continue;
                }
                // ApplyTag changes st, but pending was read under the old style. The copy lets the
                // old style be swapped in for the flush and the new one put back afterwards. A
                // refused tag leaves st unchanged, so nothing has to be undone.
                Style before = st;
                if (ApplyTag(tag, st, baseSize)) {
                    std::swap(before, st);
                    flush();
                    std::swap(before, st);
                    i = close + 1;
                    continue;
                }
            }
        }
        // For a refused tag only the bracket is taken as text; its contents follow as plain
        // characters.
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

// Runs the full parser and keeps only the text, so "a < b > c" comes back unchanged. Sprite runs
// add nothing because their text is empty.
std::string StripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& r : ParseRichText(text, Colors::white, 0.0f)) {
        out += r.text;
    }
    return out;
}

bool ParseHtmlColor(std::string_view text, Color& out) {
    text = Trim(text);
    if (text.starts_with('#')) {
        const std::string_view hex = text.substr(1);
        const size_t n = hex.size();
        if (n != 3 && n != 4 && n != 6 && n != 8) {
            return false;
        }
        const bool shortForm = n <= 4;
        const size_t channels = shortForm ? n : n / 2;
        // Alpha starts at 1 and keeps that value when only three channels are given.
        float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (size_t ch = 0; ch < channels; ++ch) {
            int v = 0;
            if (shortForm) {
                const int d = HexDigit(hex[ch]);
                if (d < 0) {
                    return false;
                }
                // Times 17 repeats the digit: 8 becomes 136, the same as 88 in hex, and f becomes
                // 255.
                v = d * 17;
            } else {
                const int hi = HexDigit(hex[ch * 2]);
                const int lo = HexDigit(hex[ch * 2 + 1]);
                if (hi < 0 || lo < 0) {
                    return false;
                }
                v = hi * 16 + lo;
            }
            rgba[ch] = static_cast<float>(v) / 255.0f;
        }
        // Written only once every digit has been accepted, so a bad digit leaves out as it was.
        out = Color{rgba[0], rgba[1], rgba[2], rgba[3]};
        return true;
    }
    static const std::pair<const char*, Color> named[] = {
        {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
        {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
        {"green", {0.0f, 1.0f, 0.0f, 1.0f}},
        {"orange", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"purple", {160.0f / 255.0f, 32.0f / 255.0f, 240.0f / 255.0f, 1.0f}},
        {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
    };
    const std::string lower = Lower(text);
    for (const auto& [name, c] : named) {
        if (lower == name) {
            out = c;
            return true;
        }
    }
    return false;
}

namespace {

// Simple (one-to-one) upper-case mappings of the Latin, Greek and Cyrillic blocks, from the
// Unicode case tables, as runs: code points first..last, every `stride`-th, move by `delta`.
// Letters whose upper case is several letters (\u00df, \u0149) keep their form.
struct UpperRun {
    uint32_t first;
    uint32_t last;
    int stride;
    // Signed, since an upper-case letter can have the higher code: 0x00FF plus 121 is 0x0178.
    int delta;
};
// Must stay sorted by first and free of overlaps, because the binary search in UpperCodePoint
// tests a single run.
constexpr UpperRun kUpperRuns[] = {
    {0x0061, 0x007A, 1, -32},
    {0x00B5, 0x00B5, 1, 743},
    {0x00E0, 0x00F6, 1, -32},
    {0x00F8, 0x00FE, 1, -32},
    {0x00FF, 0x00FF, 1, 121},
    {0x0101, 0x012F, 2, -1},
    {0x0131, 0x0131, 1, -232},
    {0x0133, 0x0137, 2, -1},
    {0x013A, 0x0148, 2, -1},
    {0x014B, 0x0177, 2, -1},
    {0x017A, 0x017E, 2, -1},
    {0x017F, 0x017F, 1, -300},
    {0x0180, 0x0180, 1, 195},
    {0x0183, 0x0185, 2, -1},
    {0x0188, 0x0188, 1, -1},
    {0x018C, 0x018C, 1, -1},
    {0x0192, 0x0192, 1, -1},
    {0x0195, 0x0195, 1, 97},
    {0x0199, 0x0199, 1, -1},
    {0x019A, 0x019A, 1, 163},
    {0x019E, 0x019E, 1, 130},
    {0x01A1, 0x01A5, 2, -1},
    {0x01A8, 0x01A8, 1, -1},
    {0x01AD, 0x01AD, 1, -1},
    {0x01B0, 0x01B0, 1, -1},
    {0x01B4, 0x01B6, 2, -1},
    {0x01B9, 0x01B9, 1, -1},
    {0x01BD, 0x01BD, 1, -1},
    {0x01BF, 0x01BF, 1, 56},
    {0x01C5, 0x01C5, 1, -1},
    {0x01C6, 0x01C6, 1, -2},
    {0x01C8, 0x01C8, 1, -1},
    {0x01C9, 0x01C9, 1, -2},
    {0x01CB, 0x01CB, 1, -1},
    {0x01CC, 0x01CC, 1, -2},
    {0x01CE, 0x01DC, 2, -1},
    {0x01DD, 0x01DD, 1, -79},
    {0x01DF, 0x01EF, 2, -1},
    {0x01F2, 0x01F2, 1, -1},
    {0x01F3, 0x01F3, 1, -2},
    {0x01F5, 0x01F5, 1, -1},
    {0x01F9, 0x021F, 2, -1},
    {0x0223, 0x0233, 2, -1},
    {0x023C, 0x023C, 1, -1},
    {0x023F, 0x0240, 1, 10815},
    {0x0242, 0x0242, 1, -1},
    {0x0247, 0x024F, 2, -1},
    {0x0250, 0x0250, 1, 10783},
    {0x0251, 0x0251, 1, 10780},
    {0x0252, 0x0252, 1, 10782},
    {0x0253, 0x0253, 1, -210},
    {0x0254, 0x0254, 1, -206},
    {0x0256, 0x0257, 1, -205},
    {0x0259, 0x0259, 1, -202},
    {0x025B, 0x025B, 1, -203},
    {0x025C, 0x025C, 1, 42319},
    {0x0260, 0x0260, 1, -205},
    {0x0261, 0x0261, 1, 42315},
    {0x0263, 0x0263, 1, -207},
    {0x0265, 0x0265, 1, 42280},
    {0x0266, 0x0266, 1, 42308},
    {0x0268, 0x0268, 1, -209},
    {0x0269, 0x0269, 1, -211},
    {0x026A, 0x026A, 1, 42308},
    {0x026B, 0x026B, 1, 10743},
    {0x026C, 0x026C, 1, 42305},
    {0x026F, 0x026F, 1, -211},
    {0x0271, 0x0271, 1, 10749},
    {0x0272, 0x0272, 1, -213},
    {0x0275, 0x0275, 1, -214},
    {0x027D, 0x027D, 1, 10727},
    {0x0280, 0x0280, 1, -218},
    {0x0282, 0x0282, 1, 42307},
    {0x0283, 0x0283, 1, -218},
    {0x0287, 0x0287, 1, 42282},
    {0x0288, 0x0288, 1, -218},
    {0x0289, 0x0289, 1, -69},
    {0x028A, 0x028B, 1, -217},
    {0x028C, 0x028C, 1, -71},
    {0x0292, 0x0292, 1, -219},
    {0x029D, 0x029D, 1, 42261},
    {0x029E, 0x029E, 1, 42258},
    {0x0345, 0x0345, 1, 84},
    {0x0371, 0x0373, 2, -1},
    {0x0377, 0x0377, 1, -1},
    {0x037B, 0x037D, 1, 130},
    {0x03AC, 0x03AC, 1, -38},
    {0x03AD, 0x03AF, 1, -37},
    {0x03B1, 0x03C1, 1, -32},
    {0x03C2, 0x03C2, 1, -31},
    {0x03C3, 0x03CB, 1, -32},
    {0x03CC, 0x03CC, 1, -64},
    {0x03CD, 0x03CE, 1, -63},
    {0x03D0, 0x03D0, 1, -62},
    {0x03D1, 0x03D1, 1, -57},
    {0x03D5, 0x03D5, 1, -47},
    {0x03D6, 0x03D6, 1, -54},
    {0x03D7, 0x03D7, 1, -8},
    {0x03D9, 0x03EF, 2, -1},
    {0x03F0, 0x03F0, 1, -86},
    {0x03F1, 0x03F1, 1, -80},
    {0x03F2, 0x03F2, 1, 7},
    {0x03F3, 0x03F3, 1, -116},
    {0x03F5, 0x03F5, 1, -96},
    {0x03F8, 0x03F8, 1, -1},
    {0x03FB, 0x03FB, 1, -1},
    {0x0430, 0x044F, 1, -32},
    {0x0450, 0x045F, 1, -80},
    {0x0461, 0x0481, 2, -1},
    {0x048B, 0x04BF, 2, -1},
    {0x04C2, 0x04CE, 2, -1},
    {0x04CF, 0x04CF, 1, -15},
    {0x04D1, 0x052F, 2, -1},
    {0x1C80, 0x1C80, 1, -6254},
    {0x1C81, 0x1C81, 1, -6253},
    {0x1C82, 0x1C82, 1, -6244},
    {0x1C83, 0x1C84, 1, -6242},
    {0x1C85, 0x1C85, 1, -6243},
    {0x1C86, 0x1C86, 1, -6236},
    {0x1C87, 0x1C87, 1, -6181},
    {0x1C88, 0x1C88, 1, 35266},
    {0x1D79, 0x1D79, 1, 35332},
    {0x1D7D, 0x1D7D, 1, 3814},
    {0x1D8E, 0x1D8E, 1, 35384},
    {0x1E01, 0x1E95, 2, -1},
    {0x1E9B, 0x1E9B, 1, -59},
    {0x1EA1, 0x1EFF, 2, -1},
    {0x1F00, 0x1F07, 1, 8},
    {0x1F10, 0x1F15, 1, 8},
    {0x1F20, 0x1F27, 1, 8},
    {0x1F30, 0x1F37, 1, 8},
    {0x1F40, 0x1F45, 1, 8},
    {0x1F51, 0x1F57, 2, 8},
    {0x1F60, 0x1F67, 1, 8},
    {0x1F70, 0x1F71, 1, 74},
    {0x1F72, 0x1F75, 1, 86},
    {0x1F76, 0x1F77, 1, 100},
    {0x1F78, 0x1F79, 1, 128},
    {0x1F7A, 0x1F7B, 1, 112},
    {0x1F7C, 0x1F7D, 1, 126},
    {0x1F80, 0x1F87, 1, 8},
    {0x1F90, 0x1F97, 1, 8},
    {0x1FA0, 0x1FA7, 1, 8},
    {0x1FB0, 0x1FB1, 1, 8},
    {0x1FB3, 0x1FB3, 1, 9},
    {0x1FBE, 0x1FBE, 1, -7205},
    {0x1FC3, 0x1FC3, 1, 9},
    {0x1FD0, 0x1FD1, 1, 8},
    {0x1FE0, 0x1FE1, 1, 8},
    {0x1FE5, 0x1FE5, 1, 7},
    {0x1FF3, 0x1FF3, 1, 9},
    {0x2C61, 0x2C61, 1, -1},
    {0x2C65, 0x2C65, 1, -10795},
    {0x2C66, 0x2C66, 1, -10792},
    {0x2C68, 0x2C6C, 2, -1},
    {0x2C73, 0x2C73, 1, -1},
    {0x2C76, 0x2C76, 1, -1},
    {0xA641, 0xA66D, 2, -1},
    {0xA681, 0xA69B, 2, -1},
    {0xA723, 0xA72F, 2, -1},
    {0xA733, 0xA76F, 2, -1},
    {0xA77A, 0xA77C, 2, -1},
    {0xA77F, 0xA787, 2, -1},
    {0xA78C, 0xA78C, 1, -1},
    {0xA791, 0xA793, 2, -1},
    {0xA794, 0xA794, 1, 48},
    {0xA797, 0xA7A9, 2, -1},
    {0xA7B5, 0xA7C3, 2, -1},
    {0xA7C8, 0xA7CA, 2, -1},
    {0xA7D1, 0xA7D1, 1, -1},
    {0xA7D7, 0xA7D9, 2, -1},
    {0xA7F6, 0xA7F6, 1, -1},
    {0xAB53, 0xAB53, 1, -928},
    {0xFF41, 0xFF5A, 1, -32},
};

// Finds the first run starting after c and tests the one before it. For 0x0103 that is the run
// from 0x0101 with stride 2: the distance is 2, so it moves by -1 to 0x0102. For 0x0102 the
// distance is 1, so it stays.
uint32_t UpperCodePoint(uint32_t c) {
    const auto* it = std::upper_bound(std::begin(kUpperRuns), std::end(kUpperRuns), c,
                                      [](uint32_t v, const UpperRun& r) { return v < r.first; });
    if (it == std::begin(kUpperRuns)) {
        return c;
    }
    const UpperRun& r = *(it - 1);
    // Catches gaps as well: 0x00F7 follows the run ending at 0x00F6 and is returned unchanged.
    if (c > r.last || (c - r.first) % static_cast<uint32_t>(r.stride) != 0) {
        return c;
    }
    return static_cast<uint32_t>(static_cast<int64_t>(c) + r.delta);
}

// The first byte carries the length mark and the top bits, each following byte six more bits. For
// 0x00C9 this gives 0xC3 and 0x89.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

// Decodes one character at a time, maps it and encodes it again. The length can change: 0x0131
// takes two bytes and becomes the one-byte I, while 0x0250 grows from two bytes to three.
std::string ToUpperInvariant(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // A length of 0 marks a byte that cannot start a character, such as a continuation byte.
        size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        bool valid = len > 0 && i + len <= s.size();
        // Keeps the payload bits of the first byte; the loop adds six per continuation byte. 0xC3
        // 0xA9 gives 3, then 3 * 64 + 41 = 233, which is 0x00E9.
        uint32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; valid && k < len; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            valid = (cont & 0xC0) == 0x80;
            c = (c << 6) | (cont & 0x3F);
        }
        if (!valid) {
            // Not UTF-8: keep the byte as it is.
            out += s[i];
            // Moves on by one byte and not by len, so a valid character right after a broken
            // sequence is still recognised.
            ++i;
            continue;
        }
        AppendUtf8(out, UpperCodePoint(c));
        i += len;
    }
    return out;
}

} // namespace engine::ui
