#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <utility>

namespace engine::ui {

namespace {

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

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = s.substr(1, s.size() - 2);
    }
    return s;
}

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
    return ParseInt(rest, n) && n >= 0 ? n : -1;
}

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
        if (!ParseHtmlColor(Unquote(std::string_view(tag).substr(tag.find('=') + 1)), c)) {
            return false;
        }
        st.colors.push_back(c);
        return true;
    }
    if (lower.starts_with("size=")) {
        std::string v(Unquote(std::string_view(lower).substr(5)));
        const float current = st.sizes.empty() ? baseSize : st.sizes.back();
        float n = 0.0f;
        float size = 0.0f;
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
        st.sizes.push_back(size);
        return true;
    }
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
            st.*member = std::max(0, st.*member - 1);
            return true;
        }
    }
    return false;
}

} // namespace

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
    auto flush = [&] {
        if (pending.empty()) {
            return;
        }
        TextRun r = styled();
        r.text = upperCase ? ToUpperInvariant(pending) : pending;
        pending.clear();
        // Tags that change nothing leave one run.
        if (!runs.empty() && runs.back().spriteIndex < 0) {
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
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close)) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                const int sprite = SpriteIndex(tag);
                if (sprite >= 0) {
                    flush();
                    TextRun r = styled();
                    r.spriteIndex = sprite;
                    runs.push_back(std::move(r));
                    i = close + 1;
                    continue;
                }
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
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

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
        float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (size_t ch = 0; ch < channels; ++ch) {
            int v = 0;
            if (shortForm) {
                const int d = HexDigit(hex[ch]);
                if (d < 0) {
                    return false;
                }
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

uint32_t UpperCodePoint(uint32_t c) {
    if (c >= 'a' && c <= 'z') {
        return c - 32;
    }
    if (c < 0x80) {
        return c;
    }
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return c - 0x20;
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c == 0x131) {
        return 'I';
    }
    // Latin Extended-A: pairs of upper and lower case, in two parities.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
        return (c & 1) ? c - 1 : c;
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return (c & 1) ? c : c - 1;
    }
    // Greek.
    if (c == 0x3AC) {
        return 0x386;
    }
    if (c >= 0x3AD && c <= 0x3AF) {
        return c - 0x25;
    }
    if (c == 0x3C2) {
        return 0x3A3;
    }
    if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3CB)) {
        return c - 0x20;
    }
    if (c == 0x3CC) {
        return 0x38C;
    }
    if (c == 0x3CD || c == 0x3CE) {
        return c - 0x3F;
    }
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F) {
        return c - 0x20;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) {
        return (c & 1) ? c - 1 : c;
    }
    if (c >= 0x4C1 && c <= 0x4CE) {
        return (c & 1) ? c : c - 1;
    }
    // Latin Extended Additional (Vietnamese and others).
    if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF)) {
        return (c & 1) ? c - 1 : c;
    }
    return c;
}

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

std::string ToUpperInvariant(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        bool valid = len > 0 && i + len <= s.size();
        uint32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; valid && k < len; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            valid = (cont & 0xC0) == 0x80;
            c = (c << 6) | (cont & 0x3F);
        }
        if (!valid) {
            // Not UTF-8: keep the byte as it is.
            out += s[i];
            ++i;
            continue;
        }
        AppendUtf8(out, UpperCodePoint(c));
        i += len;
    }
    return out;
}

} // namespace engine::ui
