// The headless game: loads the start scene from the content folder and runs frames at a fixed
// step, as fast as the machine allows, printing the game's log lines.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputUiBridge.h"
#include "engine/platform/Platform.h"
#include "services/nimbet/NimbetEndpoints.h"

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
    if (options->frames >= 0) {
        world.StepFrames(options->frames, step);
    } else {
        world.StepSeconds(options->seconds, step);
    }
    engine::Log::Info("shopfloor: ran " + std::to_string(engine::Time::frameCount) + " frames");
    return 0;
}
