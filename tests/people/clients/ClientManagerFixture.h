#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "people/clients/StoreClient.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/layout/Store.h"
#include "store/shelves/Shelf.h"
#include "tests/people/clients/ClientStoreFixture.h"
#include "tests/support/GameStaticReset.h"

namespace shopfloor::testing {

// The client store with what the client manager reads: the save loaded by the game manager (store
// level, done designs), the day clock, shelving units stocked in code and job chairs, and a spawner
// whose templates are real client characters written into the test's own content. Clients come
// out of the spawner as they do in the game.
class ClientManagerTest : public ClientStoreTest {
public:
    ClientManagerTest() {
        dayClock = true;
        spawning = true;
        templates = 3;
    }

    void SetUp() override {
        ClientStoreTest::SetUp();
        // The test's own product object, so the shipped product files do not take part.
        butter->SetTemplate(WriteTemplate("Product", R"({ "template": { "name": "Butter", "layer": "interactable",
            "components": [ { "type": "BoxCollider", "size": [0.18, 0.2, 0.18], "center": [0, 0.1, 0] },
                            { "type": "ShopProduct", "defaultAction": "PICK_UP_FROM_SHELF", "jumpTime": 0.5 } ] } })"));
    }

    // A new world for the next row of a table of cases, as between two tests.
    void Restart() {
        TearDown();
        ResetGameStatics();
        SetUp();
    }

    // A unit of one group and one shelf of 20 spots at x, its client standing 1 m in front. In the
    // batch.
    Shelf* Unit(const std::string& name, float x) {
        AddUnit(name, x, 20, 5, 0.05f);
        return shelves.back();
    }

    // A job chair of the store at (x, z) with one move point in front of it. In the batch.
    WorkingChairFurniture* Chair(const std::string& name, float x, float z) {
        engine::GameObject* go = world->CreateGameObject(name, store->OtherParent.Get());
        go->transform()->SetPosition({x, 0.4f, z});
        auto* chair = go->AddComponent<WorkingChairFurniture>();
        chair->furnitureData = furniture;
        chair->movePoints = {Point(name + "Move", {x, 0.0f, z - 1.0f})};
        chair->sitPoint = Point(name + "Seat", {x, 0.5f, z}, go->transform());
        store->otherFurniture.emplace_back(chair);
        return chair;
    }

    // The designer road was taken once: clients come on the products road too.
    void DesignsDone() {
        if (saver->GetDoneDesignsCount() == 0) {
            saver->IncreaseDoneDesignsOrdersCount();
        }
    }

    // The clients of the list that still exist.
    int Listed() const {
        int n = 0;
        for (const auto& c : manager->ShoppingClients()) {
            n += engine::IsLive(c.Get()) ? 1 : 0;
        }
        return n;
    }
    // Every store client of the world, in or out of the list.
    static std::vector<StoreClient*> Clients() { return engine::FindObjectsOfType<StoreClient>(); }
};

} // namespace shopfloor::testing
