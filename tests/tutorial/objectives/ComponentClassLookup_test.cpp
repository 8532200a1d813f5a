/*
 * Checks the lookup that turns a class name from a scene into type information and then searches a
 * hierarchy for components of that type. The first test covers the names, the second builds a
 * small tree of boxes and runs searches on it with a base and a derived class. A name that gives
 * no type has to be caught before searching, since the search takes the type by reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "store/boxes/Cardbox.h"
#include "store/boxes/CardboxFurniture.h"
#include "store/shelves/Shelf.h"
#include "tutorial/objectives/ComponentClassLookup.h"

namespace shopfloor::testing {
namespace {

using tutorial::ComponentClassLookup;

class ComponentClassLookupTest : public ::testing::Test {
protected:
    engine::GameObject* Object(const std::string& name, glm::vec3 position, engine::Transform* parent = nullptr) {
        engine::GameObject* go = world->CreateGameObject(name, parent);
        go->transform()->SetPosition(position);
        return go;
    }

    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

TEST_F(ComponentClassLookupTest, ClassesAreFoundByTheirSceneNamesAndOnlyComponentsCount) {
    // An assertion that ends the test, because the next line dereferences the result.
    ASSERT_NE(ComponentClassLookup::FindClass("Cardbox"), nullptr);
    EXPECT_EQ(ComponentClassLookup::FindClass("Cardbox")->Name(), "Cardbox");
    EXPECT_EQ(ComponentClassLookup::FindClass("NoSuchClass"), nullptr);
    EXPECT_EQ(ComponentClassLookup::FindClass(""), nullptr);
    // A data asset type is no component class.
    EXPECT_EQ(ComponentClassLookup::FindClass("ProductData"), nullptr);
}

TEST_F(ComponentClassLookupTest, TheSearchTakesDerivedClassesUnderActiveObjectsOnly) {
    engine::GameObject* root = Object("Spawner", {0.0f, 0.0f, 0.0f});
    auto* productBox = Object("ProductBox", {}, root->transform())->AddComponent<Cardbox>();
    engine::GameObject* nested = Object("Pallet", {}, root->transform());
    // Two levels below the root, so it is found only if the search goes past direct children.
    auto* furnitureBox = Object("FurnitureBox", {}, nested->transform())->AddComponent<CardboxFurniture>();
    engine::GameObject* hidden = Object("Hidden", {}, root->transform());
    hidden->AddComponent<Cardbox>();
    // The component is there and of a matching class; only the inactive object keeps it out of the
    // results.
    hidden->SetActive(false);
    Object("Shelf", {}, root->transform())->AddComponent<Shelf>();

    // Both box classes derive from this one, so it finds the product box and the furniture box,
    // while Cardbox finds just the first.
    const engine::TypeInfo* general = ComponentClassLookup::FindClass("CardboxGeneral");
    ASSERT_NE(general, nullptr);
    // The comparison includes the order, which follows the hierarchy: the product box comes before
    // the pallet.
    EXPECT_EQ(ComponentClassLookup::ComponentsInChildren(root->transform(), *general),
              (std::vector<engine::Component*>{productBox, furnitureBox}));
    const engine::TypeInfo* product = ComponentClassLookup::FindClass("Cardbox");
    EXPECT_EQ(ComponentClassLookup::ComponentsInChildren(root->transform(), *product),
              (std::vector<engine::Component*>{productBox}));
    EXPECT_TRUE(ComponentClassLookup::AnyInChildren(nested->transform(), *general));
    EXPECT_FALSE(ComponentClassLookup::AnyInChildren(nested->transform(), *product));
    // A missing parent gives an empty result, so callers need no null check of their own.
    EXPECT_TRUE(ComponentClassLookup::ComponentsInChildren(nullptr, *product).empty());

    // The children keep their own active flags, but an inactive root puts the whole tree out of
    // reach.
    root->SetActive(false);
    EXPECT_FALSE(ComponentClassLookup::AnyInChildren(root->transform(), *general));
}

} // namespace
} // namespace shopfloor::testing
