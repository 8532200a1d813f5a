#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ContentTestTypes.h"
#include "engine/content/ContentCheck.h"

using namespace engine;
using namespace contenttest;

namespace {

bool AnyContains(const std::vector<std::string>& lines, const std::string& fragment) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

// The game's own types are unknown to this executable.
bool IsUnknownType(const std::string& error) {
    return error.find(": unknown component type \"") != std::string::npos ||
           error.find(": unknown data asset type \"") != std::string::npos;
}

// Every scene, template and data asset that ships, as far as the engine reads it: this executable
// knows only the engine's types, so the game's are reported unknown (the game's tests check
// those), and anything else wrong with the engine's own components, the files, references and
// layer names is an error.
TEST(ContentCheckTest, ShippedContentHasNoErrorsInTheEnginesOwnTypes) {
    const std::vector<std::string> errors = CheckContent(SHOPFLOOR_CONTENT_DIR);
    // A file with a game type fails to load here, and so do the places that use it as a template.
    std::set<std::string> unreadable;
    for (const std::string& e : errors) {
        if (IsUnknownType(e)) {
            unreadable.insert(e.substr(0, e.find(':')));
        }
    }
    auto followsFromUnreadable = [&](const std::string& e) {
        for (const std::string& file : unreadable) {
            if (e == file + ": failed to load earlier; not loaded" ||
                e.ends_with("cannot load the template \"" + file + "\"")) {
                return true;
            }
        }
        return false;
    };
    for (const std::string& e : errors) {
        if (!IsUnknownType(e) && !followsFromUnreadable(e)) {
            ADD_FAILURE() << e;
        }
    }
    EXPECT_FALSE(unreadable.empty()) << "the shipped content names none of the game's types: is it all there?";
}

// An object with a component of a type this executable lacks still has its engine components
// checked field by field, so the check above sees their faults.
TEST(ContentCheckTest, AnUnknownComponentLeavesTheObjectsOtherComponentsChecked) {
    const std::vector<std::string> errors = CheckContent(Fixtures() / "broken");
    EXPECT_TRUE(AnyContains(errors, "scenes/Yard.json: object \"Yard\", field \"components[0]\": unknown component type"));
    EXPECT_TRUE(AnyContains(errors, "scenes/Yard.json: object \"Yard\", component \"TestDoor\", field \"serial\": "
                                    "expected an integer"))
        << ::testing::PrintToString(errors);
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
