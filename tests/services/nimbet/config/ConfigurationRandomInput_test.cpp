#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/services/nimbet/config/ConfigurationRoundTrip.h"

namespace nimbet::Config {
namespace {

// Pieces that tend to matter to a JSON reader and to the number parser.
const char* const Tokens[] = {"\"", "{", "}", "[", "]", ",", ":", "null", "true", "1e999", "-", "0,5", "0.5",
                              "nan", "inf", "\\u0000", "\\ud800", "\xff", "\xc3", "9223372036854775808",
                              "2147483648", "-0", " ", "\"networks\": [", "\"meta\": 7", "1.0"};

std::string Mutate(std::string text, std::mt19937& random) {
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
        const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        const size_t length = std::min<size_t>(text.size() - at, random() % 16);
        switch (random() % 5) {
        case 0:
            if (at < text.size()) {
                text[at] = static_cast<char>(random() % 256);
            }
            break;
        case 1:
            text.erase(at, length);
            break;
        case 2:
            text.insert(at, text.substr(at, length));
            break;
        case 3:
            text.insert(at, Tokens[random() % std::size(Tokens)]);
            break;
        default:
            // A value swapped for another: the next quoted text becomes a token.
            if (const size_t open = text.find(": \"", at); open != std::string::npos) {
                const size_t close = text.find('"', open + 3);
                if (close != std::string::npos) {
                    text.replace(open + 3, close - open - 3, Tokens[random() % std::size(Tokens)]);
                }
            }
            break;
        }
    }
    return text;
}

// Bounded random input over the reader and the parser: every text is refused cleanly or taken,
// and whatever is taken round-trips. The seed is fixed, so a failure repeats.
TEST(ConfigurationRandomInput, EveryTextIsRefusedCleanlyOrTaken) {
    engine::Log::SetStderr(false);
    std::mt19937 random(18);
    int counts[3] = {};
    constexpr int Inputs = 6000;
    for (int i = 0; i < Inputs; ++i) {
        const auto& seeds = testing::SeedDocuments;
        const std::string input = Mutate(seeds[static_cast<size_t>(i) % std::size(seeds)], random);
        const testing::Examination e = testing::Examine(input);
        if (e.broken != nullptr) {
            engine::Log::SetStderr(true);
            FAIL() << e.broken << "\ninput: " << input;
        }
        ++counts[static_cast<int>(e.outcome)];
    }
    engine::Log::SetStderr(true);
    std::printf("%d inputs: %d not read, %d not parsed, %d taken\n", Inputs, counts[0], counts[1], counts[2]);
    // Each road was walked, or the mutations say nothing.
    EXPECT_GT(counts[0], Inputs / 20);
    EXPECT_GT(counts[1], Inputs / 20);
    EXPECT_GT(counts[2], Inputs / 20);
}

} // namespace
} // namespace nimbet::Config
