#pragma once
#include "core/ui/BaseUIScreen.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

class DesigningOrderBalance;
class DesigningOrderTasks;

// The order status screen of a house visit, with its task and balance pages.
class DesigningOrderStatusScreen : public BaseUIScreen {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<DesigningOrderTasks> tasksScreen;
    engine::Handle<DesigningOrderBalance> balanceScreen;

    void ShowTasks();
    void ShowBalance();
    void OnBackgroundClick();
};

} // namespace shopfloor
