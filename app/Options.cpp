/*
 * Turns the command-line words into an Options record, or into one message saying why they were
 * refused. ParseOptions walks the arguments once, left to right: TakesValue decides whether a word
 * consumes the next one, and ReadValue checks that value and stores it. Given carries what Options
 * does not record, whether a run length was asked for and how it was spelled, to the checks after
 * the loop. Those checks settle the run length and the data folder, so they have to come after the
 * whole list is read. The first refusal ends the parse.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/core/DateTime.h"
#include "engine/input/InputScript.h"

namespace shopfloor::app {

namespace {

// Numbers from the command line are taken whole: no sign where none belongs, no spaces, no
// trailing junk, nothing out of range, no NaN or infinity.
template <typename T>
bool ParseWhole(const std::string& text, T& out) {
    // Parsed into a local, so out keeps its old value when the text is refused.
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use and still reports success, so "12x"
    // gives 12 with ptr at the x. Comparing ptr with end refuses it. Empty text fails through ec.
    if (ec != std::errc() || ptr != end) {
        return false;
    }
    out = value;
    return true;
}

bool ParseFinite(const std::string& text, double& out) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars reads "inf" and "nan" as valid doubles, so they have to be turned away here;
    // "1e999" already fails through ec.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

// Returns false in every case, so a caller can write the message and fail in one statement.
bool Refuse(std::string& error, const std::string& option, const std::string& wanted, const std::string& value) {
    error = option + " takes " + wanted + ", not '" + value + "'";
    return false;
}

// "https://host[:port]" or "http://host[:port]": a host alone, no path, query or credentials.
// Whether plain http is allowed is the library's own setting, checked when it starts.
bool IsHostAddress(const std::string& v) {
    std::string rest;
    // rfind with position 0 can match at the very start and nowhere else, which makes it a prefix
    // test.
    if (v.rfind("https://", 0) == 0) {
        rest = v.substr(8);
    } else if (v.rfind("http://", 0) == 0) {
        rest = v.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == ':') {
        return false;
    }
    for (char c : rest) {
        // Characters such as '/', '?' and '@' are outside this set, and that is what keeps out
        // paths, queries and credentials. Square brackets are outside it too, so a bracketed IPv6
        // address is refused.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == ':';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Has to name the same options as the branches of ReadValue. One missing here is refused as
// unknown; one listed here without a branch there would be accepted and its value dropped.
bool TakesValue(const std::string& a) {
    return a == "--frames" || a == "--seconds" || a == "--step" || a == "--content" || a == "--data-dir" ||
           a == "--input" || a == "--seed" || a == "--start-time" || a == "--scene" || a == "--log-file" ||
           a == "--nimbet-host" || a == "--nimbet-ca" || a == "--screenshot" || a == "--size";
}

// The texts are kept so that the message about too many frames can quote the numbers as typed.
// stepText starts as "1/60" to match the default of Options::step, and the two must change
// together.
struct Given {
    bool frames = false;
    bool seconds = false;
    std::string secondsText;
    std::string stepText = "1/60";
};

// Reads the value of one option into o; false (and the message) when it is refused.
bool ReadValue(const std::string& a, const std::string& v, Options& o, Given& given, std::string& error) {
    namespace fs = std::filesystem;
    // Refusing empty values for every option lets an empty string in Options mean "not given",
    // which main.cpp and the data folder default rely on.
    if (v.empty()) {
        error = a + " needs a value, not an empty one";
        return false;
    }
    if (a == "--frames") {
        // frames is a signed int, so "-5" parses and needs the range test. By then o.frames has
        // been written, which does no harm because a refused parse discards the whole record.
        if (!ParseWhole(v, o.frames) || o.frames < 0) {
            return Refuse(error, a, "a whole number of frames, 0 or more", v);
        }
        given.frames = true;
    } else if (a == "--seconds") {
        if (!ParseFinite(v, o.seconds) || o.seconds < 0.0) {
            return Refuse(error, a, "a finite number of seconds, 0 or more", v);
        }
        given.seconds = true;
        given.secondsText = v;
    } else if (a == "--step") {
        double step = 0.0;
        // Checked as a double and again as a float: 1e300 is finite but too large for a float, and
        // 1e-60 is above 0 but becomes 0 when narrowed. The upper bound is tested before the cast,
        // since casting a value beyond the float range is undefined.
        if (!ParseFinite(v, step) || step <= 0.0 || step > std::numeric_limits<float>::max() ||
            static_cast<float>(step) <= 0.0f) {
            return Refuse(error, a, "a finite number of seconds above 0", v);
        }
        o.step = static_cast<float>(step);
        given.stepText = v;
    } else if (a == "--seed") {
        // The seed is unsigned, and from_chars takes no minus sign for unsigned types, so "-1" is
        // refused and not wrapped to a huge number.
        if (!ParseWhole(v, o.seed)) {
            return Refuse(error, a, "a whole number from 0 to 18446744073709551615", v);
        }
        o.seedGiven = true;
    } else if (a == "--start-time") {
        std::string why;
        // Parsed here just as a check; the text itself is stored. main.cpp parses it again and
        // dereferences the result without a test, so it depends on this refusal.
        if (!engine::DateTime::Parse(v, &why)) {
            Refuse(error, a, "an ISO 8601 time such as 2026-01-01T09:00:00Z", v);
            // Added after Refuse, which overwrites error.
            error += " (" + why + ")";
            return false;
        }
        o.startTime = v;
    } else if (a == "--data-dir") {
        // A folder that does not exist yet is made by the first save.
        std::error_code ec;
        // The error_code overloads report failure without throwing. When the path can't be
        // examined, exists returns false and the value is accepted here.
        if (fs::exists(v, ec) && !fs::is_directory(v, ec)) {
            error = a + " takes a folder, and '" + v + "' is a file";
            return false;
        }
        o.dataDir = v;
    } else if (a == "--input") {
        std::error_code ec;
        // A missing file passes this point; main.cpp reports it when it loads the script.
        if (fs::is_directory(v, ec)) {
            error = a + " takes a script file, and '" + v + "' is a folder";
            return false;
        }
        // A device or pipe has no size to check here; the reader stops at the same cap.
        if (fs::is_regular_file(v, ec) && fs::file_size(v, ec) > engine::InputScript::kMaxFileBytes && !ec) {
            error = a + " takes a script file of at most " + engine::InputScript::kMaxFileText + ", and '" + v +
                    "' is longer";
            return false;
        }
        o.inputFile = v;
    } else if (a == "--nimbet-host") {
        if (!IsHostAddress(v)) {
            return Refuse(error, a, "an address https://host[:port] with no path", v);
        }
        o.nimbetHost = v;
    } else if (a == "--nimbet-ca") {
        std::error_code ec;
        // The stream is opened just to prove the file can be read. The regular-file test comes
        // first because on Linux opening a folder as a stream can succeed.
        if (!fs::is_regular_file(v, ec) || !std::ifstream(v, std::ios::binary)) {
            error = a + " takes a readable certificate file, and '" + v + "' is not one";
            return false;
        }
        o.nimbetCa = v;
    } else if (a == "--screenshot") {
        std::error_code ec;
        const fs::path folder = fs::path(v).parent_path();
        // A bare "shot.png" has an empty parent path, meaning the current folder, so the existence
        // test is skipped for it.
        if (fs::is_directory(v, ec) || (!folder.empty() && !fs::is_directory(folder, ec))) {
            error = a + " takes a PNG file in an existing folder, not '" + v + "'";
            return false;
        }
        o.screenshot = v;
    } else if (a == "--size") {
        // WIDTHxHEIGHT, each from 16 to 16384 pixels.
        const size_t x = v.find('x');
        int w = 0;
        int h = 0;
        // For "1280x720" the x is at 4, giving "1280" and "720". "1280x720x2" fails because
        // "720x2" is not a whole number. The npos test has to come first, since x + 1 would
        // otherwise wrap to 0.
        if (x == std::string::npos || !ParseWhole(v.substr(0, x), w) || !ParseWhole(v.substr(x + 1), h) || w < 16 ||
            h < 16 || w > 16384 || h > 16384) {
            return Refuse(error, a, "a size WIDTHxHEIGHT of 16 to 16384 pixels each", v);
        }
        o.width = w;
        o.height = h;
    } else if (a == "--content") {
        // The content folder, scene and log file are stored unchecked; main.cpp finds out whether
        // they work when it uses them.
        o.contentDir = v;
    } else if (a == "--scene") {
        o.startScene = v;
    } else if (a == "--log-file") {
        o.logFile = v;
    }
    return true;
}

} // namespace

// The defaults quoted here are copies: 1/60 and Start are set in Options, 600 in ParseOptions and
// the picture sizes in main.cpp. Changing one there means changing this text too.
std::string UsageText() {
    return "Usage: shopfloor [options]\n"
           "Opens the game in a window where there is a display, else runs it headless. Frames run at a\n"
           "fixed step: in a window at the pace of the clock (as fast as it draws when an input script\n"
           "plays), headless as fast as the machine allows.\n"
           "  --headless          no window, even where there is a display\n"
           "  --frames N          run N frames, 0 or more (default: until the window is closed;\n"
           "                      600 headless)\n"
           "  --seconds S         run S seconds of game time instead\n"
           "  --step S            seconds per frame, above 0 (default 1/60)\n"
           "  --content DIR       the content folder (default: the shipped content)\n"
           "  --data-dir DIR      the game's private data folder (default: the user's data folder)\n"
           "  --input FILE        a script of timed input events to replay, 16 MiB at most\n"
           "  --seed N            seed of the random generator, 0 or more (default 0)\n"
           "  --start-time ISO    wall-clock time at start, ISO 8601 (default: the machine's clock)\n"
           "  --scene NAME        the scene to start (default Start)\n"
           "  --log-file FILE     also write the log lines to FILE\n"
           "  --nimbet-host URL   the service library's content host, https://host[:port]\n"
           "  --nimbet-ca FILE    PEM certificates to trust for that host\n"
           "  --screenshot FILE   write the last frame to a PNG file (headless: drawn off-screen)\n"
           "  --size WxH          the window's size, or the headless picture's (default 1280x720,\n"
           "                      1920x1080 headless)\n"
           "  --help              this text\n";
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the folder would become
    // "/shopfloor" at the root of the disk.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/shopfloor";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/shopfloor";
    }
    // With neither variable the folder is relative to the directory the game was started in.
    return ".shopfloor";
}

// When an option is repeated the last value wins. When both --frames and --seconds are given, the
// frame count decides, whatever their order.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    Given given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after --help, so a bad argument later in the list is still refused.
            o.help = true;
            continue;
        }
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (!TakesValue(a)) {
            error = "unknown option " + a;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = "missing value for " + a;
            return std::nullopt;
        }
        // The next word is the value whatever it looks like: "--scene --headless" asks for a scene
        // named "--headless".
        ++i;
        if (!ReadValue(a, args[i], o, given, error)) {
            return std::nullopt;
        }
    }
    if (!given.frames) {
        // main.cpp reads a negative count as "run by seconds".
        o.frames = -1;
        if (!given.seconds) {
            // The 600 frames serve a headless run; the window loop tests untilClosed first and
            // ignores them.
            o.frames = 600;
            // For example, 100000000 s at 1/60 is about 6,000,000,000 frames, above the
            // 2,147,483,647 an int holds.
            o.untilClosed = true;
        } else if (o.seconds / o.step > static_cast<double>(std::numeric_limits<int>::max())) {
            // The frame counter would run out first, and the run would never end.
            error = "--seconds " + given.secondsText + " at a step of " + given.stepText +
                    " s is more frames than a run can count";
            return std::nullopt;
        }
    }
    if (o.dataDir.empty()) {
        o.dataDir = DefaultDataDir();
    }
    return o;
}

} // namespace shopfloor::app
