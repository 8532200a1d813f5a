// A run of the game saving in a loop is killed (SIGKILL) at random moments, again and again; every
// restart must load a save at least as new as the last one that completed. The runs are this test
// executable itself, started on the child test below, in folders of the parent's.
#include "tests/core/DataSaverFixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/support/LoadSave.h"

namespace shopfloor::testing {
namespace {

constexpr const char* RootVariable = "SHOPFLOOR_KILL_ROOT";
constexpr const char* RunVariable = "SHOPFLOOR_KILL_RUN";
constexpr int ReportFd = 3;

void Report(char what, float dollars) {
    const std::string line = what + std::to_string(static_cast<long>(dollars)) + "\n";
    if (::write(ReportFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        std::_Exit(3);
    }
}

// The child: loads, reports what it loaded ("L"), then saves for ever, reporting each save once it
// is wholly on the disk ("S"). Runs alternate their clocks a month ahead and a month behind, and
// every third run cannot reach the cloud, so the local save and the cloud copy disagree.
TEST(DataSaverKill, DISABLED_SavingRun) {
    const char* root = std::getenv(RootVariable);
    const char* runText = std::getenv(RunVariable);
    if (!root || !runText) {
        GTEST_SKIP() << "started only by the kill test";
    }
    const int run = std::atoi(runText);
    engine::Platform::Reset();
    engine::Platform::SetDataDir(fs::path(root) / "data");
    engine::Platform::SetCloudDir(fs::path(root) / "cloud");
    engine::Platform::SetContentDir(SHOPFLOOR_CONTENT_DIR);
    engine::Platform::SetCloudAvailable(run % 3 != 2);
    engine::World world;
    engine::Clock::SetStart(engine::DateTime::FromParts(2026, run % 2 ? 7 : 5, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    DataSaver* saver = world.CreateGameObject("DataSaver")->AddComponent<DataSaver>();
    ASSERT_TRUE(SynchroniseAndLoad(world, *saver));
    Report('L', saver->GetDollars());
    while (true) {
        saver->IncreaseDollars(1.0f);
        engine::Files::FinishWrites();
        Report('S', saver->GetDollars());
        world.Step(0.02f);
    }
}

struct Child {
    pid_t pid = -1;
    int reports = -1;
};

Child StartRun(const fs::path& root, int run) {
    // Everything the child needs is made before the fork: between the fork and the exec a
    // process with threads may only make plain system calls.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        environment.emplace_back(*e);
    }
    environment.push_back(std::string(RootVariable) + "=" + root.string());
    environment.push_back(std::string(RunVariable) + "=" + std::to_string(run));
    std::vector<char*> envp;
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    char filter[] = "--gtest_filter=DataSaverKill.DISABLED_SavingRun";
    char disabled[] = "--gtest_also_run_disabled_tests";
    char self[] = "/proc/self/exe";
    char* argv[] = {self, filter, disabled, nullptr};
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], ReportFd);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        ::execve(self, argv, envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// The next report line, or an empty text when the run ended or said nothing for a long while
// (a run that hangs is a failure, not a wait).
std::string NextLine(int fd, std::string& pending) {
    while (true) {
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return line;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20'000) <= 0) {
            return {};
        }
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) {
            return {};
        }
        pending.append(buf, static_cast<size_t>(n));
    }
}

TEST(DataSaverKill, EveryRestartLoadsASaveAtLeastAsNewAsTheLastCompletedOne) {
    GameFolders folders("kill");
    std::mt19937 rng(19);
    const auto start = std::chrono::steady_clock::now();
    constexpr int MaxRuns = 200;
    long lastCompleted = 100; // the shipped save
    int kills = 0;
    int lost = 0;
    int saves = 0;
    int run = 0;
    for (; run < MaxRuns && std::chrono::steady_clock::now() - start < std::chrono::seconds(15); ++run) {
        const Child child = StartRun(folders.Root(), run);
        ASSERT_GT(child.pid, 0);
        // Killed after 0 to 3 completed saves, at a random point of the work that follows.
        const int savesBeforeKill = static_cast<int>(rng() % 4);
        const uint32_t spin = rng() % 400'000;
        std::string pending;
        int seen = 0;
        bool hung = false;
        while (seen <= savesBeforeKill) {
            const std::string line = NextLine(child.reports, pending);
            if (line.empty()) {
                hung = true;
                break;
            }
            const long dollars = std::atol(line.c_str() + 1);
            if (line[0] == 'L') {
                lost += dollars < lastCompleted ? 1 : 0;
                EXPECT_GE(dollars, lastCompleted) << "run " << run << " loaded an older save";
            } else {
                lastCompleted = dollars;
                ++saves;
            }
            ++seen;
        }
        uint32_t mix = 0;
        for (uint32_t i = 0; i < spin; ++i) {
            mix = mix * 31 + i;
        }
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        // A save may have completed between the last line read and the kill.
        while (true) {
            const std::string line = NextLine(child.reports, pending);
            if (line.empty()) {
                break;
            }
            if (line[0] == 'S') {
                lastCompleted = std::atol(line.c_str() + 1);
                ++saves;
            }
        }
        ::close(child.reports);
        ASSERT_FALSE(hung) << "run " << run << " stopped reporting";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "run " << run << " ended by itself (spun to " << mix << ")";
        ++kills;
    }
    // The last kill is checked by one more start, here.
    engine::World world;
    DataSaver* saver = world.CreateGameObject("DataSaver")->AddComponent<DataSaver>();
    engine::Platform::SetNetworkReachable(true);
    ASSERT_TRUE(SynchroniseAndLoad(world, *saver));
    EXPECT_GE(static_cast<long>(saver->GetDollars()), lastCompleted);
    EXPECT_GE(kills, 5) << "too few kills to mean anything";
    EXPECT_GT(saves, kills / 2);
    std::printf("kill test: %d runs killed, %d saves completed, %d restarts lost a completed save\n", kills, saves,
                lost);
}

} // namespace
} // namespace shopfloor::testing
