#pragma once
#include <string>
#include <vector>

#include "core/sound/SoundBank.h"
#include "core/sound/SoundEngine.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DestroyWallsDesignerTool.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "tests/store/StoreFixture.h"

namespace shopfloor::testing {

// The store's player rig with a sound engine, the designer-job manager and a hammer among the
// player's tools, standing in the living room of the shipped House0.
class HouseInteractionTest : public StoreTest {
public:
    void SetUp() override {
        StoreTest::SetUp();
        Build([&] {
            BuildSound();
            manager = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
            BuildHammer();
        });
        Frames(1);
        engine::GameObject* root = engine::Instantiate(engine::Resources::LoadTemplate("designer/houses/House0.json"));
        ASSERT_NE(root, nullptr);
        // The template stands the house away from the store; the tests aim in the house's own frame.
        root->transform()->SetPosition(glm::vec3(0.0f));
        house = root->GetComponent<DesignerJobHouse>();
        ASSERT_NE(house, nullptr);
        Frames(2);
        room = house->GetRoom(0, DesignerJobRoomType::LivingRoom);
        ASSERT_NE(room, nullptr);
        paint = engine::Resources::Load<DesignerColorData>("designer/paints/BrickRed.json");
        ASSERT_NE(paint, nullptr);
    }

    void BuildSound() {
        engine::GameObject* root = world->CreateGameObject("SoundEngine");
        root->AddComponent<SoundEngine>();
        for (ClipType type : {ClipType::GAMEPLAY, ClipType::DESIGNING}) {
            engine::GameObject* go = world->CreateGameObject(ClipTypeName(type), root->transform());
            go->AddComponent<engine::AudioSource>();
            auto* bank = go->AddComponent<SoundBank>();
            bank->type = type;
            for (int i = 0; i < 5; ++i) {
                bank->clips.push_back(engine::AudioClip::Create(std::string(ClipTypeName(type)) + std::to_string(i), 8000, 1, 8000));
            }
        }
    }

    void BuildHammer() {
        engine::Transform* cam = camera->transform();
        engine::GameObject* go = world->CreateGameObject("Hammer", cam);
        hammer = go->AddComponent<DestroyWallsDesignerTool>();
        hammer->id = 3;
        auto point = [&](const char* name, glm::vec3 at) {
            engine::Transform* t = world->CreateGameObject(name, go->transform())->transform();
            t->SetLocalPosition(at);
            return t;
        };
        hammer->pivot = point("Pivot", {0.3f, -0.3f, 0.6f});
        hammer->showPoint = point("Show", {0.3f, -0.8f, 0.6f});
        hammer->defaultPoint = point("Default", {0.3f, -0.3f, 0.6f});
        hammer->movePoint1 = point("Raise", {0.3f, -0.1f, 0.5f});
        hammer->movePoint2 = point("Strike", {0.3f, -0.4f, 0.8f});
        // A hold long enough for three swings, so every crack level is seen before the break.
        hammer->overrideInteractionDuration = true;
        hammer->overrideInteractionDurationValue = 4.0f;
        player->designerTools.emplace_back(hammer);
    }

    // Stands in the room at `feet` and looks at `point`; the aim settles on the next frame.
    void Aim(glm::vec3 feet, glm::vec3 point) {
        player->transform()->SetPosition(feet);
        Frames(1);
        LookAt(point);
        Frames(1);
    }

    // Clips started since the last call, by name.
    std::vector<std::string> TakePlayed() {
        std::vector<std::string> names;
        auto& audio = engine::AudioDevice::Current();
        for (const engine::AudioPlayRecord& r : audio.History()) {
            names.push_back(r.clip);
        }
        audio.ClearHistory();
        return names;
    }

    static std::string Clip(ClipType type, int index) { return std::string(ClipTypeName(type)) + std::to_string(index); }

    DesignerJobManager* manager = nullptr;
    DestroyWallsDesignerTool* hammer = nullptr;
    DesignerJobHouse* house = nullptr;
    DesignerJobRoom* room = nullptr;
    DesignerColorData* paint = nullptr;
};

} // namespace shopfloor::testing
