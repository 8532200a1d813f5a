#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiTypes.h"

namespace engine::ui {

// One stretch of rich text in one style, or one inline sprite (spriteIndex >= 0, empty text).
struct TextRun {
    std::string text;
    int spriteIndex = -1;
    Color color = Colors::white;
    float fontSize = 0.0f;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;

    bool operator==(const TextRun&) const = default;
};

// Splits rich text into runs. Understood tags: <color=#RRGGBB[AA]|#RGB[A]|name> </color>,
// <size=N|N%|+N|-N|Nem> </size>, <sprite=N>, <sprite index=N>, <b> <i> <u> <s> and their closing
// tags. Anything else between angle brackets is shown as it stands, as is a tag that begins or
// ends with a space ("a < b > c") or whose size is not a drawable one (nan, inf, past 10000).
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor, float baseSize,
                                   bool upperCase = false);

// The text a reader sees: tags removed, inline sprites left out.
std::string StripRichText(std::string_view text);

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or one of black, blue, green, orange, purple, red,
// white, yellow. False (colour untouched) otherwise.
bool ParseHtmlColor(std::string_view text, Color& out);

// Upper case independent of the device's language: the simple (letter for letter) mapping of
// the Latin, Greek and Cyrillic blocks; other scripts pass through.
std::string ToUpperInvariant(std::string_view utf8);

} // namespace engine::ui
