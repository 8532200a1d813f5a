#pragma once
#include <string>
#include <vector>

#include "core/catalogue/StoreCart.h"
#include "engine/core/Event.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor::tutorial {

// Done when a confirmed order holds a decoration: a furniture entry whose item the furniture
// catalogue lists among its decorations.
class BuyDecorationFurniture : public PlayerObjective {
public:
    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;

private:
    void OnNewOrder(std::vector<CartEntry> entries);
    void Unsubscribe();

    engine::Event<std::vector<CartEntry>>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
