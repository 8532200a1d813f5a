#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class Store;
}

namespace shopfloor::tutorial {

// Done when a store section is bought (the store raises it once the purchase enlarged it).
class NewSectionObjective : public PlayerObjective {
public:
    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

private:
    void OnNewSectionBought();
    void Unsubscribe();

    engine::Handle<Store> source_;
    engine::Event<>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
