/*
 * Fills placeholders in one left-to-right pass over the text, with Lookup resolving what stands
 * between the braces. Inserted values are not scanned again, so braces inside an argument come out
 * unchanged.
 */
#include "engine/localization/TextFormat.h"

namespace engine {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsDigit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The argument text of a placeholder's inside, or null when it has none.
const std::string* Lookup(std::string_view inside, const FormatArgs& args) {
    if (inside.empty()) {
        return nullptr;
    }
    bool digits = true;
    for (char c : inside) {
        if (!IsNameChar(c)) {
            return nullptr;
        }
        digits = digits && IsDigit(c);
    }
    if (digits) {
        // More digits than any argument list can have: leave it.
        if (inside.size() > 6) {
            return nullptr;
        }
        // Six digits reach at most 999999, so the sum cannot overflow. Leading zeros are accepted,
        // which makes {007} index 7.
        size_t index = 0;
        for (char c : inside) {
            index = index * 10 + static_cast<size_t>(c - '0');
        }
        return index < args.positional.size() ? &args.positional[index] : nullptr;
    }
    for (const auto& [name, value] : args.named) {
        // The first pair with the name wins, and the match is case-sensitive.
        if (name == inside) {
            return &value;
        }
    }
    return nullptr;
}

} // namespace

std::string FormatText(std::string_view text, const FormatArgs& args) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Pairs are tested before placeholders: with A as argument 0, {{0}} gives {0}, while
        // {{{0}}} gives {A}.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            // Stopping at either brace keeps an unclosed one from swallowing a later placeholder:
            // in {a{0} the first brace is copied and {0} is still filled.
            const size_t close = text.find_first_of("{}", i + 1);
            if (close != std::string_view::npos && text[close] == '}') {
                if (const std::string* value = Lookup(text.substr(i + 1, close - i - 1), args)) {
                    out += *value;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace engine
