/*
 * Runs a talk with a character from the player's tap to the end call. A tap goes through
 * OnInteractionAction to StartDialog, which blocks further taps, turns the character to the player
 * and switches the dialog camera on before raising DialogBegin. EndDialog undoes this and raises
 * DialogFinished last. Between the two, isDialogActive is true and CanInteract stays false unless
 * SetCanInteract changes it. The sign is hidden during the talk and comes back through
 * SignCondition.
 */
#include "people/clients/TalkableClient.h"

#include <glm/geometric.hpp>

#include "core/PlayerManager.h"
#include "core/behaviours/labels/IconClient.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "people/clients/StoreClient.h"
#include "people/walking/ClientModel.h"
#include "people/walking/WalkingClient.h"
#include "store/PlayerObject.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<TalkableClient>("TalkableClient")
                              .Base<Interactable>()
                              .Field("clientModel", &TalkableClient::clientModel)
                              .Field("storeClient", &TalkableClient::storeClient)
                              .Field("walkingClient", &TalkableClient::walkingClient)
                              .Field("showIcon", &TalkableClient::showIcon)
                              .Field("iconClient", &TalkableClient::iconClient)
                              .Field("dialogCamera", &TalkableClient::dialogCamera)
                              .Field("oneTimeDialog", &TalkableClient::oneTimeDialog)
                              .Method("StartDialog", &TalkableClient::StartDialog)
                              .Method("EndDialog", &TalkableClient::EndDialog)
                              .Method("SetCanInteract", &TalkableClient::SetCanInteract)
                              .Method("UpdateSignState", &TalkableClient::UpdateSignState);

// Turns `self` at once to face `target` about the vertical axis only.
void FaceHorizontally(engine::Transform* self, glm::vec3 target) {
    const glm::vec3 from = self->position();
    // Levelling the target to the character's own height keeps it upright: from (0, 0, 0), a
    // target at (3, 2, 4) is looked at as (3, 0, 4).
    target.y = from.y;
    // With the target straight above, below or at the same spot, no horizontal direction is left
    // to look along, so the old facing is kept.
    if (glm::distance(from, target) > 1e-4f) {
        self->LookAt(target);
    }
}

} // namespace

void TalkableClient::Start() {
    if (shopfloor::ClientModel* model = clientModel.Get()) {
        model->PlayIdle();
    }
}

void TalkableClient::ShowOutlineImpl(bool flag) { Interactable::ShowOutlineImpl(flag); }

void TalkableClient::OnInteractionAction(InteractionSystem*) {
    engine::Log::Info("talkable client interaction");
    StartDialog();
}

void TalkableClient::StartDialog() {
    isDialogActive = true;
    CanInteract = false;
    PlayerManager* players = PlayerManager::Instance();
    if (shopfloor::PlayerObject* player = players ? players->PlayerObject() : nullptr) {
        FaceHorizontally(transform(), player->transform()->position());
    }
    if (engine::GameObject* camera = dialogCamera.Get()) {
        camera->SetActive(true);
    }
    DialogBegin.Raise();
    if (showIcon) {
        ShowSign(false);
    }
}

void TalkableClient::EndDialog() {
    isDialogActive = false;
    // A one-time character keeps CanInteract false from StartDialog, so only SetCanInteract(true)
    // makes it tappable again.
    if (!oneTimeDialog) {
        CanInteract = true;
    }
    if (engine::GameObject* camera = dialogCamera.Get()) {
        camera->SetActive(false);
    }
    if (showIcon && SignCondition()) {
        ShowSign(true);
    }
    // Raised last, so handlers find the camera off and the flags settled, and what they change is
    // not overwritten here.
    DialogFinished.Raise();
}

// With showIcon off the condition is not raised at all and the sign is hidden.
void TalkableClient::UpdateSignState() { ShowSign(showIcon && SignCondition()); }

bool TalkableClient::SignCondition() {
    // Starts as true, so the sign is allowed with no subscribers or when none of them writes to
    // the flag.
    bool answer = true;
    if (!ShowIconAdditionalCondition.Empty()) {
        ShowIconAdditionalCondition.Raise(answer);
    }
    return answer;
}

void TalkableClient::ShowSign(bool value) {
    if (shopfloor::IconClient* icon = iconClient.Get()) {
        icon->ShowSign(value);
    }
}

} // namespace shopfloor
