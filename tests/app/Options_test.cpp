// The command line is taken strictly: a value the run cannot use is refused with a message that
// names its option, and the executable then stops with status 2 before it loads anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "tests/support/GameFolders.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using shopfloor::app::Options;
using shopfloor::app::ParseOptions;
using shopfloor::testing::GameRun;
using shopfloor::testing::RunExecutable;

// Runs the executable with these arguments after a start scene that does not exist, so that a
// run the parser wrongly lets through ends at once (status 1) instead of playing.
GameRun RunGame(const fs::path& root, const std::vector<std::string>& args) {
    // The fixed arguments go first and the case's own last, so a case that ends in a bare option,
    // such as {"--frames"}, really leaves the parser with nothing after it. In the other order the
    // next fixed argument would be taken as its value.
    std::vector<std::string> all = {"--scene", "NoSuchScene", "--data-dir", (root / "data").string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunExecutable(all, root / "run.log");
}

// Puts each argument in brackets for the failure trace, so that empty values and stray spaces can
// be seen: {"--frames", " 3"} gives "[--frames] [ 3]" and {"--frames", ""} gives "[--frames] []".
std::string Joined(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& arg : args) {
        // The space goes before each argument but the first. The inner parentheses build a
        // std::string first, which the plain character pointer of the separator can then be added
        // to.
        out += (out.empty() ? "" : " ") + ("[" + arg + "]");
    }
    return out;
}

// Puts each bad command line through both roads: ParseOptions called directly, then the whole
// executable, which has to print the same message and stop.
TEST(OptionsTest, RefusedValuesNameTheirOptionAndStopTheRunWithStatusTwo) {
    shopfloor::testing::GameFolders folders("options");
    const fs::path file = folders.Root() / "a-file";
    const fs::path folder = folders.Root() / "a-folder";
    // This also makes the root above it, so it comes before the files are written: a stream opened
    // in a folder that does not exist fails without a word, and the cases would then test a
    // missing path instead of a file.
    fs::create_directories(folder);
    std::ofstream(file) << "not a folder";
    // One byte past the script cap, sparse so it costs no disk.
    const fs::path longScript = folders.Root() / "long.jsonl";
    // The temporary stream closes at the end of the statement, so the file exists and is no longer
    // held open when resize_file stretches it.
    std::ofstream(longScript) << "\n";
    // 16 shifted left by 20 is 16777216 bytes, and the one added makes 16777217, the smallest size
    // that has to be refused.
    fs::resize_file(longScript, (std::uintmax_t{16} << 20) + 1);

    // Numeric rows sit just past an edge where they can: 2147483648 is one more than the largest
    // int, 18446744073709551616 is one more than the largest 64-bit seed, and 1e400 overflows a
    // double. A length in seconds is also checked against the step: 1e9 s at 0.001 s is 1e12
    // frames and 1e8 s at 1/60 s is 6e9, both beyond an int, although each value is fine by
    // itself.
    const struct {
        std::vector<std::string> args;
        // A fragment that has to be found in the error. Usually one row for an option spells out
        // the full text and the others give just the start. It must begin where the message
        // begins, because the executable's output is searched for it directly behind "shopfloor:
        // ".
        std::string message;
    } cases[] = {
        {{"--frames", "3abc"}, "--frames takes a whole number of frames, 0 or more, not '3abc'"},
        {{"--frames", "-1"}, "--frames takes a whole number of frames, 0 or more, not '-1'"},
        {{"--frames", " 3"}, "--frames takes"},
        {{"--frames", "nan"}, "--frames takes"},
        {{"--frames", "inf"}, "--frames takes"},
        {{"--frames", "2147483648"}, "--frames takes"},
        {{"--frames", "1.5"}, "--frames takes"},
        {{"--seed", "5x"}, "--seed takes a whole number from 0 to 18446744073709551615, not '5x'"},
        {{"--seed", "-1"}, "--seed takes"},
        {{"--seed", "18446744073709551616"}, "--seed takes"},
        {{"--seed", "nan"}, "--seed takes"},
        {{"--seconds", "-5"}, "--seconds takes a finite number of seconds, 0 or more, not '-5'"},
        {{"--seconds", "nan"}, "--seconds takes"},
        {{"--seconds", "inf"}, "--seconds takes"},
        {{"--seconds", "-inf"}, "--seconds takes"},
        {{"--seconds", "1e400"}, "--seconds takes"},
        {{"--seconds", "5s"}, "--seconds takes"},
        {{"--seconds", "1e9", "--step", "0.001"}, "--seconds 1e9 at a step of 0.001 s is more frames than a run can count"},
        {{"--seconds", "1e8"}, "--seconds 1e8 at a step of 1/60 s is more frames than a run can count"},
        {{"--step", "0"}, "--step takes a finite number of seconds above 0, not '0'"},
        {{"--step", "-0.5"}, "--step takes"},
        {{"--step", "nan"}, "--step takes"},
        {{"--step", "inf"}, "--step takes"},
        {{"--step", "1e39"}, "--step takes"},  // past the largest float
        {{"--step", "1e-50"}, "--step takes"}, // rounds to a zero float
        {{"--start-time", "tomorrow"}, "--start-time takes an ISO 8601 time"},
        {{"--start-time", "2026-02-30T09:00:00Z"}, "--start-time takes an ISO 8601 time such as 2026-01-01T09:00:00Z, not '2026-02-30T09:00:00Z' (the day is not "
                                                   "in that month)"},
        {{"--start-time", "2026-01-01T09:00:00+24:00"}, "--start-time takes an ISO 8601 time such as 2026-01-01T09:00:00Z, not "
                                                        "'2026-01-01T09:00:00+24:00' (the zone offset is past +-23:59)"},
        {{"--data-dir", file.string()}, "--data-dir takes a folder, and '" + file.string() + "' is a file"},
        {{"--input", folder.string()}, "--input takes a script file, and '" + folder.string() + "' is a folder"},
        {{"--input", longScript.string()},
         "--input takes a script file of at most 16 MiB, and '" + longScript.string() + "' is longer"},
        {{"--frames", ""}, "--frames needs a value, not an empty one"},
        {{"--seconds", ""}, "--seconds needs a value"},
        {{"--step", ""}, "--step needs a value"},
        {{"--seed", ""}, "--seed needs a value"},
        {{"--start-time", ""}, "--start-time needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--input", ""}, "--input needs a value"},
        {{"--content", ""}, "--content needs a value"},
        {{"--scene", ""}, "--scene needs a value"},
        {{"--log-file", ""}, "--log-file needs a value"},
        {{"--nimbet-host", ""}, "--nimbet-host needs a value"},
        {{"--nimbet-host", "ftp://127.0.0.1"}, "--nimbet-host takes an address https://host[:port] with no path, not 'ftp://127.0.0.1'"},
        {{"--nimbet-host", "https://127.0.0.1:8443/cdn"}, "--nimbet-host takes"},
        {{"--nimbet-host", "https://"}, "--nimbet-host takes"},
        {{"--nimbet-host", "https://user@host"}, "--nimbet-host takes"},
        {{"--nimbet-ca", ""}, "--nimbet-ca needs a value"},
        {{"--nimbet-ca", folder.string()}, "--nimbet-ca takes a readable certificate file, and '" + folder.string() + "' is not one"},
        {{"--nimbet-ca", (folders.Root() / "no-such.pem").string()}, "--nimbet-ca takes a readable certificate file"},
        {{"--screenshot", ""}, "--screenshot needs a value"},
        {{"--screenshot", folder.string()}, "--screenshot takes a PNG file in an existing folder, not '" + folder.string() + "'"},
        {{"--screenshot", (folders.Root() / "no-such" / "shot.png").string()}, "--screenshot takes a PNG file"},
        {{"--size", ""}, "--size needs a value"},
        {{"--size", "1280"}, "--size takes a size WIDTHxHEIGHT of 16 to 16384 pixels each, not '1280'"},
        {{"--size", "1280x"}, "--size takes"},
        {{"--size", "x720"}, "--size takes"},
        {{"--size", "1280x720x3"}, "--size takes"},
        {{"--size", "-1280x720"}, "--size takes"},
        {{"--size", "8x8"}, "--size takes"},
        {{"--size", "20000x720"}, "--size takes"},
        {{"--size", "1280X720"}, "--size takes"},
        {{"--frames"}, "missing value for --frames"},
        {{"--fast"}, "unknown option --fast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        std::string error;
        // The result converts to false on refusal, and the reason arrives in error, which is fresh
        // for each case so that no earlier message can satisfy the check below.
        EXPECT_FALSE(ParseOptions(c.args, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;

        const GameRun run = RunGame(folders.Root(), c.args);
        // Status 2 tells a refused command line from status 1, which the missing start scene would
        // give if the parser had let the value through.
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("shopfloor: " + c.message), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Usage: shopfloor"), std::string::npos) << run.output;
    }
}

// A device or pipe has no size the parser could check: the reader stops at the cap and the run is
// refused as a bad option is, instead of reading for ever.
TEST(OptionsTest, AScriptIsReadNoFurtherThanItsCapAndALongerOrUnreadableOneStopsTheRunWithStatusTwo) {
    shopfloor::testing::GameFolders folders("options");
    fs::create_directories(folders.Root());
    const fs::path full = folders.Root() / "full.jsonl";
    // Blank lines only, 16777216 bytes in all. Binary mode keeps each newline a single byte on
    // every platform; a translated line end would push the file over the cap.
    std::ofstream(full, std::ios::binary) << std::string(std::size_t{16} << 20, '\n');
    // Never created, so that opening it fails.
    const fs::path missing = folders.Root() / "missing.jsonl";

    const struct {
        std::string script;
        int status;
        std::string message;
    } cases[] = {
        {"/dev/zero", 2, "shopfloor: --input takes a script file of at most 16 MiB, and '/dev/zero' is longer"},
        {missing.string(), 2, "shopfloor: --input cannot read '" + missing.string() + "'"},
        // Exactly at the cap it is played, and the run goes on to the missing start scene.
        {full.string(), 1, "the scene 'NoSuchScene' could not be loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::string error;
        // Parsing succeeds in all three cases, the missing file included: these scripts are
        // refused only when the run reads them, which is why the status is checked on the
        // executable and not here.
        EXPECT_TRUE(ParseOptions({"--input", c.script}, error)) << error;

        const GameRun run = RunGame(folders.Root(), {"--input", c.script});
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // Compares two truth values, so it checks both directions: the usage text must appear with
        // status 2 and must be absent with status 1.
        EXPECT_EQ(run.output.find("Usage: shopfloor") != std::string::npos, c.status == 2) << run.output;
    }
}

TEST(OptionsTest, AcceptedValuesReachTheOptions) {
    shopfloor::testing::GameFolders folders("options");
    const fs::path script = folders.Root() / "walk.jsonl";
    std::ofstream(script) << "\n";
    const fs::path newFolder = folders.Root() / "not-yet" / "data";

    // What the parser should hand back for each command line. A length that was not given is -1:
    // "--seconds 2.5" leaves frames at -1, and "--frames 3" leaves seconds at -1.0. Zero is a real
    // length for either, so it cannot serve as the mark. 3600 s at a step of 0.001 s is 3600000
    // frames, which fits an int and is accepted.
    const struct {
        std::vector<std::string> args;
        int frames;
        double seconds;
        float step;
        uint64_t seed;
        // The default lets rows that give a length leave this out; it is true just where neither
        // --frames nor --seconds is given, even if a step or a seed is.
        bool untilClosed = false;
    } cases[] = {
        // Neither length given: 600 frames headless, until closed in a window.
        {{}, 600, -1.0, 1.0f / 60.0f, 0, true},
        {{"--frames", "0"}, 0, -1.0, 1.0f / 60.0f, 0},
        {{"--frames", "2147483647"}, std::numeric_limits<int>::max(), -1.0, 1.0f / 60.0f, 0},
        {{"--seconds", "2.5"}, -1, 2.5, 1.0f / 60.0f, 0},
        {{"--seconds", "0"}, -1, 0.0, 1.0f / 60.0f, 0},
        {{"--seconds", "3600", "--step", "0.001"}, -1, 3600.0, 0.001f, 0},
        {{"--step", "0.5", "--frames", "3"}, 3, -1.0, 0.5f, 0},
        {{"--step", "1e-3"}, 600, -1.0, 0.001f, 0, true},
        {{"--seed", "0"}, 600, -1.0, 1.0f / 60.0f, 0, true},
        {{"--seed", "18446744073709551615"}, 600, -1.0, 1.0f / 60.0f, std::numeric_limits<uint64_t>::max(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        std::string error;
        const auto options = ParseOptions(c.args, error);
        // Has to be an ASSERT, since the lines below dereference the result.
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->frames, c.frames);
        EXPECT_EQ(options->seconds, c.seconds);
        // An exact float comparison: the text "1e-3" must give the very same float as the literal
        // 0.001f, and a missing step the same as 1.0f / 60.0f.
        EXPECT_EQ(options->step, c.step);
        EXPECT_EQ(options->seed, c.seed);
        EXPECT_EQ(options->untilClosed, c.untilClosed);
    }

    // A data folder that does not exist yet is made by the first save; a script is a file.
    std::string error;
    const auto options = ParseOptions({"--data-dir", newFolder.string(), "--input", script.string(), "--start-time",
                                       "2026-01-01T09:00:00Z", "--seed", "7"},
                                      error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->dataDir, newFolder.string());
    EXPECT_EQ(options->inputFile, script.string());
    EXPECT_EQ(options->startTime, "2026-01-01T09:00:00Z");
    // The seed value alone cannot show whether one was given, because "--seed 0" and no seed both
    // give 0; this flag keeps them apart.
    EXPECT_TRUE(options->seedGiven);

    // The certificate file must really exist here, as --nimbet-ca is refused for a path that
    // cannot be read, so its folder is made first.
    fs::create_directories(folders.Root());
    const fs::path ca = folders.Root() / "ca.pem";
    // The text is no real certificate: the parser asks for a readable file and does not judge what
    // is in it.
    std::ofstream(ca) << "certificates\n";
    const auto service = ParseOptions({"--nimbet-host", "https://127.0.0.1:8443", "--nimbet-ca", ca.string()}, error);
    ASSERT_TRUE(service) << error;
    EXPECT_EQ(service->nimbetHost, "https://127.0.0.1:8443");
    EXPECT_EQ(service->nimbetCa, ca.string());

    // The picture itself need not exist, only its folder; the same name under a missing folder is
    // among the refused values.
    const fs::path shot = folders.Root() / "shot.png";
    // --headless stands alone and takes no value, so the argument after it must still be read as
    // an option.
    const auto display = ParseOptions({"--headless", "--screenshot", shot.string(), "--size", "640x360"}, error);
    ASSERT_TRUE(display) << error;
    EXPECT_TRUE(display->headless);
    EXPECT_EQ(display->screenshot, shot.string());
    EXPECT_EQ(display->width, 640);
    EXPECT_EQ(display->height, 360);
    // Dereferenced without a check because the first row of the table has already asserted that an
    // empty command line parses.
    EXPECT_FALSE(ParseOptions({}, error)->headless);
}

} // namespace
