#pragma once
#include <string>
#include <vector>

#include "core/catalogue/StorageType.h"
#include "engine/core/Event.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class Cupboard;
class ShopProduct;
} // namespace shopfloor

namespace shopfloor::tutorial {

// Done when a product from a box is put on a unit whose furniture stores one of allowedTypes.
class PutProductOnStorageFurnitureObjective : public PlayerObjective {
public:
    std::vector<StorageType> allowedTypes;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;

private:
    void OnPlaceProductOnCupboard(Cupboard* cupboard, ShopProduct* product);
    void Unsubscribe();

    engine::Event<Cupboard*, ShopProduct*>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
