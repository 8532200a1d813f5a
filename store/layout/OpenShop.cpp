/*
 * Runs the sign that opens and closes the store. An interaction plays a sound and passes the
 * opposite of shopOpen to ShowOpened, which swaps the two plates, hands the state to Environment
 * and then fires the matching callback list. GetDefaultAction asks Environment for the state first
 * and uses the sign's own shopOpen only when there is none.
 */
#include "store/layout/OpenShop.h"

#include "core/GameManager.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "store/InteractionSystem.h"
#include "store/layout/Environment.h"

namespace shopfloor {

namespace {
const auto plateRegistration = engine::RegisterComponent<PlateModel>("PlateModel")
                                   .Field("toOutline", &PlateModel::toOutline)
                                   .Method("Show", &PlateModel::Show)
                                   .Method("Hide", &PlateModel::Hide);

const auto registration = engine::RegisterComponent<OpenShop>("OpenShop")
                              .Base<Interactable>()
                              .Field("shopOpen", &OpenShop::shopOpen)
                              .Field("closedRotation", &OpenShop::closedRotation)
                              .Field("openRotation", &OpenShop::openRotation)
                              .Field("innerModelOpened", &OpenShop::innerModelOpened)
                              .Field("innerModelClosed", &OpenShop::innerModelClosed)
                              .Field("closeAction", &OpenShop::closeAction)
                              .Field("OnOpen", &OpenShop::OnOpen)
                              .Field("OnClose", &OpenShop::OnClose)
                              .Method("ShowOpened", &OpenShop::ShowOpened)
                              .Method("SetCanInteract", &OpenShop::SetCanInteract);

std::string GameTime() { return FloatText(static_cast<float>(engine::Time::time)); }
} // namespace

void PlateModel::Show() { engine::Tween::Scale(transform(), glm::vec3(1.0f, 1.0f, 1.0f), TweenSeconds); }

// Y stays at 1, so Show only has to widen the plate again on X and Z.
void PlateModel::Hide() { engine::Tween::Scale(transform(), glm::vec3(0.0f, 1.0f, 0.0f), TweenSeconds); }

const ActionData* OpenShop::GetDefaultAction(InteractionSystem* source) {
    engine::Log::Info("Get action " + GameTime());
    Environment* env = Environment::Instance();
    if (env ? env->IsSupermarketOpen() : shopOpen) {
        return closeAction;
    }
    return Interactable::GetDefaultAction(source);
}

void OpenShop::OnInteractionAction(InteractionSystem*) {
    engine::Log::Info("Open interaction " + GameTime());
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayPlayerEffect(PlayerEffect::OPEN);
    }
    ShowOpened(!shopOpen);
}

// There is no early return for an unchanged state: calling it with true twice replays the tweens
// and invokes OnOpen twice.
void OpenShop::ShowOpened(bool flag) {
    shopOpen = flag;
    PlateModel* shown = shopOpen ? innerModelOpened.Get() : innerModelClosed.Get();
    PlateModel* hidden = shopOpen ? innerModelClosed.Get() : innerModelOpened.Get();
    if (shown) {
        shown->Show();
        // The outline follows the plate now in view; without such a plate the previous outline
        // target stays.
        ToOutline = shown->toOutline;
    }
    if (hidden) {
        hidden->Hide();
    }
    // The state is handed over before the callbacks run, so listeners are called after Environment
    // has been told. Without an Environment the error is logged, but the plates and callbacks
    // still change with shopOpen.
    if (Environment* env = Environment::Instance()) {
        env->SetSupermarketOpen(shopOpen);
    } else {
        engine::Log::Error("OpenShop: no Environment to store the open state");
    }
    if (shopOpen) {
        OnOpen.Invoke();
    } else {
        OnClose.Invoke();
    }
}

} // namespace shopfloor
