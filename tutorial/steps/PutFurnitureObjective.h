#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class Furniture;
}

namespace shopfloor::tutorial {

// Done when a furniture piece whose catalogue id is one of acceptableProductIds is put down.
class PutFurnitureObjective : public PlayerObjective {
public:
    std::vector<int> acceptableProductIds;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;

private:
    void OnPlace(Furniture* furniture);
    void Unsubscribe();

    engine::Event<Furniture*>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
