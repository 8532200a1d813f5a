// The headless game: loads the start scene from the content folder and runs frames at a fixed
// step, as fast as the machine allows, printing the game's log lines.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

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

    engine::World world;
    engine::Random::InitState(options->seed);
    if (!options->startTime.empty()) {
        engine::Clock::SetStart(*engine::DateTime::Parse(options->startTime));
    }

    const float step = options->step;
    if (options->frames >= 0) {
        world.StepFrames(options->frames, step);
    } else {
        world.StepSeconds(options->seconds, step);
    }
    engine::Log::Info("shopfloor: ran " + std::to_string(engine::Time::frameCount) + " frames");
    return 0;
}
