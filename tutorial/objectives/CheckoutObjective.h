#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class GameManager;
}

namespace shopfloor::tutorial {

// Done once the saved number of completed checkouts reaches CheckoutsNumber, checked at each
// checkout; its text shows the progress.
class CheckoutObjective : public PlayerObjective {
public:
    int CheckoutsNumber = 20;

    void SetActive() override;
    void HandleDone() override;
    // The text, then "count/CheckoutsNumber".
    std::string GetDesctiption() override;
    void OnDestroy() override;

private:
    void ChceckoutDone();
    void Unsubscribe();

    engine::Handle<GameManager> source_;
    engine::Event<>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
