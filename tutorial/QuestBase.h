#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor::tutorial {

// A counter goal beside the tutorial, with a reward in money or premium currency. Its progress
// lives in the saved quest record while it is the active quest. A kind subscribes to the event
// it counts in SetActive through Listen; HandleDone and the quest's end remove it.
class QuestBase : public PlayerObjective {
public:
    // The currency of a reward (the store services' price kinds, in the same order).
    enum class PriceType { Money = 0, Premium = 1 };

    std::string Id;
    PriceType RewardType = PriceType::Money;
    int RewardValue = 0;
    float requiredProgress = 20.0f;

    // The base, then the counted event is let go.
    void HandleDone() override;
    void OnDestroy() override;
    // "<text>: <progress>/<required>", whole numbers.
    std::string GetDesctiption() override;
    virtual bool IsAvailable() { return true; }
    // The saved progress has reached requiredProgress.
    bool CanComplete();
    void ClaimReward();

protected:
    // Counts value towards the goal while this is the manager's active quest; a quest that is
    // not (a stray subscription) counts nothing.
    void AddProgress(float value);

    // Subscribes handler to an event owned by owner (an engine object; a static event passes
    // none). One subscription per quest: a second Listen replaces the first.
    template <class... Args, class F>
    void Listen(engine::Object* owner, engine::Event<Args...>& event, F handler) {
        StopListening();
        const auto token = event.Add(std::function<void(Args...)>(std::move(handler)));
        if (owner) {
            engine::Handle<engine::Object> alive(owner);
            stopListening_ = [alive, &event, token] {
                // The owner's events went with it.
                if (alive) {
                    event.Remove(token);
                }
            };
        } else {
            stopListening_ = [&event, token] { event.Remove(token); };
        }
    }
    void StopListening();

private:
    std::function<void()> stopListening_;
};

} // namespace shopfloor::tutorial
