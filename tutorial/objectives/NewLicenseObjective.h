#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class ProductLicenseData;
class ProductManager;
} // namespace shopfloor

namespace shopfloor::tutorial {

// Done when any product licence is bought; with checkIfAllLicensedUnlocked, also when every
// licence is already unlocked a second after activation.
class NewLicenseObjective : public PlayerObjective {
public:
    bool checkIfAllLicensedUnlocked = false;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

private:
    void OnNewLicenseBought(ProductLicenseData& license);
    void Unsubscribe();

    engine::Handle<ProductManager> source_;
    engine::Event<ProductLicenseData&>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
