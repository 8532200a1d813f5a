/*
 * Guards the reset of static state between tests from two sides. A text scan of the game's headers
 * collects the static events and singletons they declare, and the reset's source must name each
 * one found, so a newly declared one fails the test until it is added there. The other tests fill
 * statics with handlers, links and instances and check that they are gone after a reset. The scan
 * reads the source tree at run time, so the sources must be present where the test runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/catalogue/CatalogueLinks.h"
#include "core/save/DataSaver.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "store/Interactable.h"
#include "tests/support/GameStaticReset.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::testing {
namespace {

namespace fs = std::filesystem;

// The source folders are looked up beside the content folder, through its parent.
const fs::path kSourceRoot = fs::path(SHOPFLOOR_CONTENT_DIR).parent_path();

// An unreadable file marks the test as failed but returns an empty string, so the scan goes on and
// can report further files.
std::string Read(const fs::path& path) {
    const auto text = engine::Files::ReadAllText(path);
    EXPECT_TRUE(text) << path;
    return text ? *text : std::string();
}

// "Class::Member" for every static event and "Class" for every singleton the game's headers declare.
struct Declared {
    std::set<std::string> events;
    std::set<std::string> singletons;
};

Declared ScanGameHeaders() {
    Declared found;
    // A class head starts its line, which leaves out enum classes and template parameters.
    const std::regex classHead(R"((?:^|\n)[ \t]*(?:class|struct)\s+(\w+)[^;{]*\{)");
    // The pattern expects the exact form "static inline engine::Event<...> name;". Stopping at the
    // semicolon rather than at the first ">" lets event arguments contain templates of their own.
    const std::regex event(R"(static\s+inline\s+engine::Event<[^;]*>\s+(\w+)\s*;)");
    // Captures the class name and the template argument separately so that the two can be compared
    // below.
    const std::regex singleton(R"((?:class|struct)\s+(\w+)\s*:\s*public\s+(?:Persistent)?Singleton<(\w+)>)");
    for (const char* folder : {"core", "store", "people", "designer", "hotel_salon", "tutorial", "services", "app"}) {
        if (!fs::is_directory(kSourceRoot / folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot / folder)) {
            if (entry.path().extension() != ".h") {
                continue;
            }
            const std::string text = Read(entry.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), event); it != std::sregex_iterator(); ++it) {
                // The class the event belongs to: the last class opened before it.
                const std::string before = text.substr(0, static_cast<size_t>(it->position()));
                // Each match overwrites the owner, so the head nearest before the event remains.
                // The result is a key such as "GameManager::Initialized".
                std::string owner;
                for (auto c = std::sregex_iterator(before.begin(), before.end(), classHead); c != std::sregex_iterator(); ++c) {
                    owner = (*c)[1];
                }
                found.events.insert(owner + "::" + (*it)[1].str());
            }
            for (auto it = std::sregex_iterator(text.begin(), text.end(), singleton); it != std::sregex_iterator(); ++it) {
                // A class that passes itself as the argument captures the same name twice. A
                // template deriving from Singleton<T> captures its own name and T, which differ.
                if ((*it)[1] == (*it)[2]) { // not the singleton templates themselves
                    found.singletons.insert((*it)[1]);
                }
            }
        }
    }
    return found;
}

TEST(GameStaticResetTest, EveryStaticEventAndSingletonOfTheGameIsReset) {
    const Declared declared = ScanGameHeaders();
    // The scan itself works: these are known to exist.
    EXPECT_TRUE(declared.events.count("GameManager::Initialized"));
    EXPECT_TRUE(declared.events.count("Interactable::OnInteractionDoneStatic"));
    EXPECT_TRUE(declared.singletons.count("DataSaver"));
    EXPECT_TRUE(declared.singletons.count("NBT_Usercentrics_Manager"));

    // The check is a plain text search, so the spelling in the reset counts:
    // "GameManager::Initialized" needs "GameManager::Initialized.Clear();". A namespace in front
    // does no harm, since the search finds the text anywhere in a line.
    const std::string reset = Read(kSourceRoot / "tests/support/GameStaticReset.cpp");
    for (const std::string& e : declared.events) {
        EXPECT_NE(reset.find(e + ".Clear();"), std::string::npos) << e << " is not cleared between tests";
    }
    for (const std::string& s : declared.singletons) {
        EXPECT_NE(reset.find(s + "::SetInstance(nullptr);"), std::string::npos) << s << " is not forgotten between tests";
    }
}

// Fills one static of several kinds before the reset: events with and without arguments, a link
// function, a tunable value and a singleton.
TEST(GameStaticResetTest, ResetClearsHandlersLinksAndInstances) {
    engine::World world;
    auto* saver = world.CreateGameObject("DataSaver")->AddComponent<DataSaver>();
    ASSERT_EQ(DataSaver::Instance(), saver);
    GameManager::Initialized.Add([] {});
    DataSaver::OnDataLoaded.Add([] {});
    tutorial::TutorialManager::OnShowedInitialized.Add([] {});
    Interactable::OnInteractionDoneStatic.Add([](Interactable*) {});
    CatalogueLinks::AddOrders = [](const std::vector<CartEntry>&) {};
    Interactable::longClickTime = 0.25f;

    ResetGameStatics();
    EXPECT_TRUE(GameManager::Initialized.Empty());
    EXPECT_TRUE(DataSaver::OnDataLoaded.Empty());
    EXPECT_TRUE(tutorial::TutorialManager::OnShowedInitialized.Empty());
    EXPECT_TRUE(Interactable::OnInteractionDoneStatic.Empty());
    EXPECT_FALSE(CatalogueLinks::AddOrders);
    // The click time goes back to its named default, not to zero.
    EXPECT_FLOAT_EQ(Interactable::longClickTime, Interactable::defaultLongClickTime);
    // The saver component is still alive in the world at this point. The reset forgets the
    // instance pointer and does not destroy the object.
    EXPECT_EQ(DataSaver::Instance(), nullptr);
}

// The pair runs in this order: the first leaves a handler behind as a failed assertion would,
// the second finds it gone.
TEST(GameStaticResetTest, AHandlerLeftBehind) {
    // Neither this test nor the next calls the reset, so the clearing has to happen between them.
    // The count of exactly 1 also shows that no earlier test left a handler here.
    GameManager::StoreLevelChanged.Add([] {});
    EXPECT_EQ(GameManager::StoreLevelChanged.Count(), 1u);
}

TEST(GameStaticResetTest, IsGoneByTheNextTest) {
    EXPECT_TRUE(GameManager::StoreLevelChanged.Empty());
}

} // namespace
} // namespace shopfloor::testing
