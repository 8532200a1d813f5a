#pragma once
#include "tutorial/QuestBase.h"

namespace shopfloor::tutorial {

// Serve clients: one step per completed checkout.
class CheckoutClientsQuest : public QuestBase {
public:
    CheckoutClientsQuest() { requiredProgress = 20.0f; }

    void SetActive() override;
};

} // namespace shopfloor::tutorial
