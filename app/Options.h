#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shopfloor::app {

// What the executable was asked to do.
struct Options {
    int frames = -1;       // run this many frames, or (when -1)
    double seconds = -1.0; // this much game time; neither given: 600 frames headless,
    bool untilClosed = false; // and in a window until the player closes it (then set)
    float step = 1.0f / 60.0f;
    std::string contentDir;
    std::string dataDir;
    std::string inputFile;
    std::string logFile;
    std::string startScene = "Start";
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string startTime; // ISO 8601, UTC
    // The in-house library's content-delivery host and the certificates to trust for it (a test's
    // server); empty: the shipped settings.
    std::string nimbetHost;
    std::string nimbetCa;
    // Keep today's run without a window even where there is a display.
    bool headless = false;
    // The last frame written to this PNG file at the end of the run; empty: none.
    std::string screenshot;
    // The window's size (or the off-screen picture's), in pixels; 0: the default (a 1280x720
    // window, a 1920x1080 picture).
    int width = 0;
    int height = 0;
    bool help = false;
};

// Parses argv; on a bad argument returns nullopt and fills error with a message naming the option.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// The user's data folder for the game: $XDG_DATA_HOME/shopfloor or ~/.local/share/shopfloor.
std::string DefaultDataDir();

} // namespace shopfloor::app
