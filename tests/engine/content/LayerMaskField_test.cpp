/*
 * Checks the layer mask field in both directions: from authored JSON to bits through a whole scene
 * load, and from bits to JSON and back through the codec. Layer names are shared by the whole
 * program, so each test sets up those it relies on, the first with a layers.json in a scratch
 * folder and the second with a guard that restores the old names.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ContentTestTypes.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/LayerNames.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace contenttest;

namespace {

// layer must be 0 to 31. The unsigned 1 keeps the shift for layer 31 well defined.
constexpr uint32_t Bit(int layer) { return 1u << layer; }

// Reads a layer mask the way a loading file does.
bool Read(const Json& j, LayerMask& out) {
    PrepareContext ctx("test", nullptr);
    auto value = CodecOf<LayerMask>().Prepare(j, ctx);
    // Prepare does the checking and gives null for a value it refuses, in which case out is left
    // untouched; only Apply writes to it.
    if (!value) {
        return false;
    }
    value->Apply(&out, content_detail::NoBuild());
    return true;
}

TEST(LayerMaskFieldTest, AMaskIsANumberOrAListOfLayerNames) {
    struct Case {
        const char* authored;
        uint32_t mask;
        const char* error; // null when it loads
    };
    // 320 is 64 + 256, the bits of layers 6 and 8. Names are combined by bit, so naming "Tool"
    // twice changes nothing. A list takes names only, which is why 6 is refused inside one
    // although a bare number is accepted. 4294967295 is the largest 32-bit mask and the next
    // number is out of range.
    const Case cases[] = {
        {"0", 0, nullptr},
        {"320", Bit(6) | Bit(8), nullptr},
        {"4294967295", ~0u, nullptr},
        {R"(["Default", "Tool"])", Bit(0) | Bit(8), nullptr},
        {R"(["Tool", "interactable", "Tool"])", Bit(6) | Bit(8), nullptr},
        {"[]", 0, nullptr},
        {R"(["Tool", "Nowhere"])", 0, "field \"lights[1]\": unknown layer name \"Nowhere\""},
        {"[6]", 0, "field \"lights[0]\": expected a layer name, got an integer"},
        {R"("Tool")", 0, "field \"lights\": expected a layer mask (a number or a list of layer names), got a string"},
        {"1.5", 0, "field \"lights\": expected a layer mask (a number or a list of layer names), got a number"},
        {"-1", 0, "field \"lights\": integer -1 out of range 0..4294967295"},
        {"4294967296", 0, "field \"lights\": integer out of range"},
    };
    ScratchContent content;
    content.Write("layers.json", R"({ "layers": { "interactable": 6, "Tool": 8 } })");
    content.Use();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authored);
        // The same scene file is rewritten for each case, with the authored text placed as the
        // value of lights.
        content.Write("scenes/Room.json", std::string(R"({ "scene": [ { "name": "Lamp", "components": [
            { "type": "TestLamp", "lights": )") + c.authored + " } ] } ] }");
        // A new world for each case, so that Find meets this case's lamp and not an earlier one.
        World world;
        LogCapture log;
        const bool loaded = SceneManager::LoadScene("Room");
        if (!c.error) {
            ASSERT_TRUE(loaded) << testing::PrintToString(log.Texts());
            EXPECT_EQ(GameObject::Find("Lamp")->GetComponent<TestLamp>()->lights, c.mask);
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_TRUE(log.Contains(std::string("scenes/Room.json: object \"Lamp\", component \"TestLamp\", ") + c.error))
                << testing::PrintToString(log.Texts());
        }
    }
}

// Layer names are the whole program's: gives some layers the names a test needs, puts the earlier
// names back at the end.
class LayerNamesForTest {
public:
    LayerNamesForTest(std::initializer_list<std::pair<int, const char*>> names) {
        for (const auto& [layer, name] : names) {
            // The old name has to be saved before it is replaced. List a layer only once: a second
            // entry would save the test's own name, and the destructor, going in the same order,
            // would leave that one in place.
            saved_.emplace_back(layer, LayerMask::LayerToName(layer));
            LayerMask::SetLayerName(layer, name);
        }
    }
    ~LayerNamesForTest() {
        for (const auto& [layer, name] : saved_) {
            LayerMask::SetLayerName(layer, name);
        }
    }

private:
    std::vector<std::pair<int, std::string>> saved_;
};

TEST(LayerMaskFieldTest, AWrittenMaskNamesItsLayersWhereItCanAndReadsBackTheSame) {
    const LayerNamesForTest names{{0, "Default"}, {2, "Ignore Raycast"}, {5, "UI"}, {9, "Test Layer Nine"}, {20, ""}};
    struct Case {
        uint32_t mask;
        const char* written;
    };
    // Names come out in layer order. One nameless layer turns the whole mask into a number: layers
    // 0 and 20 give 1 + 1048576 = 1048577. The full mask is a number for the same reason, as it
    // includes layer 20.
    const Case cases[] = {
        {0, "[]"},
        {Bit(0) | Bit(5), R"(["Default","UI"])"},
        {Bit(2) | Bit(9), R"(["Ignore Raycast","Test Layer Nine"])"},
        {Bit(0) | Bit(20), "1048577"}, // layer 20 has no name
        {~0u, "4294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const Json written = LayerMaskToJson(LayerMask(c.mask));
        EXPECT_EQ(written.dump(), c.written);
        LayerMask read;
        ASSERT_TRUE(Read(written, read));
        EXPECT_EQ(read.value, c.mask);
    }

    // A layer whose name an earlier layer also has would read back as that layer: written by number.
    const LayerNamesForTest twice{{7, "Default"}};
    // Layer 0 still holds "Default" from the first guard, so layer 7 is written as 1 << 7 = 128.
    EXPECT_EQ(LayerMaskToJson(LayerMask(Bit(7))).dump(), "128");
}

} // namespace
