#pragma once
#include "tutorial/QuestBase.h"

namespace shopfloor::tutorial {

// Sell products: the products of every completed checkout count.
class SellProductsQuest : public QuestBase {
public:
    SellProductsQuest() { requiredProgress = 20.0f; }

    void SetActive() override;
};

} // namespace shopfloor::tutorial
