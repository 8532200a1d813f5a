// The game: loads the start scene from the content folder and runs frames at a fixed step,
// printing the game's log lines. In a window (where there is a display) frames keep the clock's
// pace; headless they run as fast as the machine allows.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Options.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/display/Display.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputUiBridge.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Screen.h"
#include "services/nimbet/NimbetEndpoints.h"

namespace {

// Frames in the window until it is closed or the asked length has run. A player's run keeps the
// clock's pace; a scripted one draws as fast as it can, since the script is timed in game time.
void RunWindow(engine::World& world, engine::Display& display, const shopfloor::app::Options& options) {
    using Clock = std::chrono::steady_clock;
    const bool paced = options.inputFile.empty();
    const auto frameTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.step));
    auto next = Clock::now();
    const double endTime = engine::Time::realtimeSinceStartup + options.seconds - 1e-9;
    for (int64_t frame = 0;; ++frame) {
        if (!options.untilClosed &&
            (options.frames >= 0 ? frame >= options.frames : engine::Time::realtimeSinceStartup >= endTime)) {
            break;
        }
        if (!display.PumpEvents(world)) {
            engine::Log::Info("shopfloor: the window was closed");
            break;
        }
        world.Step(options.step);
        display.Present(world);
        if (paced) {
            next += frameTime;
            const auto now = Clock::now();
            if (next > now) {
                std::this_thread::sleep_until(next);
            } else if (now - next > std::chrono::milliseconds(250)) {
                next = now; // too far behind (a stall, a debugger): do not run to catch up
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace shopfloor::app;
    std::string error;
    const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "shopfloor: %s\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (!options->logFile.empty() && !engine::Log::SetFile(options->logFile)) {
        std::fprintf(stderr, "shopfloor: cannot open log file %s\n", options->logFile.c_str());
        return 2;
    }

    const std::string contentDir = options->contentDir.empty() ? SHOPFLOOR_CONTENT_DIR : options->contentDir;
    engine::Resources::SetContentRoot(contentDir); // every engine module reads this one setting
    engine::Platform::SetDataDir(options->dataDir);
    // The library reads its settings when it starts; the command line wins over them.
    if (!options->nimbetHost.empty()) {
        nimbet::NimbetEndpoints::OverrideContentHost(options->nimbetHost);
    }
    if (!options->nimbetCa.empty()) {
        nimbet::NimbetEndpoints::OverrideCaFile(options->nimbetCa);
    }

    // The display comes first: the screen's size must be known before the widgets are laid out.
    std::unique_ptr<engine::Display> display;
    if (!options->headless) {
        std::string why;
        display = engine::Display::OpenWindow("Shopfloor", options->width > 0 ? options->width : 1280,
                                              options->height > 0 ? options->height : 720, &why);
        if (!display) {
            engine::Log::Info("shopfloor: no window (" + why + "); running headless");
        }
    }
    if (!display && !options->screenshot.empty()) {
        std::string why;
        display = engine::Display::OpenOffscreen(options->width > 0 ? options->width : 1920,
                                                 options->height > 0 ? options->height : 1080, &why);
        if (!display) {
            engine::Log::Error("shopfloor: no picture can be drawn (" + why + ")");
            return 1;
        }
    } else if (!display && options->width > 0) {
        engine::Screen::width = options->width;
        engine::Screen::height = options->height;
    }
    if (display) {
        engine::Log::Info("shopfloor: " + std::string(display->isWindow() ? "window" : "off-screen") +
                          " drawn by " + display->Describe());
    }

    engine::World world;
    engine::Random::InitState(options->seed);
    if (!options->startTime.empty()) {
        engine::Clock::SetStart(*engine::DateTime::Parse(options->startTime));
    }
    // Pointer and finger events reach the widgets, and scripted taps can name a widget.
    engine::InputUiBridge::Of(world);
    if (!options->inputFile.empty()) {
        // Refused as a bad option is: the script is checked only when it is read.
        std::string why;
        const auto script = engine::InputScript::LoadFile(options->inputFile, &why);
        if (!script) {
            std::fprintf(stderr, "shopfloor: --input %s\n%s", why.c_str(), UsageText().c_str());
            return 2;
        }
        engine::InputScriptPlayer::Of(world).Play(*script);
    }
    if (!engine::SceneManager::LoadScene(options->startScene)) {
        engine::Log::Error("shopfloor: the scene '" + options->startScene + "' could not be loaded from " + contentDir);
        return 1;
    }
    engine::Log::Info("shopfloor: scene " + options->startScene + " loaded");

    const float step = options->step;
    if (display && display->isWindow()) {
        RunWindow(world, *display, *options);
    } else if (options->frames >= 0) {
        world.StepFrames(options->frames, step);
    } else {
        world.StepSeconds(options->seconds, step);
    }
    engine::Log::Info("shopfloor: ran " + std::to_string(engine::Time::frameCount) + " frames");
    if (!options->screenshot.empty()) {
        if (!display->SaveScreenshot(world, options->screenshot)) {
            return 1;
        }
        engine::Log::Info("shopfloor: screenshot written to " + options->screenshot);
    }
    return 0;
}
