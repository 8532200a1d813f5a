/*
 * Looks a component type up by name, walks its base, fields and methods, then builds an instance
 * from the type alone and writes one of its fields by name. The single test runs from lookup to
 * live object, so its ASSERT lines guard pointers that later lines dereference.
 */
#include <gtest/gtest.h>

#include "ContentTestTypes.h"
#include "engine/content/TypeRegistry.h"

using namespace engine;
using namespace contenttest;

namespace {

TEST(TypeRegistryTest, TypesAreFoundByNameAndInstancesNameTheirType) {
    const TypeInfo* door = TypeRegistry::Find("TestDoor");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(TypeRegistry::Find<TestDoor>(), door);
    EXPECT_EQ(door->Kind(), TypeKind::Component);
    EXPECT_TRUE(door->IsBehaviour());
    ASSERT_NE(door->Base(), nullptr);
    EXPECT_EQ(door->Base()->Name(), "TestInteractable");
    EXPECT_TRUE(door->IsA(*TypeRegistry::Find("TestInteractable")));
    // IsA holds from derived to base and not the other way round.
    EXPECT_FALSE(door->Base()->IsA(*door));
    EXPECT_EQ(TypeRegistry::Find("NoSuchType"), nullptr);

    // Inherited fields come first and are addressed through the derived type.
    ASSERT_GE(door->Fields().size(), 3u);
    EXPECT_EQ(door->Fields()[0].name, "label");
    EXPECT_EQ(door->Fields()[1].name, "highlighted");
    EXPECT_NE(door->FindField("speed"), nullptr);
    EXPECT_NE(door->FindMethod("Open"), nullptr);
    EXPECT_EQ(door->FindMethod("Add"), nullptr);

    World world;
    GameObject* go = world.CreateGameObject("Door");
    Component* made = go->AddComponent(door->CreateComponent());
    auto* typed = dynamic_cast<TestDoor*>(made);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(TypeRegistry::NameOf(*made), "TestDoor");
    EXPECT_EQ(TypeRegistry::NameOf(*go->transform()), "");
    *static_cast<std::string*>(door->FindField("label")->address(door->Self(*made))) = "set by name";
    // typed and made are one object, so a write through the reflected address must show in the
    // ordinary member.
    EXPECT_EQ(typed->label, "set by name");
}

} // namespace
