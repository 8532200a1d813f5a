#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class StoreService;
}

namespace shopfloor::tutorial {

// Done when any store service is bought; with checkIfAlreadyOwn, also a second after activation
// when `service` is already running.
class BuyServiceObjective : public PlayerObjective {
public:
    StoreService* service = nullptr;
    bool checkIfAlreadyOwn = false;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;

private:
    void OnServiceBuy(StoreService* bought);
    void Unsubscribe();

    engine::Event<StoreService*>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
