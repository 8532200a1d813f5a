/*
 * Checks the shipped service files on disk against the start scene that lists them. The scene is
 * read as plain JSON, so the manager's list can be compared with the folder without building the
 * scene. Each file is then loaded through the engine's resources, and its type, price, picture and
 * texts are checked. The content roots and the language have to be set before the first load or
 * text lookup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/LocalizationManager.h"
#include "engine/content/Resources.h"
#include "engine/content/Sprite.h"
#include "engine/content/Template.h"
#include "engine/core/World.h"
#include "engine/localization/Localization.h"
#include "people/services/FasterMovingService.h"
#include "people/services/MoveCardboxesToWarehouse.h"
#include "people/services/RemoveEmptyCardboxesService.h"
#include "people/services/WorkerService.h"

namespace shopfloor::testing {
namespace {

namespace fs = std::filesystem;

// An entry must exist and its text must differ from the key, so a key that was merely copied into
// its own text fails as well.
bool English(const std::string& key) {
    return engine::Localization::Current().HasEntry(LocalizationManager::LocalizationTable, key) &&
           LocalizationManager::GetLocalizedString(key) != key;
}

// The services the start scene's manager lists: every shipped service file, each of a kind that
// can run as it is authored, with its texts, picture and (for hires) its worker and brain.
TEST(ShippedServices, TheManagerListsEveryServiceFileAndEachLoadsWithATypeItsKindRuns) {
    engine::World world;
    engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    engine::Localization::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    engine::Localization::SetSystemLanguage("en");

    std::ifstream in(fs::path(SHOPFLOOR_CONTENT_DIR) / "scenes" / "Start.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    nlohmann::json component;
    for (const auto& object : scene.at("scene")) {
        if (object.value("name", "") == "StoreServicesManager") {
            // Only the object's first component is read, so the manager has to stay first in its
            // object's component list in the scene file.
            component = object.at("components").at(0);
        }
    }
    ASSERT_EQ(component.value("type", ""), "StoreServicesManager");
    // Sets are compared because a directory walk has no defined order.
    std::set<std::string> listed;
    for (const auto& path : component.at("Services")) {
        listed.insert(path.get<std::string>());
    }
    std::set<std::string> files;
    for (const auto& file : fs::directory_iterator(fs::path(SHOPFLOOR_CONTENT_DIR) / "services")) {
        // The name keeps its extension and gets the folder in front, which is the form the scene
        // has to use for its paths.
        files.insert("services/" + file.path().filename().string());
    }
    EXPECT_EQ(listed, files);
    EXPECT_TRUE(dynamic_cast<FasterMovingService*>(
        engine::Resources::Load<StoreService>(component.at("FastMovingStoreService").get<std::string>())));

    std::set<std::string> ids;
    int hires = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        StoreService* service = engine::Resources::Load<StoreService>(path);
        // The lines below dereference the service, so a file that fails to load ends the whole
        // test here and the files after it go unchecked.
        ASSERT_TRUE(service);
        // IDs must be unique because the manager's lookup and the saved records both name a
        // service by its ID alone.
        EXPECT_TRUE(ids.insert(service->ServiceID).second) << service->ServiceID << " twice";
        EXPECT_TRUE(service->SupportsServiceType(service->ServiceType));
        EXPECT_TRUE(service->HasKnownPriceType());
        EXPECT_GT(service->Price, 0);
        EXPECT_TRUE(service->Icon);
        EXPECT_TRUE(service->VisibleInServicesList);
        for (const std::string& key : {service->NameKey, service->DescriptionKey, service->DoneKey}) {
            EXPECT_TRUE(English(key)) << key;
        }
        if (auto* hire = dynamic_cast<WorkerService*>(service)) {
            ++hires;
            EXPECT_TRUE(hire->GetWorkerPrefab());
            EXPECT_TRUE(hire->GetBrainProvider());
            // These are also the rates behind the price tables for hires: two days at 100 cost 200
            // less 5%, so 190, with a premium part of 5.
            EXPECT_FLOAT_EQ(hire->eachExtraDayDiscount, 0.05f);
            EXPECT_EQ(hire->eachExtraDayPremiumCost, 5);
        }
    }
    // Three of the six files are hires. Adding or removing a service file means changing these
    // counts too.
    EXPECT_EQ(hires, 3);
    EXPECT_EQ(ids.size(), 6u);
}

} // namespace
} // namespace shopfloor::testing
