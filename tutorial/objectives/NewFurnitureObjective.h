#pragma once
#include <string>
#include <vector>

#include "core/catalogue/StorageType.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class Furniture;
class FurnitureManager;
} // namespace shopfloor

namespace shopfloor::tutorial {

// Done when a newly bought piece of an allowed storage type is placed for the first time; with
// completeIfOwnAny, also when such a cupboard already stands in the store a second after activation.
class NewFurnitureObjective : public PlayerObjective {
public:
    std::vector<StorageType> AlloweFurnitures;
    bool completeIfOwnAny = false;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;

private:
    void NewFurniturePlaced(Furniture* furniture, bool newOne);
    void Complete();
    bool Allowed(StorageType type) const;
    bool StoreOwnsAllowed() const;
    void Unsubscribe();

    engine::Handle<FurnitureManager> source_;
    engine::Event<Furniture*, bool>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
