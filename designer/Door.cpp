#include "designer/Door.h"

#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "store/InteractionSystem.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<Door>("Door")
                              .Base<Interactable>()
                              .Field("pivot", &Door::pivot)
                              .Field("openLocalEulerAngles", &Door::openLocalEulerAngles)
                              .Field("closedLocalEulerAngles", &Door::closedLocalEulerAngles)
                              .Field("animDuration", &Door::animDuration)
                              .Field("open", &Door::open);
} // namespace

void Door::OnInteractionAction(InteractionSystem*) { SwitchOpen(true); }

void Door::SwitchOpen(bool withSound) {
    // The running swing goes first: its end gives the door back, which must not undo the lock below.
    StopSwing();
    CanInteract = false;
    open = !open;
    if (withSound) {
        if (SoundEngine* sound = SoundEngine::Instance()) {
            sound->PlayGameEffect(GameplayEffect::DOOR);
        }
    }
    engine::Transform* target = pivot.Get();
    if (!target) {
        CanInteract = true;
        return;
    }
    engine::Tween::KillTweensOf(target);
    const engine::Handle<Door> self(this);
    // However the swing ends (finished, cut or killed with the door put away) the door is usable again.
    swing_ = engine::Tween::LocalRotate(target, open ? openLocalEulerAngles : closedLocalEulerAngles, animDuration)
                 .OnKill([self] {
                     if (Door* door = self.Get()) {
                         door->CanInteract = true;
                     }
                 });
}

void Door::Close(bool withSound) {
    if (open) {
        SwitchOpen(withSound);
    }
}

bool Door::IsSwinging() const { return swing_.IsActive(); }

const ActionData* Door::GetDefaultAction(InteractionSystem* source) {
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    return system ? system->GetAction(open ? ActionType::CLOSE : ActionType::OPEN) : nullptr;
}

void Door::StopSwing() {
    if (swing_.IsActive() && pivot.Get()) {
        // Completing puts the pivot where the door's state says it is.
        swing_.Kill(true);
    }
    swing_.Kill();
    swing_ = engine::Tween();
}

void Door::OnDisable() {
    StopSwing();
    CanInteract = true;
}

} // namespace shopfloor
