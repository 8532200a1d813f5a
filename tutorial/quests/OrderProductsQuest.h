#pragma once
#include "tutorial/QuestBase.h"

namespace shopfloor::tutorial {

// Order products: the entries of every order placed count.
class OrderProductsQuest : public QuestBase {
public:
    OrderProductsQuest() { requiredProgress = 20.0f; }

    void SetActive() override;
};

} // namespace shopfloor::tutorial
