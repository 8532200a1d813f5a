/*
 * Gives HUD tests a world, a temporary content folder with its own string table and helpers to
 * build widgets and inject input. SetUp resets the screen, writes the table and only then points
 * the engine at the folder; TearDown undoes the global settings. Tests build widgets on canvases,
 * inject events through Events and let time pass with Frames.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/LocalizationManager.h"
#include "core/catalogue/ActionData.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/World.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "tests/support/GameFolders.h"

namespace shopfloor::testing {

// A world with a 1920x1080 screen and a small string table of its own in English and German, so
// a change of language shows in every text the HUD takes from the table.
class HudTest : public ::testing::Test {
public:
    // Ten milliseconds, so Frames(6) is 60 ms.
    static constexpr float kFrame = 0.01f;

    void SetUp() override {
        engine::Screen::Reset();
        const std::filesystem::path dir = folders.Root() / "content" / "localization";
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the table is complete on
        // disk before the content root points to it.
        std::ofstream(dir / (LocalizationManager::LocalizationTable + ".csv")) << kTable;
        engine::ContentRoot::Set(folders.Root() / "content");
        engine::Localization::SetSystemLanguage("en");
    }
    void TearDown() override {
        // Content root and screen are global, not part of the world, and would otherwise carry
        // over into the next test.
        engine::ContentRoot::Set("");
        engine::Screen::Reset();
    }

    // Commas separate the columns, so a text with a comma in it would need quoting. {0} and {1}
    // are filled in by the caller.
    static constexpr const char* kTable = "key,en,de\n"
                                          "ACTION_THROW,Throw,Werfen\n"
                                          "ACTION_OPEN,Open,Öffnen\n"
                                          "ACTION_CLOSE,Close,Schließen\n"
                                          "ACTION_PLACE,Place,Abstellen\n"
                                          "ACTION_PACK,Pack,Einpacken\n"
                                          "ACTION_SELL,Sell,Verkaufen\n"
                                          "UI_CANCEL,Cancel,Abbrechen\n"
                                          "UI_LEVEL,Level,Stufe\n"
                                          "SELL_CARDBOX_MESSAGE,Sell {0} for {1}?,{0} für {1} verkaufen?\n";

    // An action as the content authors one.
    const ActionData* Action(ActionType type, const std::string& key) {
        auto a = std::make_unique<ActionData>();
        a->actionType = type;
        a->actionName = key;
        actions.push_back(std::move(a));
        // The vector owns the action, and the pointer stays valid as more are added, since only
        // the unique_ptrs move.
        return actions.back().get();
    }

    // A widget under parent (a new root canvas when none), anchored at the parent's centre.
    static engine::GameObject* Widget(const std::string& name, engine::GameObject* parent = nullptr,
                                      glm::vec2 position = {0.0f, 0.0f}, glm::vec2 size = {100.0f, 100.0f}) {
        // Each call without a parent makes another canvas: "Lone" gets "LoneCanvas".
        if (!parent) {
            parent = engine::ui::CreateCanvas(name + "Canvas");
        }
        engine::GameObject* go = engine::ui::CreateUIObject(name, parent->transform());
        engine::ui::RectTransform::Of(go)->Place({0.5f, 0.5f}, position, size);
        return go;
    }
    static engine::ui::Text* TextOn(const std::string& name, engine::GameObject* parent = nullptr) {
        return Widget(name, parent)->AddComponent<engine::ui::Text>();
    }

    void Frames(int n) { world.StepFrames(n, kFrame); }
    engine::ui::EventSystem& Events() { return engine::ui::EventSystem::For(world); }

    // Declared before the world and so destroyed after it, which keeps the folder there for as
    // long as the world lives.
    GameFolders folders{"hud"};
    engine::World world;
    std::vector<std::unique_ptr<ActionData>> actions;
};

} // namespace shopfloor::testing
