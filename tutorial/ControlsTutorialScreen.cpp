/*
 * Runs the controls lesson as a one-way sequence of states: NONE until the first drag, DRAG for
 * infoTime seconds, MOVE until the player moves, then DONE. Show swaps the panels in and
 * subscribes to the drag event, the drag handler starts the clock, and Update makes the later
 * changes. A coroutine then waits once more, hides the screen and hands over to GameManager.
 */
#include "tutorial/ControlsTutorialScreen.h"

#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/hud/ControllerRotationAreaUI.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "store/PlayerInputSystem.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<ControlsTutorialScreen>("ControlsTutorialScreen")
                              .Base<BaseUIScreen>()
                              .Field("DragScreen", &ControlsTutorialScreen::DragScreen)
                              .Field("MoveScreen", &ControlsTutorialScreen::MoveScreen)
                              .Field("infoTime", &ControlsTutorialScreen::infoTime);

void SetPanelActive(const engine::Handle<engine::GameObject>& panel, bool active) {
    if (panel) {
        panel->SetActive(active);
    }
}

} // namespace

void ControlsTutorialScreen::Show() {
    BaseUIScreen::Show();
    engine::Log::Info("ControlsTutorialScreen: the controls lesson begins");
    SetPanelActive(DragScreen, true);
    SetPanelActive(MoveScreen, false);
    // Show may run again while the subscription stands; a second Add would overwrite the only
    // token and leave the first handler impossible to remove.
    if (!listeningToDrags_) {
        dragToken_ = ControllerRotationAreaUI::e_OnPlayerRotationControllerDrag.Add(
            [this](glm::vec2 delta) { OnPlayerDrag(delta); });
        listeningToDrags_ = true;
    }
}

// Only the first drag counts. Later ones return early, so continued dragging does not push
// startTime forward and delay the next panel.
void ControlsTutorialScreen::OnPlayerDrag(glm::vec2) {
    if (state != ControlsTutorialState::NONE) {
        return;
    }
    state = ControlsTutorialState::DRAG;
    startTime = static_cast<float>(engine::Time::time);
}

void ControlsTutorialScreen::Update() {
    if (state == ControlsTutorialState::DRAG) {
        // With infoTime 1 and the first drag at 10.0, the panels change in the first Update whose
        // time is above 11.0.
        if (static_cast<float>(engine::Time::time) - startTime > infoTime) {
            state = ControlsTutorialState::MOVE;
            StopListeningToDrags();
            if (SoundEngine* sound = SoundEngine::Instance()) {
                sound->PlayUIClip(UIClipType::NOTIFICATION);
            }
            SetPanelActive(DragScreen, false);
            SetPanelActive(MoveScreen, true);
        }
    } else if (state == ControlsTutorialState::MOVE) {
        const PlayerInputSystem* input = PlayerInputSystem::Instance();
        if (input && glm::length(input->GetPlayerMovementInput()) > 0.0f) {
            // Leaving MOVE before the coroutine starts keeps the next Update from starting a
            // second one while the player is still moving.
            state = ControlsTutorialState::DONE;
            StartCoroutine(FinishLesson());
        }
    }
}

engine::Routine ControlsTutorialScreen::FinishLesson() {
    co_await engine::WaitForSeconds(infoTime);
    engine::Log::Info("ControlsTutorialScreen: the controls lesson is done");
    Hide();
    if (GameManager* manager = GameManager::Instance()) {
        manager->ShowTutorial();
    } else {
        engine::Log::Error("ControlsTutorialScreen: no GameManager to start the tutorial");
    }
}

void ControlsTutorialScreen::StopListeningToDrags() {
    if (listeningToDrags_) {
        ControllerRotationAreaUI::e_OnPlayerRotationControllerDrag.Remove(dragToken_);
        listeningToDrags_ = false;
    }
}

// The drag handler captures this, so it has to leave the static event before the screen is gone.
// After a finished drag step the call does nothing.
void ControlsTutorialScreen::OnDestroy() {
    StopListeningToDrags();
    BaseUIScreen::OnDestroy();
}

} // namespace shopfloor::tutorial
