#include <gtest/gtest.h>

#include <algorithm>

#include "ContentTestTypes.h"
#include "engine/content/ContentCheck.h"

using namespace engine;
using namespace contenttest;

namespace {

bool AnyContains(const std::vector<std::string>& lines, const std::string& fragment) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

// Every scene, template and data asset that ships loads without an error. This executable knows
// only the engine's types: once the content names the game's own, the game's tests check it.
TEST(ContentCheckTest, ShippedContentHasNoErrors) {
    const std::vector<std::string> errors = CheckContent(SHOPFLOOR_CONTENT_DIR);
    if (AnyContains(errors, "unknown component type") || AnyContains(errors, "unknown data asset type")) {
        GTEST_SKIP() << "the shipped content uses types this executable does not link: "
                     << ::testing::PrintToString(errors);
    }
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST(ContentCheckTest, GoodFixturesHaveNoErrors) {
    const std::vector<std::string> errors = CheckContent(Fixtures() / "good");
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST(ContentCheckTest, BrokenFixturesReportEveryErrorWithFileObjectAndField) {
    const std::vector<std::string> errors = CheckContent(Fixtures() / "broken");
    const char* expected[] = {
        "data/Bad.json: field \"price\": expected a number, got an array",
        "scenes/Yard.json: object \"Yard\", field \"components[0]\": unknown component type \"NoSuchComponent\"",
        "scenes/Yard.json: object \"Shed\", component \"TestDoor\", field \"partner\": missing reference",
        "scenes/Yard.json: object \"Shed\", component \"TestDoor\", field \"speed\": expected a number, got a string",
        "templates/Gate.json: object \"Gate\", component \"TestDoor\", field \"sped\": unknown field of TestDoor",
        "templates/Gate.json: object \"Gate/Post\", component \"TestDoor\", field \"state\": \"Ajar\" is not a value",
        "scenes/Yard.json: object \"[2]\", field \"template\": cannot load the template \"templates/Gate.json\"",
        "scenes/Attic.json: object \"Attic\", component \"TestLamp\", field \"brightness\": expected a number",
        "scenes/Attic.json: object \"Attic\", component \"TestLamp\", field \"lights[1]\": unknown layer name",
    };
    for (const char* fragment : expected) {
        EXPECT_TRUE(AnyContains(errors, fragment)) << "missing \"" << fragment << "\" in " << ::testing::PrintToString(errors);
    }
}

} // namespace
