// Entries built under a page that was never shown, then destroyed with it (a grid rebuilt while
// its page is hidden, or the computer's screen going with the world): none may stay subscribed to
// the store level, or listed by its service, or the next level change or a walk over the
// service's views would reach a freed entry.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "store/computer/FurnitureEntry.h"
#include "store/computer/LicenseStoreEntry.h"
#include "store/computer/SectionBuyEntry.h"
#include "store/layout/SectionData.h"
#include "store/computer/StoreServiceView.h"
#include "tests/store/computer/ComputerFixture.h"
#include "tests/store/computer/ServicesViewFixture.h"

namespace shopfloor::testing {
namespace {

class EntryLifetime : public ComputerTest {
public:
    void SetUp() override {
        ComputerTest::SetUp();
        BuildComputer();
        section.sectionId = 1;
    }

    // An entry filled on a hidden page, destroyed with the page; the store's level then changes.
    void BuildAndDestroyHidden(const std::function<void(engine::GameObject*)>& fill) {
        engine::GameObject* page = world->CreateGameObject("HiddenPage");
        page->SetActive(false);
        fill(world->CreateGameObject("Entry", page->transform()));
        engine::Destroy(page);
        world->Step(kFrame);
    }

    SectionData section;
    ListedService chore{"chore", StoreServiceType::Instant, 10};
};

TEST_F(EntryLifetime, EntriesOfAPageNeverShownLeaveTheStoreLevelEventWhenDestroyed) {
    const size_t before = GameManager::StoreLevelChanged.Count();
    const struct {
        const char* kind;
        std::function<void(engine::GameObject*)> fill;
    } cases[] = {
        {"furniture", [&](engine::GameObject* go) { go->AddComponent<FurnitureEntry>()->Init(Furniture(40, 3)); }},
        {"licence", [&](engine::GameObject* go) { go->AddComponent<LicenseStoreEntry>()->Init(License(7, 2, 150.0f)); }},
        {"section", [&](engine::GameObject* go) { go->AddComponent<SectionBuyEntry>()->Init(&section); }},
        {"service", [&](engine::GameObject* go) { go->AddComponent<StoreServiceView>()->Setup(&chore); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        BuildAndDestroyHidden(c.fill);
        EXPECT_EQ(GameManager::StoreLevelChanged.Count(), before);
        // Reaches no freed entry (the sanitizer build would stop here).
        GameManager::StoreLevelChanged.Raise();
    }
    EXPECT_TRUE(chore.Views.empty());
}

} // namespace
} // namespace shopfloor::testing
