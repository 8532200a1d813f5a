#pragma once
#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/content/CallbackList.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "store/Interactable.h"

namespace engine {
class Template;
}

namespace shopfloor {

class StoreClient;

// The talking part of a client that offers a job: it stages the conversation (turns the client to
// the player, switches the talk camera on, locks the player, hides the sign) and runs the accept
// or reject outcome when it ends. What is negotiated is the designer code's business. Tapping the
// client itself does nothing; conversations start from the job chair.
class NegotiationsClient : public Interactable {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::GameObject> negotiationsCamera;
    // Not read anywhere in the game; kept so authored clients load unchanged.
    float badPriceChance = 0.25f;
    float normalPriceChance = 0.5f;
    engine::CallbackList OverrideOnInteractionAction;
    engine::Template* overrideSignPrefab = nullptr;

    // ---- State ------------------------------------------------------------------------------
    engine::Handle<shopfloor::StoreClient> storeClient;
    // The sign currently shown above the client.
    engine::Handle<engine::GameObject> sign;
    // The client's rotation when the last conversation started (kept, not restored).
    glm::quat rotationBeforeNegotiations{1.0f, 0.0f, 0.0f, 0.0f};
    // A conversation or a payment is under way (the designer code reads and writes it).
    bool IsBusy = false;
    // When set, the client leaves as soon as it is not busy.
    bool ShouldLeave = false;
    bool Leaving = false;
    std::function<void()> onStartNegotiations;
    std::function<void()> onRejectNegotiations;
    std::function<void()> onAccept;
    std::function<void()> onReject;
    glm::vec3 savedVehiclePosition{0.0f};
    // This conversation locked the player's controls; its end unlocks them.
    bool lockedControls = false;

    // ---- Events -----------------------------------------------------------------------------
    engine::Event<> OnStartLeaving;

    // ---- Properties -------------------------------------------------------------------------
    shopfloor::StoreClient* GetStoreClient() const { return storeClient.Get(); }

    // ---- Engine calls -----------------------------------------------------------------------
    void OnEnable() override;
    void Update() override;

    // ---- Overrides ---------------------------------------------------------------------------
    void ShowOutlineImpl(bool flag) override;
    void OnInteractionAction(InteractionSystem* source) override;

    // ---- Operations -------------------------------------------------------------------------
    void Init(shopfloor::StoreClient* client, std::function<void()> startCallback);
    void StartNegotiations(std::function<void()> accept, std::function<void()> reject);
    void EndNegotiations(bool accepted);
    void SetAllowNegotiations(bool b, bool changeDolarActive);
    void SetTalkCameraActive(bool value);
    void SetOnStartNegotiations(std::function<void()> callback) { onStartNegotiations = std::move(callback); }
    void SetOverrideSignPrefab(engine::Template* prefab) { overrideSignPrefab = prefab; }
    void OnMobilePaymentDone();
    // The client's thought cloud is not shown by this part.
    void ShowClientCloud(int) {}
    void HideClientCloud() {}

private:
    void RotateTowardPlayer();
};

} // namespace shopfloor
