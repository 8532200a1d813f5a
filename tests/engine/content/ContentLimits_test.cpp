// Content that a one-character slip or a hostile folder can produce: numbers past what the parser
// or the field holds, and nesting deep enough to run a recursive reader off its stack. Each is
// refused with a line naming the file and the field, and the loader goes on.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "ContentTestTypes.h"
#include "engine/content/ContentFile.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace contenttest;

namespace {

// times must not be negative: the cast to size_t would turn -1 into an enormous size and reserve
// would throw. Zero gives an empty string.
std::string Repeat(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// A template whose root has children nested this many levels below it.
std::string NestedTemplate(int levels) {
    // All the openers come first and then the same number of closers, so one level gives
    // {"template": {"name": "Top", "children": [{"name": "n"}]}}. Each level adds two levels of
    // JSON, an array and an object, to the two outer objects: 60 levels nest 122 deep and 30000
    // nest 60002 deep.
    return "{\"template\": {\"name\": \"Top\"" + Repeat(", \"children\": [{\"name\": \"n\"", levels) +
           Repeat("}]", levels) + "}}";
}

// Two limits are tested. 1e400 does not fit a double, so parsing itself overflows and the message
// quotes the number as authored. 1e39 fits a double but not a float, whose largest value is about
// 3.4028235e38, so the field refuses it and prints it as 1e+39. The 20-digit calories value is
// past 64 bits; the parser keeps it as a floating-point number, which is why the complaint is
// about the kind of number and not its range.
TEST(ContentLimitsTest, NumbersPastTheParserOrTheFieldNameTheFileAndTheField) {
    const struct {
        const char* file;
        const char* text;
        const char* line;
    } cases[] = {
        {"data/Overflow.json", R"({"asset": "TestItem", "price": 1e400})",
         "data/Overflow.json: field \"price\": number overflow parsing '1e400'"},
        {"data/Minus.json", R"({"asset": "TestItem", "title": "x", "price": -1e400})",
         "data/Minus.json: field \"price\": number overflow parsing '-1e400'"},
        {"data/Tier.json", R"({"asset": "TestFood", "tiers": [{"count": 1}, {"count": 2, "price": 1e400}]})",
         "data/Tier.json: field \"tiers[1].price\": number overflow parsing '1e400'"},
        {"data/Calories.json", R"({"asset": "TestFood", "calories": 1e999})",
         "data/Calories.json: field \"calories\": number overflow parsing '1e999'"},
        {"data/PastFloat.json", R"({"asset": "TestItem", "price": 1e39})",
         "data/PastFloat.json: field \"price\": number 1e+39 out of range"},
        {"data/BelowFloat.json", R"({"asset": "TestItem", "price": -3.5e38})",
         "data/BelowFloat.json: field \"price\": number -3.5e+38 out of range"},
        {"data/TierFloat.json", R"({"asset": "TestFood", "tiers": [{"count": 1, "price": 1e39}]})",
         "data/TierFloat.json: field \"tiers[0].price\": number 1e+39 out of range"},
        {"data/Huge.json", R"({"asset": "TestFood", "calories": 99999999999999999999})",
         "data/Huge.json: field \"calories\": expected an integer"},
        {"templates/Far.json", R"({"template": {"name": "Far", "position": [0, 1e39, 0]}})",
         "templates/Far.json: object \"Far\", field \"position[1]\": number 1e+39 out of range"},
        {"templates/Spin.json", R"({"template": {"name": "Spin", "rotation": [0, 0, 0, -1e39]}})",
         "templates/Spin.json: object \"Spin\", field \"rotation[3]\": number -1e+39 out of range"},
        {"templates/Door.json",
         R"({"template": {"name": "D", "components": [{"type": "TestDoor", "offset": [1e39, 0, 0]}]}})",
         "templates/Door.json: object \"D\", component \"TestDoor\", field \"offset[0]\": number 1e+39 out of range"},
        {"templates/Speed.json",
         R"({"template": {"name": "D", "components": [{"type": "TestDoor", "speed": 1e300}]}})",
         "templates/Speed.json: object \"D\", component \"TestDoor\", field \"speed\": number 1e+300 out of range"},
    };
    ScratchContent content;
    for (const auto& c : cases) {
        content.Write(c.file, c.text);
    }
    content.Use();
    for (const auto& c : cases) {
        // Each case has its own log, so a line left by an earlier file cannot satisfy a later
        // check.
        SCOPED_TRACE(c.file);
        LogCapture log;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The folder decides which loader the file goes to.
        const bool isTemplate = std::string(c.file).rfind("templates/", 0) == 0;
        if (isTemplate) {
            Template* t = Resources::LoadTemplate(c.file);
            // A refused template may come back as null or as an object that is not ready, and
            // either will do. A refused data asset must be null.
            EXPECT_TRUE(!t || !t->IsReady());
        } else {
            EXPECT_EQ(Resources::LoadDataAsset(c.file), nullptr);
        }
        EXPECT_TRUE(log.Contains(c.line)) << (log.Texts().empty() ? std::string("no log line") : log.Texts().front());
    }
}

TEST(ContentLimitsTest, TheLargestFiniteFloatStillLoads) {
    ScratchContent content;
    // Both numbers lie just inside the float range, the first within one float step of its lowest
    // value. The checks below use rounder bounds, -3.4e38 and 3.3e38, so they do not depend on how
    // the last digits round.
    content.Write("data/Edge.json", R"({"asset": "TestItem", "price": -3.4028234e38, "tiers": [{"price": 3.4e38}]})");
    content.Use();
    LogCapture log;
    auto* item = Resources::Load<TestItem>("data/Edge.json");
    ASSERT_NE(item, nullptr) << (log.Texts().empty() ? std::string() : log.Texts().front());
    EXPECT_LT(item->price, -3.4e38f);
    ASSERT_EQ(item->tiers.size(), 1u);
    EXPECT_GT(item->tiers[0].price, 3.3e38f);
}

// Arrays, objects and a mix of both are nested tens of thousands deep. Only the start of each
// field path is compared, as the full path would be as deep as the document.
TEST(ContentLimitsTest, DeepNestingIsRefusedBeforeAnyReaderRecurses) {
    const struct {
        const char* file;
        // An owning string, as the text is built at run time: a pointer into the temporary would
        // dangle once the table is initialised.
        std::string text;
        const char* field;
    } cases[] = {
        {"templates/Deep.json", NestedTemplate(30000), "templates/Deep.json: field \"template.children[0].children[0]"},
        {"data/Deep.json", "{\"asset\": \"TestItem\", \"tiers\": " + Repeat("[", 30000) + Repeat("]", 30000) + "}",
         "data/Deep.json: field \"tiers[0][0][0]"},
        {"scenes/Deep.json", "{\"scene\": " + Repeat("[{\"children\": ", 20000) + "[]" + Repeat("}]", 20000) + "}",
         "scenes/Deep.json: field \"scene[0].children"},
    };
    ScratchContent content;
    for (const auto& c : cases) {
        content.Write(c.file, c.text);
    }
    content.Use();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        Json doc;
        std::string normalized;
        // ReadJson is called directly, which shows the refusal happens while reading the JSON,
        // before a template, asset or scene is made from it.
        EXPECT_FALSE(Resources::ReadJson(c.file, normalized, doc));
        EXPECT_TRUE(log.Contains(c.field)) << (log.Texts().empty() ? std::string("no log line") : log.Texts().front());
        EXPECT_TRUE(log.Contains("nested deeper than 128 levels"));
    }
    LogCapture log;
    // The typed loaders must meet the same check. The new log counts one refusal for each of the
    // two calls, so the refusals in the loop above neither add to the count nor silence these.
    EXPECT_EQ(Resources::LoadTemplate("templates/Deep.json"), nullptr);
    EXPECT_EQ(Resources::LoadDataAsset("data/Deep.json"), nullptr);
    EXPECT_EQ(log.Count("nested deeper than 128 levels"), 2);
}

TEST(ContentLimitsTest, NestingWellPastAnyAuthoredFileStillLoads) {
    ScratchContent content;
    // 60 levels make 122 levels of JSON, under the limit of 128, and 61 nested objects counting
    // the root, under the object reader's limit of 64. Raising the number much would hit one of
    // the two.
    content.Write("templates/Tall.json", NestedTemplate(60));
    content.Use();
    LogCapture log;
    Template* t = Resources::LoadTemplate("templates/Tall.json");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->IsReady()) << (log.Texts().empty() ? std::string() : log.Texts().front());
    EXPECT_EQ(t->File().ObjectCount(), 61u);
}

// A document built in code does not pass the parser's depth check; the object reader has its own.
TEST(ContentLimitsTest, ObjectsNestedInADocumentBuiltInCodeStopAtTheReadersBound) {
    Json doc = Json::object();
    Json* at = &doc["template"];
    // Indexing a null value creates the object or array it needs, so each pass names the current
    // object and steps into a new first child. The loop avoids recursion, and the pointer stays
    // valid because nothing is added beside a child once it has been entered.
    for (int level = 0; level < 5000; ++level) {
        (*at)["name"] = "n";
        at = &(*at)["children"][0];
    }
    (*at)["name"] = "bottom";
    LogCapture log;
    EXPECT_EQ(ContentFile::Prepare(doc, "templates/Built.json", ContentFile::Kind::Template), nullptr);
    // The expected path holds 64 names, 63 followed by a slash and one more. The 64th object is
    // thus still accepted, and its children field is what gets refused.
    EXPECT_TRUE(log.Contains("templates/Built.json: object \"" + Repeat("n/", 63) + "n\", field \"children\": objects "
                             "nested deeper than 64 levels"))
        << (log.Texts().empty() ? std::string("no log line") : log.Texts().front());
}

// Each template instances the next: a long chain is read file inside file, so it is bounded too.
TEST(ContentLimitsTest, AChainOfTemplatesEachInstancingTheNextIsBounded) {
    ScratchContent content;
    const int files = 40;
    for (int i = 0; i < files; ++i) {
        // T0 to T38 each instance the following file, and T39 ends the chain with a plain object.
        const std::string next = i + 1 < files ? "{\"template\": \"templates/T" + std::to_string(i + 1) + ".json\"}"
                                               : "{\"name\": \"end\"}";
        content.Write("templates/T" + std::to_string(i) + ".json",
                      "{\"template\": {\"name\": \"T" + std::to_string(i) + "\", \"children\": [" + next + "]}}");
    }
    content.Write("templates/Short.json", R"({"template": {"children": [{"template": "templates/T30.json"}]}})");
    content.Use();
    LogCapture log;
    Template* whole = Resources::LoadTemplate("templates/T0.json");
    EXPECT_TRUE(!whole || !whole->IsReady());
    // T0 to T23 are the 24 files allowed to be open inside one another, so T24 is the first one
    // refused.
    EXPECT_TRUE(log.Contains("templates/T24.json: not loaded: templates and data assets refer to each other more than 24 "
                             "files deep"))
        << (log.Texts().empty() ? std::string("no log line") : log.Texts().front());

    // The refusal was about the depth it was read at, not the file: from a short chain it loads.
    Resources::UnloadAll();
    log.Clear();
    // Short.json and T30 to T39 make a chain of 11 files, well under 24.
    Template* shorter = Resources::LoadTemplate("templates/Short.json");
    ASSERT_NE(shorter, nullptr);
    EXPECT_TRUE(shorter->IsReady()) << (log.Texts().empty() ? std::string() : log.Texts().front());
}

} // namespace
