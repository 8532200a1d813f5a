/*
 * Round-trips textures through PNG bytes: the fixture has a texture write itself to a file in a
 * per-process folder, reads the file back into a vector, and deletes the folder on teardown. The
 * tests pass such vectors to Texture2D::Decode. One compares the decoded pixels with the source;
 * the other feeds damaged and oversized input and expects null plus a reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// The bytes of a PNG file written by the engine itself, read back from a temporary folder.
class PngBytes : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed delete through ec, so it cannot throw out of
        // teardown.
        fs::remove_all(dir_, ec);
    }

    std::vector<uint8_t> Png(const Texture2D& picture) {
        fs::create_directories(dir_);
        // The counter gives repeated calls within one test separate files: picture0.png,
        // picture1.png and so on.
        const fs::path file = dir_ / ("picture" + std::to_string(count_++) + ".png");
        EXPECT_TRUE(picture.WritePng(file.string()));
        std::ifstream in(file, std::ios::binary);
        EXPECT_TRUE(in) << file;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir_ = fs::temp_directory_path() / ("texture_decode_" + std::to_string(::getpid()));
    int count_ = 0;
};

TEST_F(PngBytes, DecodedPixelsKeepTheBottomRowFirst) {
    // 3 wide, 2 high, every pixel its own colour, so a flipped or shifted decode shows.
    Texture2D source(3, 2);
    const Color colours[2][3] = {
        {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}},
        {Color{1, 1, 0, 1}, Color{0, 1, 1, 0.5f}, Color{1, 1, 1, 0}},
    };
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            source.SetPixel(x, y, colours[y][x]);
        }
    }
    // A marker text, so that a successful decode that writes to the out-parameter shows up below.
    std::string error = "untouched";
    const auto decoded = Texture2D::Decode(Png(source), &error);
    ASSERT_NE(decoded, nullptr) << error;
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(decoded->width(), 3);
    EXPECT_EQ(decoded->height(), 2);
    EXPECT_EQ(decoded->pixels(), source.pixels());
}

TEST_F(PngBytes, BrokenOrOversizedBytesGiveNoTextureAndAReason) {
    const std::vector<uint8_t> good = Png(Texture2D(4, 4));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> corrupted = good;
    // The first 40 bytes stay intact, which covers the PNG signature and header chunk (8 + 25 =
    // 33), as do the last 12, the size of the end chunk. The damage therefore has to be noticed
    // after the dimensions have been read.
    for (size_t i = 40; i < corrupted.size() - 12; ++i) {
        corrupted[i] = static_cast<uint8_t>(corrupted[i] ^ 0x5a);
    }
    const std::string html = "<html><body>Not found</body></html>";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"a web page", std::vector<uint8_t>(html.begin(), html.end())},
        {"half a PNG", truncated},
        {"scrambled pixel data", corrupted},
        {"wider than the bound", Png(Texture2D(Texture2D::MaxDecodeSize + 1, 1))},
        {"taller than the bound", Png(Texture2D(1, Texture2D::MaxDecodeSize + 1))},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Texture2D::Decode(c.bytes, &error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // No error out-parameter is fine too.
        EXPECT_EQ(Texture2D::Decode(c.bytes), nullptr) << c.name;
    }
    // The bound is inclusive: a side of exactly MaxDecodeSize decodes, one more is refused above.
    const auto atBound = Texture2D::Decode(Png(Texture2D(Texture2D::MaxDecodeSize, 1)));
    ASSERT_NE(atBound, nullptr);
    EXPECT_EQ(atBound->width(), Texture2D::MaxDecodeSize);
}

} // namespace
