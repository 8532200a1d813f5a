#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace shopfloor::testing {

// Runs the game's executable headless over dataDir, playing `script` for `seconds` with the fixed
// seed and start time the scripted tests compare runs with; returns what it printed (both
// streams), led by the exit status when it failed. The output lies beside the data folder.
inline std::string RunGameScript(const std::filesystem::path& dataDir, const std::filesystem::path& script,
                                 double seconds) {
    std::filesystem::create_directories(dataDir.parent_path());
    const std::filesystem::path out = dataDir.parent_path() / (dataDir.filename().string() + ".log");
    std::ostringstream command;
    command << '"' << SHOPFLOOR_EXECUTABLE << "\" --seconds " << seconds << " --data-dir \"" << dataDir.string()
            << "\" --input \"" << script.string() << "\" --seed 7 --start-time 2026-03-02T09:00:00Z > \""
            << out.string() << "\" 2>&1";
    const int status = std::system(command.str().c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    if (status != 0) {
        return "exit status " + std::to_string(status) + "\n" + text.str();
    }
    return text.str();
}

} // namespace shopfloor::testing
