/*
 * Turns the stored string into styled runs, one in the element's own style or those the rich-text
 * parser returns, and joins them when just the characters are wanted.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

std::vector<TextRun> Text::Runs() const {
    if (!richText) {
        TextRun r;
        r.text = upperCase ? ToUpperInvariant(text) : text;
        r.color = color;
        r.fontSize = fontSize;
        return r.text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{r};
    }
    return ParseRichText(text, color, fontSize, upperCase);
}

std::string Text::GetParsedText() const {
    std::string out;
    for (const TextRun& r : Runs()) {
        out += r.text;
    }
    return out;
}

} // namespace engine::ui
