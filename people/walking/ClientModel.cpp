/*
 * Plays a character's animation clips and sets whether its shopping bag shows. The first Init
 * finds the animation component and notes its clip names in order; the play methods call Init
 * themselves, so they also work before Start has run. Clips chosen by position go through
 * PlayAnimation and those chosen by name straight to FadeTo, where both end in a cross-fade.
 */
#include "people/walking/ClientModel.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<ClientModel>("ClientModel")
                              .Field("head", &ClientModel::head)
                              .Field("giveHeadModifier", &ClientModel::giveHeadModifier)
                              .Field("ShoppingBag", &ClientModel::ShoppingBag);

constexpr float HeadTurnDelay = 0.3f;
constexpr float HeadTurnSeconds = 0.5f;
constexpr float GiveMoneyPauseDelay = 1.0f;
} // namespace

// Does nothing if Init has already run, so a bag shown by an earlier caller stays visible.
void ClientModel::Start() { Init(false); }

void ClientModel::Init(bool showShoppingBag) {
    if (init) {
        return;
    }
    // Set before the search, so a model without an animation component warns once and does not
    // search again on every play call.
    init = true;
    anims = GetComponent<engine::Animation>();
    if (!anims) {
        anims = gameObject()->GetComponentInChildren<engine::Animation>(true);
    }
    animationNames.clear();
    if (anims) {
        // The order of the states fixes the clip positions, so WalkClip and the other constants
        // depend on how the animation was authored.
        for (const engine::AnimationState* state : anims->states()) {
            animationNames.push_back(state->name());
        }
    } else {
        engine::Log::Warning("ClientModel '" + name() + "' has no animation component");
    }
    if (ShoppingBag) {
        ShoppingBag->SetActive(showShoppingBag);
    }
}

bool ClientModel::FadeTo(const std::string& clipName, float fadeLength) {
    // Silent, because Init has already warned about the missing component.
    if (!anims) {
        return false;
    }
    if (!anims->CrossFade(clipName, fadeLength)) {
        engine::Log::Warning("ClientModel '" + name() + "' has no clip '" + clipName + "'");
        return false;
    }
    return true;
}

bool ClientModel::PlayAnimation(int index, float fadeLength) {
    // Clips are looked up by position: a character authored with too few clips must not crash.
    Init(false);
    if (index < 0 || index >= static_cast<int>(animationNames.size())) {
        engine::Log::Warning("ClientModel '" + name() + "' has no clip at position " + std::to_string(index));
        return false;
    }
    return FadeTo(animationNames[static_cast<size_t>(index)], fadeLength);
}

void ClientModel::PlayWalk() { PlayAnimation(WalkClip, FadeSeconds); }
void ClientModel::PlayIdle() { PlayAnimation(IdleClip, FadeSeconds); }
void ClientModel::PlayBuy() { PlayAnimation(BuyClip, FadeSeconds); }

void ClientModel::PlaySit() {
    Init(false);
    // The name must match the authored clip exactly; otherwise FadeTo logs a warning and no fade
    // starts.
    FadeTo("Sitting Idle", FadeSeconds);
}

void ClientModel::PlayLose() {
    Init(false);
    FadeTo("defeated", FadeSeconds);
}

void ClientModel::PlayVictory() {
    Init(false);
    FadeTo("victory", FadeSeconds);
}

void ClientModel::PlaySad() {
    Init(false);
    FadeTo("sad", FadeSeconds);
}

void ClientModel::PlayGiveMoney() {
    PlayAnimation(GiveMoneyClip, FadeSeconds);
    if (head) {
        // The turn runs from 0.3 to 0.8 seconds, so it is over before the pause at 1 second.
        engine::Tween::LocalRotate(head.Get(), giveHeadModifier, HeadTurnSeconds).SetDelay(HeadTurnDelay);
    }
    // A pause left from an earlier call would cut the new clip short. This also ends any other
    // coroutine running on this component, such as a scheduled idle.
    StopAllCoroutines();
    StartCoroutine(ScheduledPauseAnim(GiveMoneyPauseDelay));
}

void ClientModel::Pause() {
    if (anims) {
        anims->Stop();
    }
}

void ClientModel::Resume() {
    if (anims) {
        anims->Play();
    }
}

engine::Routine ClientModel::ScheduledPlayIdle(float time) {
    co_await engine::WaitForSeconds(time);
    PlayIdle();
}

engine::Routine ClientModel::ScheduledPauseAnim(float time) {
    co_await engine::WaitForSeconds(time);
    Pause();
}

std::string ClientModel::CurrentClip() const { return anims ? anims->CurrentClip() : std::string(); }

} // namespace shopfloor
