#pragma once
#include <string>

#include "core/Singleton.h"
#include "engine/core/Routine.h"

namespace shopfloor {

// The store-review prompt: asks the platform's in-app review flow at most three times over the
// life of the save, counted when asked, whatever the platform shows.
class RateMyApp : public Singleton<RateMyApp> {
public:
    // The store page of the game; nothing reads it.
    std::string appUrl;

    // Real seconds the game must have run, and the number of prompts a save allows.
    static constexpr double MinSecondsSinceStart = 10.0;
    static constexpr int MaxReviewAsks = 3;

    // Called when a new day begins.
    void ShowRateApp();
    // The review flow without conditions or counting.
    void ShowRating();

private:
    engine::Routine ReviewRoutine();
};

} // namespace shopfloor
