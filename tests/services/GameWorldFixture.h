#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/save/DataSaver.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "services/AnalyticsManager.h"
#include "services/consent/ConsentApis.h"
#include "services/consent/NBT_Usercentrics_Manager.h"
#include "services/nimbet/Nimbet.h"
#include "services/outside/AdNetworkSdk.h"
#include "services/outside/AnalyticsService.h"
#include "services/outside/AttributionService.h"
#include "services/outside/ConsentPlatform.h"
#include "services/outside/SocialSdk.h"
#include "tests/support/GameFolders.h"

namespace shopfloor::testing {

namespace fs = std::filesystem;

// A fresh start of the application in a world of its own: private data folders, the shipped
// content, outside services that have seen nothing, and (on request) the saved game loaded.
class GameWorldTest : public ::testing::Test {
public:
    void SetUp() override {
        folders.emplace("side");
        // No cloud synchronisation to wait for: the local save loads at once.
        engine::Platform::SetNetworkReachable(false);
        ResetOutsideServices();
        // Reports come during play, after the game's start-up started the analytics service; a
        // test of the start itself resets it.
        services::AnalyticsService::Initialize();
        world = std::make_unique<engine::World>();
    }

    void TearDown() override {
        world.reset();
        ResetOutsideServices();
        folders.reset();
    }

    static void ResetOutsideServices() {
        services::ConsentPlatform::Reset();
        services::AdNetworkSdk::Reset();
        services::AnalyticsService::Reset();
        services::AnalyticsManager::ResetPending();
        services::AttributionService::Reset();
        services::SocialSdk::Reset();
        services::TenjinConsent::Reset();
        services::FacebookConsent::Reset();
        services::NBT_Usercentrics_Manager::ConsentsChanged.Clear();
        services::NBT_Usercentrics_Manager::InitializedWithError.Clear();
        nimbet::Nimbet::Reset();
        DataSaver::OnDataLoaded.Clear();
    }

    // The saved game as a first start finds it (the shipped initial save), loaded.
    DataSaver* LoadSavedGame() {
        saver = world->CreateGameObject("DataSaver")->AddComponent<DataSaver>();
        saver->StartLoad();
        saver->LoadData(false);
        EXPECT_TRUE(saver->IsDataLoaded());
        return saver;
    }

    void SetSaved(const char* key, int value) { saver->data.Set("PlayerData", "Player", key, int32_t{value}); }

    std::optional<GameFolders> folders;
    std::unique_ptr<engine::World> world;
    DataSaver* saver = nullptr;
};

} // namespace shopfloor::testing
