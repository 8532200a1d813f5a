#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "store/boxes/CardboxProhibitTrigger.h"
#include "tests/store/boxes/BoxFixture.h"

namespace shopfloor::testing {
namespace {

// A no-box volume on the floor at z 8 (x -1..1, z 7..9, up to 1 m high) and the shipped product
// and furniture boxes dropped into it side by side; the spawner's safe area is the point (5, 1, 5).
class ProhibitTriggerTest : public BoxTest {
public:
    void BuildZone() {
        BuildBoxStore([&] {
            engine::GameObject* zone = world->CreateGameObject("NoBoxZone");
            zone->transform()->SetPosition({0, 0.5f, 8});
            auto* volume = zone->AddComponent<engine::BoxCollider>();
            volume->SetSize({2, 1, 2});
            volume->SetIsTrigger(true);
            zone->AddComponent<CardboxProhibitTrigger>();
        });
        productBox = Drop(kBoxTemplate, {-0.5f, 1.6f, 8});
        furnitureBox = Drop(kFurnitureBoxTemplate, {0.45f, 1.6f, 8});
        ASSERT_NE(productBox, nullptr);
        ASSERT_NE(furnitureBox, nullptr);
        productBox->gameObject()->name = "ProductCardbox Stray";
        furnitureBox->gameObject()->name = "FurnitureCardbox Stray";
    }

    CardboxGeneral* Drop(const char* templatePath, glm::vec3 at) {
        engine::GameObject* go = engine::Instantiate(engine::Resources::Load<engine::Template>(templatePath), at,
                                                     glm::quat(1, 0, 0, 0));
        return go ? go->GetComponent<CardboxGeneral>() : nullptr;
    }

    static bool InZone(glm::vec3 p) { return p.x > -1.0f && p.x < 1.0f && p.z > 7.0f && p.z < 9.0f && p.y < 1.0f; }

    CardboxGeneral* productBox = nullptr;
    CardboxGeneral* furnitureBox = nullptr;
};

// As the game has always done it: only product boxes are put back; a furniture box lying in a
// no-box volume stays where it fell.
TEST_F(ProhibitTriggerTest, AProductBoxIsPutBackButAFurnitureBoxInTheSameVolumeIsLeftAlone) {
    BuildZone();
    engine::LogCapture log;
    Seconds(2.0);
    EXPECT_EQ(log.Count("cardbox 'ProductCardbox Stray' in CardboxProhibitTrigger 'NoBoxZone'"), 1);
    EXPECT_EQ(log.Count("cardbox 'FurnitureCardbox Stray'"), 0);

    const glm::vec3 product = productBox->transform()->position();
    EXPECT_LT(glm::distance(glm::vec2(product.x, product.z), glm::vec2(5, 5)), 0.5f)
        << "the product box is back at the safe area";
    EXPECT_FALSE(InZone(product));

    const glm::vec3 furniture = furnitureBox->transform()->position();
    EXPECT_TRUE(InZone(furniture)) << "the furniture box lies where it fell: " << furniture.x << ", " << furniture.y
                                   << ", " << furniture.z;
    EXPECT_LT(furniture.y, 0.6f) << "it fell on the floor, its body untouched";
}

// A furniture box thrown through the volume keeps its flight: its body is not stopped, nor is it
// moved to the safe area.
TEST_F(ProhibitTriggerTest, AFurnitureBoxThrownThroughTheVolumeKeepsItsFlight) {
    BuildZone();
    engine::Destroy(productBox->gameObject());
    furnitureBox->transform()->SetPosition({-2.5f, 1.2f, 8});
    auto* body = furnitureBox->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    engine::LogCapture log;
    Frames(1);
    body->SetVelocity({8, 0, 0});
    // A quarter of a second later it is inside the volume, still in the air.
    Seconds(0.25);
    const glm::vec3 at = furnitureBox->transform()->position();
    EXPECT_TRUE(InZone(at)) << at.x << ", " << at.y << ", " << at.z;
    EXPECT_GT(body->velocity().x, 6.0f);
    EXPECT_EQ(log.Count("in CardboxProhibitTrigger"), 0);
}

} // namespace
} // namespace shopfloor::testing
