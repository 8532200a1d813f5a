#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "store/Interactable.h"

namespace shopfloor {

class ClientModel;
class IconClient;
class StoreClient;
class WalkingClient;

// A character of the tutorial the player can talk to: a tap turns it to the player, switches its
// dialog camera on and raises DialogBegin; the authored end control calls EndDialog, which raises
// DialogFinished for the talking objective.
class TalkableClient : public Interactable {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<shopfloor::ClientModel> clientModel;
    // Not read here; kept for the objectives that find the character through this component.
    engine::Handle<shopfloor::StoreClient> storeClient;
    engine::Handle<shopfloor::WalkingClient> walkingClient;
    bool showIcon = false;
    engine::Handle<shopfloor::IconClient> iconClient;
    engine::Handle<engine::GameObject> dialogCamera;
    // After one dialog the character cannot be talked to again.
    bool oneTimeDialog = false;

    // ---- State ------------------------------------------------------------------------------
    bool isDialogActive = false;

    // ---- Events -----------------------------------------------------------------------------
    engine::Event<> DialogBegin;
    engine::Event<> DialogFinished;
    // Extra conditions for showing the sign after a dialog: each subscriber writes its answer
    // into the flag, so with several subscribers the last answer counts.
    engine::Event<bool&> ShowIconAdditionalCondition;

    // ---- Properties -------------------------------------------------------------------------
    shopfloor::IconClient* IconClient() const { return iconClient.Get(); }

    // ---- Engine calls -----------------------------------------------------------------------
    void Start() override;

    // ---- Overrides ---------------------------------------------------------------------------
    void ShowOutlineImpl(bool flag) override;
    void OnInteractionAction(InteractionSystem* source) override;

    // ---- Operations -------------------------------------------------------------------------
    void StartDialog();
    void EndDialog();
    void SetCanInteract(bool b) { CanInteract = b; }
    // Shows the sign exactly when showIcon and the extra condition hold.
    void UpdateSignState();

private:
    bool SignCondition();
    void ShowSign(bool value);
};

} // namespace shopfloor
