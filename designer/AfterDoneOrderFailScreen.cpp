/*
 * Shows the message of a failed job and, once accepted, settles the job through DesignerClient.
 * SetContext has to come first, since it supplies both the message and the client that OnAccept
 * reads.
 */
#include "designer/AfterDoneOrderFailScreen.h"

#include "designer/DesignerClient.h"
#include "designer/DesigningOrder.h"
#include "engine/content/Registration.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<AfterDoneOrderFailScreen>("AfterDoneOrderFailScreen")
                              .Base<BaseUIScreen>()
                              .Field("contentText", &AfterDoneOrderFailScreen::contentText)
                              .Method("OnAccept", &AfterDoneOrderFailScreen::OnAccept);
} // namespace

void AfterDoneOrderFailScreen::SetContext(const Context& c) {
    context = c;
    if (contentText) {
        contentText->SetText(context.Message);
    }
    Render();
}

void AfterDoneOrderFailScreen::Render() {
    if (contentText) {
        contentText->SetText(context.Message);
    }
}

void AfterDoneOrderFailScreen::OnAccept() {
    Hide();
    DesignerClient* client = context.Client.Get();
    // The cost is taken from the client's order at the moment of accepting; without a client or an
    // order it counts as 0. The payment argument below is 0 in either case.
    const float jobCosts = client && client->DesigningOrder ? client->DesigningOrder->GetTotalCost() : 0.0f;
    // A failed job pays nothing; the player bears what the job cost.
    DesignerClient::AcceptAfterDoneOrderNegotiations(client, 0, jobCosts);
}

} // namespace shopfloor
