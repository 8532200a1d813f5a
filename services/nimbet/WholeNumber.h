#pragma once
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace nimbet {

// A whole number written the same way on every device, over the whole text ("5", "-12"): none for
// an empty text, spaces, a "+", a fraction, trailing characters or a value past T's range (then
// `outOfRange`, when given, tells which).
template <class T>
std::optional<T> ParseWholeNumber(std::string_view text, bool* outOfRange = nullptr) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (outOfRange) {
        *outOfRange = ec == std::errc::result_out_of_range;
    }
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace nimbet
