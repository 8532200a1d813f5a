#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The arguments of a localized text: positional ones fill "{0}", "{1}", ...; named ones fill
// "{Name}".
struct FormatArgs {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> named;

    static FormatArgs Positional(std::vector<std::string> values) { return {std::move(values), {}}; }
    static FormatArgs Named(std::string name, std::string value) {
        return {{}, {{std::move(name), std::move(value)}}};
    }
};

// Replaces each placeholder that has an argument; "{{" and "}}" give single braces. Anything
// else (an unknown name or index, an unmatched brace) stays as written, so a translator's typo
// shows up in the text instead of losing it.
std::string FormatText(std::string_view text, const FormatArgs& args);

} // namespace engine
