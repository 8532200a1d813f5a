/*
 * Takes a breakable wall from intact to rubble to put away. Init resets it and subscribes to its
 * parts and to the hammer's hits; a hold that completes ends in DestroyWall, after which a delayed
 * PutAway or the manager's before-picture event deactivates the object, whichever comes first. The
 * destroyed flag and breakGeneration_ tie these paths together, so late callbacks can tell whether
 * they still apply. The long-click overrides start and stop the player's tool around the hold and
 * raise the matching events.
 */
#include "designer/DesignerDestructibleWall.h"

#include <string>

#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "core/sound/SoundEngine.h"
#include "designer/ChangeRendererMaterialColor.h"
#include "designer/CopyMaterials.h"
#include "designer/DesignerDestructibleWallPart.h"
#include "designer/DesignerJobManager.h"
#include "designer/DestroyWallsDesignerTool.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "store/InteractionSystem.h"
#include "store/PlayerObject.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesignerDestructibleWall>("DesignerDestructibleWall")
                              .Base<Interactable>()
                              .Field("fullContainer", &DesignerDestructibleWall::fullContainer)
                              .Field("partsContainer", &DesignerDestructibleWall::partsContainer)
                              .Field("fullContainerRenderer", &DesignerDestructibleWall::fullContainerRenderer)
                              .Field("parts", &DesignerDestructibleWall::parts)
                              .Field("cracks", &DesignerDestructibleWall::cracks);

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

void SetLayer(engine::GameObject* go, int layer) {
    if (go) {
        go->SetLayer(layer);
    }
}

} // namespace

void DesignerDestructibleWall::Init() {
    ++breakGeneration_;
    destroyed = false;
    cleanedUp_ = false;
    // A subscription left from an earlier break would deactivate the freshly reset wall at the
    // next before-picture exit.
    UnsubscribeBeforePicture();
    ShowCracks(0);
    if (engine::GameObject* full = fullContainer.Get()) {
        full->SetActive(true);
    }
    if (engine::GameObject* rubble = partsContainer.Get()) {
        rubble->SetActive(false);
    }
    SubscribeParts();
    SubscribeHits();
}

void DesignerDestructibleWall::SubscribeParts() {
    // Dropping the old subscriptions first lets Init run again without a tap reaching the wall
    // twice.
    UnsubscribeParts();
    for (const auto& handle : parts) {
        if (DesignerDestructibleWallPart* part = handle.Get()) {
            part->OnInteractionEvent.Add(this, &DesignerDestructibleWall::OnInteractionPart);
            subscribedParts_.push_back(handle);
        }
    }
}

void DesignerDestructibleWall::UnsubscribeParts() {
    // Walks the recorded handles, not the authored list; a part that is already gone yields null
    // and is skipped.
    for (const auto& handle : subscribedParts_) {
        if (DesignerDestructibleWallPart* part = handle.Get()) {
            part->OnInteractionEvent.Remove(this, &DesignerDestructibleWall::OnInteractionPart);
        }
    }
    subscribedParts_.clear();
}

void DesignerDestructibleWall::SubscribeHits() {
    UnsubscribeHits();
    DestroyWallsDesignerTool::OnHit.Add(this, &DesignerDestructibleWall::OnHit);
    hitsSubscribed_ = true;
}

void DesignerDestructibleWall::UnsubscribeHits() {
    // The flag lets Init, DestroyWall and OnDestroy all call this in any order, with the removal
    // done once per subscription.
    if (hitsSubscribed_) {
        DestroyWallsDesignerTool::OnHit.Remove(this, &DesignerDestructibleWall::OnHit);
        hitsSubscribed_ = false;
    }
}

void DesignerDestructibleWall::UnsubscribeBeforePicture() {
    // The cast holds because DestroyWall stores nothing but a DesignerJobManager in this handle.
    // Keeping the handle means the removal goes to the manager that was subscribed to, even if
    // Instance() has changed since.
    if (auto* manager = static_cast<DesignerJobManager*>(beforePictureSource_.Get())) {
        manager->ExitDesignerOrderBeforePicture.Remove(this, &DesignerDestructibleWall::InstanceOnExitDesignerOrderBeforePicture);
    }
    beforePictureSource_ = engine::Handle<engine::Behaviour>();
}

void DesignerDestructibleWall::SetWallColor(const engine::Color& color) {
    auto paint = [&color](engine::Renderer* renderer) {
        if (renderer) {
            // The copy must come before the colouring, or the colour would land on materials
            // shared with other renderers.
            CopyMaterials::Copy(renderer);
            ChangeRendererMaterialColor::SetMaterialColor(renderer, 0, color);
        }
    };
    paint(fullContainerRenderer.Get());
    for (const auto& handle : parts) {
        if (DesignerDestructibleWallPart* part = handle.Get()) {
            paint(part->Renderer.Get());
        }
    }
}

void DesignerDestructibleWall::SetInteractable(bool value) {
    const bool wasDestroyed = destroyed;
    const int layer = value ? InteractableLayer : DefaultLayer;
    SetLayer(gameObject(), layer);
    SetLayer(fullContainer.Get(), layer);
    SetPartsInteractable(value);
    // On a broken wall the rubble ends on InteractableLayer whatever the value:
    // SetInteractable(false) moves it to layer 0 above and back to 6 here. A caller that wants the
    // rubble untappable has to call SetPartsInteractable(false) afterwards, as DestroyWall does.
    if (wasDestroyed) {
        SetPartsInteractable(true);
    }
}

void DesignerDestructibleWall::SetPartsInteractable(bool value) {
    engine::GameObject* rubble = partsContainer.Get();
    if (!rubble) {
        return;
    }
    const int layer = value ? InteractableLayer : DefaultLayer;
    for (engine::Transform* child : rubble->transform()->children()) {
        SetLayer(child->gameObject(), layer);
    }
}

void DesignerDestructibleWall::ShowCracks(int level) {
    const bool first = level == 1;
    const bool second = level == 2;
    // Each overlay is checked separately, so a wall authored with one crack or none still works.
    // The levels replace each other: hit 2 turns the first crack off and the second on, and hit 3
    // turns both off.
    if (cracks.size() > 0) {
        if (engine::GameObject* crack = cracks[0].Get()) {
            crack->SetActive(first);
        }
    }
    if (cracks.size() > 1) {
        if (engine::GameObject* crack = cracks[1].Get()) {
            crack->SetActive(second);
        }
    }
}

void DesignerDestructibleWall::OnHit(int hitNumber) {
    // The hammer's hits are class-wide; a broken wall shows no more cracks.
    if (destroyed) {
        return;
    }
    ShowCracks(hitNumber);
}

void DesignerDestructibleWall::DestroyWall() {
    // A second call must not replay the sound, raise the event again or start another put-away
    // delay.
    if (destroyed) {
        return;
    }
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayDesigningSound(DesigningEffect::WALL_DESTROY);
    }
    ShowCracks(0);
    // Set before the event below is raised, so its listeners already see IsDestroyed() as true,
    // and before SetInteractable, which reads it.
    destroyed = true;
    if (engine::GameObject* full = fullContainer.Get()) {
        full->SetActive(false);
    }
    if (engine::GameObject* rubble = partsContainer.Get()) {
        rubble->SetActive(true);
    }
    SetInteractable(false);
    // Needed after the line above, which leaves a broken wall's rubble on the interactable layer.
    // The rubble stays untappable until a later SetInteractable or SetPartsInteractable call.
    SetPartsInteractable(false);
    // No hold can break it again, so the hammer is no longer listened to.
    UnsubscribeHits();
    OnWallDestroyEvent.Raise();
    UnsubscribeBeforePicture();
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        manager->ExitDesignerOrderBeforePicture.Add(this, &DesignerDestructibleWall::InstanceOnExitDesignerOrderBeforePicture);
        beforePictureSource_ = engine::Handle<engine::Behaviour>(manager);
    }
    // Copied now, so the delayed call can compare the break it belongs to with the wall's state
    // when it fires.
    const int generation = breakGeneration_;
    if (GameManager* game = GameManager::Instance()) {
        // Tied to this wall: a wall gone with its house before the delay is not touched.
        game->DelayedAction(DeactivateDelay, this, [self = engine::Handle<DesignerDestructibleWall>(this), generation] {
            if (DesignerDestructibleWall* wall = self.Get()) {
                wall->PutAway(generation);
            }
        });
    } else {
        engine::Log::Warning(name() + ": no game manager, the broken wall stays until the after picture");
    }
}

void DesignerDestructibleWall::PutAway(int generation) {
    // A wall broken at generation 1 and reset one second later is at generation 2, so the
    // PutAway(1) due two seconds after that returns here, even if the wall has been broken again.
    if (generation != breakGeneration_ || !destroyed) {
        return;
    }
    if (engine::GameObject* go = gameObject()) {
        go->SetActive(false);
    }
}

void DesignerDestructibleWall::InstanceOnExitDesignerOrderBeforePicture() {
    // The wall leaves the event on its first raise. No generation check is needed on this path
    // because Init drops the subscription itself.
    UnsubscribeBeforePicture();
    if (engine::GameObject* go = gameObject()) {
        go->SetActive(false);
    }
}

void DesignerDestructibleWall::OnInteractionPart(DesignerDestructibleWallPart* part) {
    if (part && part->gameObject()) {
        part->gameObject()->SetActive(false);
    }
    // The tapped piece is hidden first, so this scan finds only what is left. With three parts,
    // the first two taps return early and the third raises the clean-up event. Missing parts count
    // as cleared.
    for (const auto& handle : parts) {
        DesignerDestructibleWallPart* piece = handle.Get();
        if (piece && piece->gameObject() && piece->gameObject()->activeSelf()) {
            return;
        }
    }
    // Raised at most once between two Inits, however many taps follow.
    if (!cleanedUp_) {
        cleanedUp_ = true;
        OnWallCleanUpEvent.Raise();
    }
}

bool DesignerDestructibleWall::ToolCanWork() const {
    PlayerObject* player = PlayerManager::ScenePlayerObject();
    // No player, no tool in hand and a tool other than the hammer all end as null, and so as
    // false.
    auto* hammer = player ? dynamic_cast<DestroyWallsDesignerTool*>(player->GetCurrentDesignerTool()) : nullptr;
    return hammer && hammer->CanWork();
}

void DesignerDestructibleWall::StopToolUse() {
    if (PlayerObject* player = PlayerManager::ScenePlayerObject()) {
        player->StopDesignerToolUse();
    }
}

void DesignerDestructibleWall::OnInteractionAction(InteractionSystem*) {
    if (SupportsLongClick()) {
        StartLongClickCheck();
    }
}

bool DesignerDestructibleWall::SupportsLongClick() {
    InteractionSystem* system = InteractionSystem::Instance();
    // Without an interaction system nothing can be held, so the hands count as empty and the hold
    // can still start.
    const bool handsEmpty = !system || system->GetGrabbedObject() == nullptr;
    return CanInteract && handsEmpty;
}

bool DesignerDestructibleWall::IsReadyForInteraction(InteractionSystem* source) {
    // Adds the hammer condition to the base one; OnCanNotInteract repeats the tool check to tell
    // which of them failed.
    return Interactable::IsReadyForInteraction(source) && ToolCanWork();
}

void DesignerDestructibleWall::HandleLongClick() {
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        system->HandleLongClicked(this);
    } else {
        // Without the player's interaction system (a house seen on its own) the hold completes here.
        LongClickCompleted();
    }
}

void DesignerDestructibleWall::OnStartLongClickCheck() {
    Interactable::OnStartLongClickCheck();
    OnLongClickStartEvent.Raise();
    if (PlayerObject* player = PlayerManager::ScenePlayerObject()) {
        player->StartDesignerToolUse();
    }
}

void DesignerDestructibleWall::LongClickEndBeforeFire(float heldSeconds) {
    Interactable::LongClickEndBeforeFire(heldSeconds);
    // The hold was given up, so the cracks from its hits go and the wall looks intact for the next
    // try.
    ShowCracks(0);
    StopToolUse();
    OnLongClickEndEvent.Raise();
}

void DesignerDestructibleWall::OnCanNotInteract() {
    InteractionSystem* system = InteractionSystem::Instance();
    // All three answers are taken before the event is raised, so the log shows the state that
    // caused the refusal, not what a listener changed.
    const bool canBe = CanBeInteracted(system);
    const bool ready = IsReadyForInteraction(system);
    const bool toolCanWork = ToolCanWork();
    if (!toolCanWork) {
        OnCantNotInteractBecauseOfTool.Raise();
    }
    engine::Log::Info(name() + " can not interact, canBeInteracted: " + TrueFalse(canBe) +
                      ", isReadyForInteraction: " + TrueFalse(ready) + ", toolCanWork: " + TrueFalse(toolCanWork));
}

void DesignerDestructibleWall::LongClickCompleted() {
    // The wall breaks first, so listeners of OnInteractionEvent find it destroyed. The tool stops
    // before the end event, as it does when a hold is given up.
    DestroyWall();
    OnInteractionEvent.Raise();
    StopToolUse();
    OnLongClickEndEvent.Raise();
}

void DesignerDestructibleWall::OnDestroy() {
    UnsubscribeParts();
    // The hit event is static and outlives the wall; a handler left on it would be called on a
    // destroyed object.
    UnsubscribeHits();
    UnsubscribeBeforePicture();
    Interactable::OnDestroy();
}

} // namespace shopfloor
