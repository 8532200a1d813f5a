#pragma once
#include <string>
#include <vector>

#include "engine/content/CallbackList.h"
#include "engine/core/GameObject.h"

namespace shopfloor::tutorial {

// The base of every tutorial step and quest: a scene component with a localized text, a done
// flag and authored callbacks for its activation, its completion and its restoring as done.
// A step subscribes what it watches in SetActive and unsubscribes in HandleDone.
class PlayerObjective : public engine::Behaviour {
public:
    // True: the panel's title is the tutorial title; false: the objective title.
    bool TutorialObjective = true;
    engine::CallbackList OnStepActivate;
    engine::CallbackList OnStepBecameCompleted;
    // For a step that was already done in an earlier run.
    engine::CallbackList OnInactiveStep;

    virtual void SetActive();
    virtual void HandleDone();
    virtual std::string GetDesctiption();
    virtual bool IsCompleted() { return stepCompleted; }
    virtual void OnCompletedAndInactiveStep();
    void Complete() { stepCompleted = true; }

    // What is wrong with the authored settings (a missing reference, a class name no component
    // has, a button list that names nothing), one line each; the sequencer checks every step when
    // the list loads, so no step waits for ever on something that is not there.
    virtual void CheckAuthored(std::vector<std::string>& problems) const { (void)problems; }

    // The localization key of the step's text, as authored.
    const std::string& DescriptionKey() const { return description; }
    void SetDescriptionKey(std::string key) { description = std::move(key); }

protected:
    // Tells the sequencer the step changed: it refreshes the panel and hands the step in when done.
    static void NotifyTutorial();
    // Sets the done flag, then tells the sequencer.
    void CompleteStep();

    std::string description;
    bool stepCompleted = false;

    friend struct PlayerObjectiveRegistration;
};

} // namespace shopfloor::tutorial
