/*
 * Runs SetLowerResolution with both flag values against two default indexes, then checks the
 * global quality level and the first captured log line.
 */
#include <gtest/gtest.h>

#include "core/QualityManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"

using namespace shopfloor;

namespace {

TEST(QualityManagerTest, LowerResolutionPicksLevelZeroElseTheDefault) {
    engine::World world;
    auto* quality = world.CreateGameObject("QualityManager")->AddComponent<QualityManager>();
    ASSERT_EQ(QualityManager::Instance(), quality);
    const struct {
        int defaultIndex;
        bool flag;
        int level;
        const char* line;
    } cases[] = {
        {1, true, 0, "Setting lower resolution True"},
        {1, false, 1, "Setting lower resolution False"},
        {2, false, 2, "Setting lower resolution False"},
        {2, true, 0, "Setting lower resolution True"},
    };
    for (const auto& c : cases) {
        // Starting each case at level 1 keeps the previous case's level from passing for this
        // one's result.
        engine::QualitySettings::SetQualityLevel(1);
        quality->DefaultQualityIndex = c.defaultIndex;
        engine::LogCapture log;
        quality->SetLowerResolution(c.flag);
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.level) << c.line << ", default " << c.defaultIndex;
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines()[0].text, c.line);
    }
    // A manager built directly, outside the world, shows the initial index.
    EXPECT_EQ(QualityManager().DefaultQualityIndex, 1);
    // The level is static and outlives this world, so the last case's 0 would otherwise carry
    // over.
    engine::QualitySettings::SetQualityLevel(2);
}

} // namespace
