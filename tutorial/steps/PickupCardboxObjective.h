#pragma once
#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "store/Interactable.h"
#include "store/layout/ObjectSpawner.h"
#include "tutorial/PlayerObjective.h"
#include "tutorial/steps/StepArrows.h"

namespace shopfloor::tutorial {

// The pick-up steps' shape, over the kind of box they ask for: done when the player finishes an
// interaction with any box of that kind; an arrow points at the delivered one nearest to the
// player (the first found of equally near ones). With no box delivered yet the step waits for
// one, unless the kind says there is nothing to wait for.
template <class Box>
class PickupCardboxObjective : public PlayerObjective {
public:
    bool showArrow = true;
    glm::vec3 arrowPosDiff{0.0f, 0.2f, 0.0f};
    bool forceUseTargetTransformPosition = false;

    // Run time: the boxes found at activation, nearest first, and the one that got the arrow.
    std::vector<engine::Handle<Box>> cardboxes;
    engine::Handle<Box> cardboxWithArrow;

    void SetActive() override {
        PlayerObjective::SetActive();
        cardboxes.clear();
        cardboxWithArrow = nullptr;
        for (ObjectSpawner* spawner : ObjectSpawner::Spawners()) {
            for (Box* box : spawner->template GetComponentsInChildren<Box>()) {
                cardboxes.emplace_back(box);
            }
        }
        Gathered();
        if (cardboxes.empty() && NothingToWaitFor()) {
            SetComplete();
            return;
        }
        Subscribe();
        if (cardboxes.empty()) {
            return;
        }
        glm::vec3 player{0.0f};
        if (StepArrows::PlayerPosition(player)) {
            std::stable_sort(cardboxes.begin(), cardboxes.end(), [&](const auto& a, const auto& b) {
                return glm::distance(player, a->transform()->position()) <
                       glm::distance(player, b->transform()->position());
            });
        }
        if (showArrow) {
            cardboxWithArrow = cardboxes.front();
            arrowShown_ = true;
            StepArrows::ShowOn(cardboxes.front().Get(), forceUseTargetTransformPosition, arrowPosDiff);
        }
    }

    void HandleDone() override {
        PlayerObjective::HandleDone();
        // Handed in without a pick-up (an authored callback completed it): stop listening too.
        Unsubscribe();
        if (arrowShown_) {
            arrowShown_ = false;
            StepArrows::HideAll();
        }
    }

    void OnDestroy() override {
        Unsubscribe();
        PlayerObjective::OnDestroy();
    }

    // The base's flag-only completion stays reachable beside the pick-up handler.
    using PlayerObjective::Complete;

protected:
    // After the boxes are gathered, before anything else.
    virtual void Gathered() {}
    // With no box found: true when the step is done at once instead of waiting for one.
    virtual bool NothingToWaitFor() { return false; }

    void Complete(Interactable* interactable) {
        if (dynamic_cast<Box*>(interactable) != nullptr) {
            SetComplete();
        }
    }

    void SetComplete() {
        Unsubscribe();
        CompleteStep();
    }

private:
    void Subscribe() {
        Unsubscribe();
        token_ = Interactable::OnInteractionDoneStatic.Add(this, &PickupCardboxObjective::Complete);
    }

    void Unsubscribe() {
        if (token_ != 0) {
            Interactable::OnInteractionDoneStatic.Remove(token_);
            token_ = 0;
        }
    }

    engine::Event<Interactable*>::Token token_ = 0;
    bool arrowShown_ = false;
};

} // namespace shopfloor::tutorial
