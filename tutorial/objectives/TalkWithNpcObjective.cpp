/*
 * Runs a tutorial step around one character: activation points the arrow at it, lets the player
 * interact with it and listens for the end of its dialog, which completes the step. joined_ and
 * the two tokens record what was subscribed to, and activation, hand-in and destruction go through
 * Unsubscribe to undo it. Without a character the step marks itself completed and notifies the
 * tutorial from a coroutine one frame later.
 */
#include "tutorial/objectives/TalkWithNpcObjective.h"

#include <algorithm>

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "people/clients/ClientManager.h"
#include "people/clients/StoreClient.h"
#include "people/clients/TalkableClient.h"
#include "people/clients/WaitingClient.h"
#include "tutorial/objectives/InteractObjective.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::tutorial {

namespace {
const auto registration =
    engine::RegisterComponent<TalkWithNpcObjective>("TalkWithNpcObjective")
        .Base<PlayerObjective>()
        .Field("talkableClient", &TalkWithNpcObjective::talkableClient)
        .Field("ShowArrow", &TalkWithNpcObjective::ShowArrow)
        .Field("HideArrowOnInteraction", &TalkWithNpcObjective::HideArrowOnInteraction)
        .Field("ArrowPosDiff", &TalkWithNpcObjective::ArrowPosDiff)
        .Field("ForceUseTargetTransformPosition", &TalkWithNpcObjective::ForceUseTargetTransformPosition);
} // namespace

// The activation and the hand-in raise their authored callbacks once each: a second raise would
// run every bound call twice (a toggle would cancel itself).
void TalkWithNpcObjective::SetActive() {
    PlayerObjective::SetActive();
    // Drops what an earlier activation subscribed to, so that a repeated one does not leave two
    // handlers on the dialog.
    Unsubscribe();
    TalkableClient* client = talkableClient.Get();
    if (!client) {
        engine::Log::Warning("TalkWithNpcObjective " + gameObject()->name + ": no character to talk to, the step is done");
        stepCompleted = true;
        pendingNotify_ = StartCoroutine(NotifyNextFrame());
        return;
    }
    if (ShowArrow) {
        if (TutorialManager* manager = TutorialManager::Instance()) {
            manager->ShowTutorialArrow(InteractObjective::GetArrowPos(client, ForceUseTargetTransformPosition, ArrowPosDiff),
                                       client->transform());
        }
    }
    client->SetCanInteract(true);
    // Kept apart from talkableClient so that Unsubscribe reaches the character the tokens came
    // from, even if the field is pointed at another one in between.
    joined_ = client;
    dialogToken_ = client->DialogFinished.Add(this, &TalkWithNpcObjective::DialogFinished);
    if (HideArrowOnInteraction) {
        interactionToken_ = client->OnInteractionDone.Add(this, &TalkWithNpcObjective::OnInteractionDone);
    }
}

void TalkWithNpcObjective::OnInteractionDone() {
    if (TutorialManager* manager = TutorialManager::Instance()) {
        manager->HideArrows();
    }
}

void TalkWithNpcObjective::DialogFinished() {
    engine::Log::Info("Current tutorial step interaction!");
    CompleteStep();
}

void TalkWithNpcObjective::HandleDone() {
    PlayerObjective::HandleDone();
    if (TutorialManager* manager = TutorialManager::Instance()) {
        manager->HideArrows();
    }
    Unsubscribe();
    // A hand-in that comes before the next frame cancels the notification still waiting, so it is
    // not sent for a step already handed in.
    if (pendingNotify_) {
        StopCoroutine(pendingNotify_);
        pendingNotify_ = {};
    }
}

void TalkWithNpcObjective::OnCompletedAndInactiveStep() {
    PlayerObjective::OnCompletedAndInactiveStep();
    TalkableClient* client = talkableClient.Get();
    if (!client) {
        return;
    }
    client->gameObject()->SetActive(false);
    if (auto* waiting = client->GetComponent<WaitingClient>()) {
        // The character that held the clients back is gone: let them come.
        waiting->Disconnect();
        ClientManager* clients = ClientManager::Instance();
        auto* storeClient = client->GetComponent<StoreClient>();
        if (clients && storeClient) {
            // Compares the objects behind the handles and removes each match: with A, B, A listed
            // and A as the character, B alone remains.
            std::erase_if(clients->shoppingClients,
                          [storeClient](const engine::Handle<StoreClient>& listed) { return listed.Get() == storeClient; });
        }
    }
}

void TalkWithNpcObjective::OnDestroy() { Unsubscribe(); }

void TalkWithNpcObjective::Unsubscribe() {
    if (joined_) {
        joined_->DialogFinished.Remove(dialogToken_);
        joined_->OnInteractionDone.Remove(interactionToken_);
    }
    joined_ = nullptr;
    dialogToken_ = 0;
    interactionToken_ = 0;
}

engine::Routine TalkWithNpcObjective::NotifyNextFrame() {
    co_await engine::NextFrame();
    // Cleared before the call: if NotifyTutorial leads to HandleDone, that finds no handle and
    // does not try to stop the routine it is running in.
    pendingNotify_ = {};
    NotifyTutorial();
}

void TalkWithNpcObjective::CheckAuthored(std::vector<std::string>& problems) const {
    if (!talkableClient) {
        problems.push_back("talkableClient is missing");
    }
}

} // namespace shopfloor::tutorial
