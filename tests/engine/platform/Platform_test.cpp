/*
 * Checks the platform layer from plain files up to preferences and cloud values, all in a
 * temporary folder of the test's own. Platform holds global settings for folders and simulated
 * faults; Files, Preferences, TextResources and CloudStore take their paths and behaviour from it.
 * So a test first sets what it needs there and then calls the layer above. Queued writes and cloud
 * synchronisation finish later, and those tests have to finish the writes or step the world before
 * they look at the outcome.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/CloudStore.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TextResources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fresh data folder (and cloud folder beside it) per test.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Together with the process id this gives a folder name that neither another test nor a
        // parallel process is using.
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("shopfloor-platform-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root);
        Platform::Reset();
        // The data folder is named but not created here, so the first write into it has to create
        // it.
        Platform::SetDataDir(root / "data");
    }
    void TearDown() override {
        // Pending writes must land before the settings are reset and the folder is removed; a late
        // one could bring the folder back.
        Files::WaitForWrites();
        Platform::Reset();
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(PlatformTest, FilesWriteReadAndDelete) {
    const fs::path file = Platform::DataPath("nested/file.txt");
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_FALSE(Files::ReadAllText(file).has_value());
    ASSERT_TRUE(Files::WriteAllText(file, "first"));
    EXPECT_EQ(*Files::ReadAllText(file), "first");
    // The length is given because the text holds a zero byte: 6 + 1 + 6 = 13. Built from the
    // literal alone the string would end after "second".
    ASSERT_TRUE(Files::WriteAtomic(file, std::string("second\0binary", 13)));
    EXPECT_EQ(*Files::ReadAllText(file), std::string("second\0binary", 13));
    EXPECT_FALSE(Files::Exists(Files::TempPathFor(file)));
    EXPECT_TRUE(Files::Delete(file));
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_TRUE(Files::Delete(file)) << "deleting a missing file leaves it missing";
}

TEST_F(PlatformTest, InterruptedAtomicWriteKeepsTheOldFile) {
    const fs::path file = Platform::DataPath("slot");
    ASSERT_TRUE(Files::WriteAtomic(file, "old"));
    // The write now stops between filling the temporary file and putting it in place of the
    // target. That is why the old text stays in the target and the new text is found under the
    // temporary name.
    Platform::SetInterruptAtomicWrites(true);
    std::string error;
    EXPECT_FALSE(Files::WriteAtomic(file, "new", &error));
    EXPECT_NE(error.find("interrupted"), std::string::npos);
    EXPECT_EQ(*Files::ReadAllText(file), "old");
    EXPECT_EQ(*Files::ReadAllText(Files::TempPathFor(file)), "new");
    Platform::SetInterruptAtomicWrites(false);
    // The leftover temporary file must not get in the way of the next write.
    ASSERT_TRUE(Files::WriteAtomic(file, "newer"));
    EXPECT_EQ(*Files::ReadAllText(file), "newer");
}

TEST_F(PlatformTest, QueuedWritesLandInOrderAndAFailedStepSkipsTheRestOfItsBatch) {
    const fs::path a = Platform::DataPath("a"), b = Platform::DataPath("b"), c = Platform::DataPath("c");
    std::vector<std::string> told;
    auto tell = [&](std::string name) {
        // The name is copied into the returned callback because the callback outlives this call.
        // The list is taken by reference and must exist until the outcomes are delivered.
        return [&told, name](bool ok, const std::string& error) { told.push_back(name + (ok ? " ok" : " " + error)); };
    };
    Files::QueueAtomicWrite(a, "1", tell("first"));
    std::vector<Files::QueuedStep> broken;
    // A step reports failure by returning false and filling in the error. The step for b behind it
    // in the same batch is then skipped, but the batch queued afterwards still runs.
    broken.push_back([](std::string* error) {
        *error = "no room";
        return false;
    });
    broken.push_back(Files::AtomicWriteStep(b, std::string("never")));
    Files::QueueWrites(std::move(broken), tell("broken"));
    std::vector<Files::QueuedStep> produced;
    // The text of a step can also come from a callable that fills it in and returns whether that
    // worked.
    produced.push_back(Files::AtomicWriteStep(a, [](std::string& text, std::string*) {
        text = "2";
        return true;
    }));
    produced.push_back(Files::AtomicWriteStep(c, std::string("3")));
    Files::QueueWrites(std::move(produced), tell("produced"));

    EXPECT_EQ(*Files::ReadAllText(a), "2") << "a read waits for the writes queued before it";
    // Reading waits for the disk but does not run the callbacks. They run in FinishWrites, so a
    // caller decides when its own code is called back.
    EXPECT_TRUE(told.empty()) << "outcomes are told only where they are taken in";
    EXPECT_FALSE(Files::Exists(b));
    EXPECT_EQ(*Files::ReadAllText(c), "3");
    EXPECT_FALSE(Files::Exists(Files::TempPathFor(a)));
    Files::FinishWrites();
    // There is one outcome per batch, not per step, in the order of queueing.
    EXPECT_EQ(told, (std::vector<std::string>{"first ok", "broken no room", "produced ok"}));
    EXPECT_EQ(Files::PendingWrites(), 0);

    // A direct write lands after the queued ones, whatever their order on the writer thread.
    Files::QueueAtomicWrite(a, "queued");
    // If the direct write overtook the queued one, "queued" would land last and the newer text
    // would be lost.
    ASSERT_TRUE(Files::WriteAtomic(a, "direct"));
    EXPECT_EQ(*Files::ReadAllText(a), "direct");
    Files::FinishWrites();
}

TEST_F(PlatformTest, WriteIntoAFolderThatCannotBeMadeFails) {
    // "blocker" is an ordinary file, so no folder of that name can be created for the second
    // write.
    ASSERT_TRUE(Files::WriteAllText(Platform::DataPath("blocker"), "x"));
    std::string error;
    EXPECT_FALSE(Files::WriteAtomic(Platform::DataPath("blocker/inside"), "y", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(PlatformTest, TextResourcesFindNamesWithOrWithoutExtension) {
    Platform::SetContentDir(root / "content");
    ASSERT_TRUE(Files::WriteAllText(root / "content" / "save.json", "{\"a\":1}"));
    ASSERT_TRUE(Files::WriteAllText(root / "content" / "notes.txt", "hello"));
    // Both are asked for by bare name; the lookup finds the .json and the .txt file by itself.
    EXPECT_EQ(*TextResources::Load("save"), "{\"a\":1}");
    EXPECT_EQ(*TextResources::Load("notes"), "hello");
    EXPECT_FALSE(TextResources::Load("missing").has_value());
}

TEST_F(PlatformTest, ContentDirComesFromTheEnvironmentByDefault) {
    const char* env = std::getenv("SHOPFLOOR_CONTENT_DIR");
    // The reset drops the folders set up by the fixture, so the default shows. A variable that is
    // set but empty counts as not set.
    Platform::Reset();
    EXPECT_EQ(Platform::ContentDir(), fs::path(env && *env ? env : "content"));
}

TEST_F(PlatformTest, CloudFolderLiesBesideTheDataFolder) {
    EXPECT_EQ(Platform::CloudDir(), root / "data-cloud");
    // The added empty part leaves a trailing separator, so the last component of the path is
    // empty. Appending "-cloud" to it directly would give a folder inside the data folder.
    Platform::SetDataDir(root / "data" / "");
    EXPECT_EQ(Platform::CloudDir(), root / "data-cloud");
    // A cloud folder set explicitly wins over the one derived from the data folder.
    Platform::SetCloudDir(root / "elsewhere");
    EXPECT_EQ(Platform::CloudDir(), root / "elsewhere");
    EXPECT_TRUE(Platform::IsNetworkReachable());
}

// A relative data folder is taken from the working folder: "." must not put the cloud copy inside
// the data folder it is meant to stand beside.
TEST_F(PlatformTest, CloudFolderOfARelativeDataFolderLiesBesideItsAbsolutePath) {
    const fs::path here = fs::current_path();
    // With /a/b as the working folder, "." and "./" give /a/b-cloud, ".." gives /a-cloud and
    // "shop" gives /a/b/shop-cloud. "shop/inner/.." has to be reduced to "shop" before the name is
    // taken.
    const struct {
        const char* dataDir;
        fs::path cloudDir;
    } cases[] = {
        {".", here.parent_path() / (here.filename().string() + "-cloud")},
        {"./", here.parent_path() / (here.filename().string() + "-cloud")},
        {"..", here.parent_path().parent_path() / (here.parent_path().filename().string() + "-cloud")},
        {"shop", here / "shop-cloud"},
        {"shop/inner/..", here / "shop-cloud"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataDir);
        Platform::SetDataDir(c.dataDir);
        EXPECT_EQ(Platform::CloudDir(), c.cloudDir);
    }
}

TEST_F(PlatformTest, PreferencesKeepIntsAndStringsAcrossReloads) {
    EXPECT_EQ(Preferences::GetInt("Index", 7), 7);
    // Reading with a default does not store that default.
    EXPECT_FALSE(Preferences::HasKey("Index"));
    Preferences::SetInt("Index", 3);
    Preferences::SetString("Name", "shop");
    EXPECT_EQ(Preferences::GetInt("Index"), 3);
    EXPECT_EQ(Preferences::GetString("Name"), "shop");
    EXPECT_EQ(Preferences::GetInt("Name", -1), -1) << "a string key read as an integer gives the default";
    EXPECT_EQ(Preferences::GetString("Index", "none"), "none");
    // The setters write the file by themselves; no separate save call is needed.
    EXPECT_TRUE(Files::Exists(Platform::DataPath(Preferences::FileName)));

    // Another data folder starts empty; coming back reads the file again.
    Platform::SetDataDir(root / "other");
    EXPECT_FALSE(Preferences::HasKey("Index"));
    // Changing the folder is enough to drop the values held in memory, so a caller need not
    // reload.
    Platform::SetDataDir(root / "data");
    EXPECT_EQ(Preferences::GetInt("Index"), 3);

    Preferences::DeleteKey("Index");
    EXPECT_FALSE(Preferences::HasKey("Index"));
    EXPECT_TRUE(Preferences::HasKey("Name"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("Name"));
}

TEST_F(PlatformTest, UnreadablePreferencesStartEmptyWithOneLine) {
    ASSERT_TRUE(Files::WriteAllText(Platform::DataPath(Preferences::FileName), "{broken"));
    Platform::SetDataDir(root / "data");
    // The complaint is logged when the file is first read, so capturing has to begin before the
    // first query.
    LogCapture log;
    EXPECT_EQ(Preferences::GetInt("Index", 5), 5);
    EXPECT_EQ(log.Count("Preferences:"), 1);
    // A broken file does not block the store: new values can be set and read back.
    Preferences::SetInt("Index", 1);
    EXPECT_EQ(Preferences::GetInt("Index", 5), 1);
}

TEST_F(PlatformTest, CloudValuesPersistInTheirFolder) {
    {
        World world;
        CloudStore& cloud = CloudStore::Get();
        EXPECT_TRUE(cloud.IsAvailable());
        EXPECT_EQ(cloud.GetString("SAVE_DATA"), "");
        cloud.SetString("SAVE_DATA", "payload");
        // The key looks like a path, but the file name is made from the key in hex, so its dots
        // and slash cannot lead out of the cloud folder. Used directly it would end up as "escape"
        // in the root.
        cloud.SetString("../escape", "stays inside");
        EXPECT_EQ(cloud.GetString("SAVE_DATA"), "payload");
    }
    EXPECT_FALSE(fs::exists(root / "escape"));
    {
        World world;
        // The store is fetched again in the new World instead of keeping the reference from the
        // scope before.
        CloudStore& cloud = CloudStore::Get();
        EXPECT_EQ(cloud.GetString("SAVE_DATA"), "payload");
        EXPECT_EQ(cloud.GetString("../escape"), "stays inside");
        cloud.Remove("SAVE_DATA");
        EXPECT_FALSE(cloud.HasKey("SAVE_DATA"));
    }
    World world;
    // The removal has to reach the folder too, or the value would be back in this third World.
    EXPECT_FALSE(CloudStore::Get().HasKey("SAVE_DATA"));
    Platform::SetCloudAvailable(false);
    EXPECT_FALSE(CloudStore::Get().IsAvailable());
}

TEST_F(PlatformTest, SynchronisationCompletesOnALaterFrameAsTheHostChooses) {
    struct Case {
        CloudSyncOutcome outcome;
        int frames;
        int completions;
        bool success;
    };
    // A row holds the outcome, the delay in frames, how many completions are expected and the flag
    // they carry. With Never no completion arrives, so its flag is not compared.
    for (const Case& c : {Case{CloudSyncOutcome::Success, 1, 1, true}, Case{CloudSyncOutcome::Success, 3, 1, true},
                          Case{CloudSyncOutcome::Failure, 2, 1, false}, Case{CloudSyncOutcome::Never, 1, 0, false}}) {
        World world;
        Platform::SetCloudSyncOutcome(c.outcome, c.frames);
        CloudStore& cloud = CloudStore::Get();
        int events = 0, callbacks = 0;
        // Starts as the opposite of the expected flag, so a handler that is not called cannot pass
        // the check by chance.
        bool lastFlag = !c.success;
        int64_t completedFrame = -1;
        cloud.OnSynchronizeComplete.Add([&](bool ok) {
            ++events;
            lastFlag = ok;
            completedFrame = Time::frameCount;
        });
        world.Step(0.016f);
        const int64_t requestedFrame = Time::frameCount;
        cloud.Synchronize([&](bool) { ++callbacks; });
        EXPECT_EQ(events, 0) << "never within the call";
        // Ten frames are well beyond the longest delay of three, so a second, unwanted completion
        // would show up too.
        world.StepFrames(10, 0.016f);
        EXPECT_EQ(events, c.completions);
        EXPECT_EQ(callbacks, c.completions);
        if (c.completions) {
            EXPECT_EQ(lastFlag, c.success);
            // The delay is counted from the frame of the request: requested in frame n with a
            // delay of 3, it completes in frame n + 3.
            EXPECT_EQ(completedFrame, requestedFrame + c.frames);
        }
    }
}

TEST_F(PlatformTest, SuccessfulSynchronisationReadsWhatAnotherDeviceWrote) {
    World world;
    CloudStore& cloud = CloudStore::Get();
    {
        // A second store on the same folder stands for another device.
        CloudStore other;
        other.SetString("SAVE_DATA", "from elsewhere");
    }
    // The file is already in the folder, but this store answers from its own copy in memory and
    // picks up foreign changes when it synchronises.
    EXPECT_EQ(cloud.GetString("SAVE_DATA"), "");
    cloud.Synchronize();
    // One step is enough because no outcome was set: by default synchronising succeeds on the next
    // frame.
    world.Step(0.016f);
    EXPECT_EQ(cloud.GetString("SAVE_DATA"), "from elsewhere");
}

} // namespace
