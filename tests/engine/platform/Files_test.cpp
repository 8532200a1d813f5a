/*
 * Checks how file access copes with bad surroundings: links planted at temporary names, huge
 * files, leftovers of writes cut short and numbers that do not fit. The fixture points Platform at
 * fresh data and cloud folders. The tests plant a file there by hand and then go through Files,
 * Preferences or CloudStore, expecting a default value or a refusal with a reason instead of a
 * crash or a changed foreign file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/CloudStore.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart, and the counter keeps tests within
        // one process apart.
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("shopfloor-files-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root);
        // Platform settings are global, so they are reset before the folders are set; the other
        // way round the reset would undo them.
        Platform::Reset();
        Platform::SetDataDir(root / "data");
        Platform::SetCloudDir(root / "cloud");
        fs::create_directories(root / "data");
        fs::create_directories(root / "cloud");
    }
    void TearDown() override {
        // Queued writes are waited for first, so none can land in the folder while it is being
        // removed.
        Files::WaitForWrites();
        Platform::Reset();
        fs::remove_all(root);
    }
    // A file that claims gigabytes and holds none of them on the disk.
    static void MakeHuge(const fs::path& path) {
        { std::ofstream(path, std::ios::binary) << "{"; }
        // The size becomes 3 * 2^30 bytes, about 3.2 billion, which overflows a 32-bit int, hence
        // the wide type. The stream above is a temporary and is closed before the resize.
        fs::resize_file(path, uintmax_t{3} << 30);
    }
    fs::path root;
};

TEST_F(FilesTest, AtomicWriteReplacesWhateverSitsAtItsTemporaryNameWithoutWritingThroughIt) {
    const fs::path outside = root / "outside.txt";
    const fs::path target = Platform::DataPath("save_2");
    // The temporary name can be worked out in advance from the target, which is what lets a test
    // put something there first.
    const fs::path temp = Files::TempPathFor(target);
    struct Case {
        const char* name;
        void (*plant)(const fs::path& temp, const fs::path& outside);
    };
    const std::vector<Case> cases = {
        {"a link to a file outside the folder",
         [](const fs::path& t, const fs::path& o) { fs::create_symlink(o, t); }},
        {"a link to a file that does not exist yet",
         [](const fs::path& t, const fs::path& o) { fs::create_symlink(o.string() + ".new", t); }},
        {"a stale temporary file of a write cut short",
         [](const fs::path& t, const fs::path&) { ASSERT_TRUE(Files::WriteAllText(t, "half a save")); }},
        {"nothing", [](const fs::path&, const fs::path&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same state: known text outside, no file behind the dangling
        // link, and an old target.
        ASSERT_TRUE(Files::WriteAllText(outside, "not the game's"));
        fs::remove(outside.string() + ".new");
        ASSERT_TRUE(Files::WriteAtomic(target, "old"));
        c.plant(temp, outside);
        std::string error;
        ASSERT_TRUE(Files::WriteAtomic(target, "new", &error)) << error;
        EXPECT_EQ(*Files::ReadAllText(target), "new");
        EXPECT_FALSE(fs::is_symlink(target));
        // symlink_status looks at the link itself. A plain exists would follow a dangling link and
        // report that nothing is there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
        EXPECT_EQ(*Files::ReadAllText(outside), "not the game's");
        EXPECT_FALSE(fs::exists(outside.string() + ".new"));
    }
}

TEST_F(FilesTest, AnOversizedFileIsRefusedAsBroken) {
    const fs::path huge = Platform::DataPath("huge");
    MakeHuge(huge);
    std::string error;
    EXPECT_FALSE(Files::ReadAllText(huge, &error).has_value());
    EXPECT_NE(error.find("is larger than"), std::string::npos) << error;

    // A device with no size at all stops at the cap too.
    error.clear();
    // The device reports no useful size and never ends, so a check of the size before reading is
    // not enough; the bytes have to be counted while they are read.
    EXPECT_FALSE(Files::ReadAllText("/dev/zero", &error).has_value());
    EXPECT_NE(error.find("is larger than"), std::string::npos) << error;

    // The preferences and the cloud store take it as a broken file and go on.
    MakeHuge(Platform::DataPath(Preferences::FileName));
    {
        LogCapture log;
        EXPECT_EQ(Preferences::GetInt("DataSaver.LastSaveIndexKey", -1), -1);
        EXPECT_TRUE(log.Contains("is unreadable (")) << "the reason is in the line";
    }

    // The cloud key "SAVE_DATA" in its hex file name.
    MakeHuge(Platform::CloudDir() / "534156455f44415441.value");
    // Capturing starts before the World and the store are made, so the line is caught whichever of
    // them causes the folder to be read.
    LogCapture log;
    World world;
    EXPECT_FALSE(CloudStore::Get().HasKey("SAVE_DATA"));
    EXPECT_TRUE(log.Contains("CloudStore: value skipped:"));
}

TEST_F(FilesTest, StaleTemporaryFilesAreRemovedWhenTheirFolderIsRead) {
    const fs::path prefsTemp = Files::TempPathFor(Platform::DataPath(Preferences::FileName));
    // The file name is the key in hex: 6b, 65 and 79 are the letters of "key".
    const fs::path cloudTemp = Files::TempPathFor(Platform::CloudDir() / "6b6579.value");
    ASSERT_TRUE(Files::WriteAllText(prefsTemp, "{\"cut\": 1"));
    ASSERT_TRUE(Files::WriteAllText(cloudTemp, "cut short"));
    // This read is what triggers the clean-up. The half-written text must not be taken up as
    // preferences either.
    EXPECT_FALSE(Preferences::HasKey("cut"));
    EXPECT_FALSE(fs::exists(prefsTemp));
    World world;
    EXPECT_FALSE(CloudStore::Get().HasKey("key"));
    EXPECT_FALSE(fs::exists(cloudTemp));
}

TEST_F(FilesTest, APreferenceBeyondAnIntIsDroppedNotWrapped) {
    // 4294967296 is 2^32, which would wrap to 0 in a 32-bit int. It has to count as absent and
    // give the default, while the good value beside it is kept.
    ASSERT_TRUE(Files::WriteAllText(Platform::DataPath(Preferences::FileName),
                                    R"({"wraps": 4294967296, "negative": -4294967297, "kept": 3})"));
    EXPECT_EQ(Preferences::GetInt("wraps", -1), -1);
    EXPECT_EQ(Preferences::GetInt("negative", -1), -1);
    EXPECT_EQ(Preferences::GetInt("kept", -1), 3);
}

} // namespace
