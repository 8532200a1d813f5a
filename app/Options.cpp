#include "app/Options.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/DateTime.h"

namespace shopfloor::app {

std::string UsageText() {
    return "Usage: shopfloor [options]\n"
           "Runs the game headless at a fixed step, as fast as the machine allows.\n"
           "  --frames N          run N frames (default 600)\n"
           "  --seconds S         run S seconds of game time instead\n"
           "  --step S            seconds per frame (default 1/60)\n"
           "  --content DIR       the content folder (default: the shipped content)\n"
           "  --data-dir DIR      the game's private data folder (default: the user's data folder)\n"
           "  --input FILE        a script of timed input events to replay\n"
           "  --seed N            seed of the random generator (default 0)\n"
           "  --start-time ISO    wall-clock time at start, ISO 8601 (default: the machine's clock)\n"
           "  --scene NAME        the scene to start (default Start)\n"
           "  --log-file FILE     also write the log lines to FILE\n"
           "  --help              this text\n";
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/shopfloor";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/shopfloor";
    }
    return ".shopfloor";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    auto value = [&](size_t& i) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            error = "missing value for " + args[i];
            return std::nullopt;
        }
        return args[++i];
    };
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--help" || a == "-h") {
                o.help = true;
                continue;
            }
            if (a != "--frames" && a != "--seconds" && a != "--step" && a != "--content" && a != "--data-dir" &&
                a != "--input" && a != "--seed" && a != "--start-time" && a != "--scene" && a != "--log-file") {
                error = "unknown option " + a;
                return std::nullopt;
            }
            auto v = value(i);
            if (!v) {
                return std::nullopt;
            }
            if (a == "--frames") {
                o.frames = std::stoi(*v);
            } else if (a == "--seconds") {
                o.seconds = std::stod(*v);
            } else if (a == "--step") {
                o.step = std::stof(*v);
            } else if (a == "--content") {
                o.contentDir = *v;
            } else if (a == "--data-dir") {
                o.dataDir = *v;
            } else if (a == "--input") {
                o.inputFile = *v;
            } else if (a == "--seed") {
                o.seed = std::stoull(*v);
                o.seedGiven = true;
            } else if (a == "--start-time") {
                if (!engine::DateTime::Parse(*v)) {
                    error = "--start-time is not an ISO 8601 time: " + *v;
                    return std::nullopt;
                }
                o.startTime = *v;
            } else if (a == "--scene") {
                o.startScene = *v;
            } else if (a == "--log-file") {
                o.logFile = *v;
            }
        }
    } catch (const std::exception&) {
        error = "bad number in the arguments";
        return std::nullopt;
    }
    if (o.step <= 0.0f || o.frames < -1 || (o.seconds < 0.0 && o.seconds != -1.0)) {
        error = "frames, seconds and step must be positive";
        return std::nullopt;
    }
    if (o.frames < 0 && o.seconds < 0.0) {
        o.frames = 600;
    }
    if (o.dataDir.empty()) {
        o.dataDir = DefaultDataDir();
    }
    return o;
}

} // namespace shopfloor::app
