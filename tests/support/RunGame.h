#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace shopfloor::testing {

// One argument for the shell, whatever it holds.
inline std::string ShellQuoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

struct GameRun {
    // The exit status, -1 when the run did not exit by itself.
    int status = -1;
    // Both streams.
    std::string output;
};

// Runs the game's executable with these arguments, its output written to `out` and read back.
// Headless, unless a launcher that gives it a display of its own (xvfb-run) is named: a test never
// opens a window on the desk of the one running it.
inline GameRun RunExecutable(const std::vector<std::string>& args, const std::filesystem::path& out,
                             const std::vector<std::string>& launcher = {}) {
    std::ostringstream command;
    for (const std::string& word : launcher) {
        command << ShellQuoted(word) << ' ';
    }
    command << ShellQuoted(SHOPFLOOR_EXECUTABLE) << (launcher.empty() ? " --headless" : "");
    for (const std::string& arg : args) {
        command << ' ' << ShellQuoted(arg);
    }
    command << " > " << ShellQuoted(out.string()) << " 2>&1";
    GameRun run;
    const int status = std::system(command.str().c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

// Runs the game's executable headless over dataDir, playing `script` for `seconds` with the fixed
// seed and start time the scripted tests compare runs with; returns what it printed (both
// streams), led by the exit status when it failed. The output lies beside the data folder.
inline std::string RunGameScript(const std::filesystem::path& dataDir, const std::filesystem::path& script,
                                 double seconds) {
    std::filesystem::create_directories(dataDir.parent_path());
    const std::filesystem::path out = dataDir.parent_path() / (dataDir.filename().string() + ".log");
    std::ostringstream command;
    command << '"' << SHOPFLOOR_EXECUTABLE << "\" --headless --seconds " << seconds << " --data-dir \""
            << dataDir.string() << "\" --input \"" << script.string() << "\" --seed 7 --start-time 2026-03-02T09:00:00Z > \""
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

// Plays `script` over run-1 and run-2 of `root`, each a data folder made by `prepare`, and checks
// what every scripted run must show: the run ended, no event of the script found nothing to press,
// and both runs printed the same lines. Returns the first run's output.
template <class Prepare>
std::string RunScriptTwice(const std::filesystem::path& root, Prepare prepare, const std::filesystem::path& script,
                           double seconds) {
    prepare(root / "run-1");
    prepare(root / "run-2");
    const std::string first = RunGameScript(root / "run-1", script, seconds);
    const std::string second = RunGameScript(root / "run-2", script, seconds);
    EXPECT_NE(first.find("shopfloor: ran "), std::string::npos) << first;
    EXPECT_EQ(first.find("Input script"), std::string::npos) << first;
    EXPECT_EQ(first, second);
    return first;
}

// The lines of `log` holding `fragment`, in order.
inline std::vector<std::string> LinesWith(const std::string& log, const std::string& fragment) {
    std::vector<std::string> found;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.find(fragment) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// Fails unless `log` holds every line of `road` in that order: a step the player missed breaks
// the chain.
inline void ExpectRoadInOrder(const std::string& log, const std::vector<std::string>& road) {
    size_t at = 0;
    for (const std::string& line : road) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "after offset " << at << ": " << line << "\n" << log;
        at = found + line.size();
    }
}

} // namespace shopfloor::testing
