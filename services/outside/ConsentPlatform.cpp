/*
 * Simulates the consent platform with one process-wide state: the host settings, a single
 * accept-or-deny decision and counts of the layers shown. Initialize answers through LaterFrames,
 * and so does the player's choice on a layer. Every decision goes through SetAll, and GetConsents
 * reports that one decision for each template id.
 */
#include "services/outside/ConsentPlatform.h"

#include <utility>

#include "services/outside/LaterFrames.h"

namespace shopfloor::services {

namespace {
struct State {
    ConsentPlatformSettings settings;
    bool initialized = false;
    bool accepted = false;
    std::function<void()> onUpdated;
    int firstLayerShows = 0;
    int secondLayerShows = 0;
};
State& S() {
    static State state;
    return state;
}

int Frames() { return S().settings.frames; }

// The decision can be read from GetConsents at once, while the callback follows later. It is
// looked up when it is due, so one registered in the meantime is the one called. Repeating the
// same decision notifies again.
void SetAll(bool accepted) {
    S().accepted = accepted;
    LaterFrames::Call(Frames(), [] {
        if (S().onUpdated) {
            S().onUpdated();
        }
    });
}

// Two waits add up here: with frames at 1, a layer shown in frame 10 is answered in frame 11, and
// the update callback runs in frame 12.
void PlayerAnswers() {
    switch (S().settings.layerChoice) {
    case ConsentLayerChoice::None: return;
    case ConsentLayerChoice::AcceptAll: LaterFrames::Call(Frames(), [] { SetAll(true); }); return;
    case ConsentLayerChoice::DenyAll: LaterFrames::Call(Frames(), [] { SetAll(false); }); return;
    }
}
} // namespace

ConsentPlatformSettings& ConsentPlatform::Settings() { return S().settings; }
// Also drops the update callback. Calls already queued still run, and then act on the new state.
void ConsentPlatform::Reset() { S() = State{}; }

void ConsentPlatform::Initialize(std::function<void(const ConsentReadyStatus*)> onReady,
                                 std::function<void(const std::string&)> onError) {
    // The outcome is read at the call, but the error message and the status fields are read when
    // the answer runs, so changes to those in between still count.
    switch (S().settings.outcome) {
    case ConsentInitOutcome::Never: return;
    case ConsentInitOutcome::Error:
        LaterFrames::Call(Frames(), [onError = std::move(onError)] {
            if (onError) {
                onError(S().settings.errorMessage);
            }
        });
        return;
    case ConsentInitOutcome::Success:
        LaterFrames::Call(Frames(), [onReady = std::move(onReady)] {
            // Set before the callback, so code inside it finds the platform initialized; this
            // holds for a missing status or a null callback as well.
            S().initialized = true;
            if (!onReady) {
                return;
            }
            if (S().settings.readyStatusMissing) {
                onReady(nullptr);
                return;
            }
            const ConsentPlatformSettings& s = S().settings;
            ConsentReadyStatus status{s.shouldCollectConsent, s.activeSettingsId, s.bannerRequiredAtLocation,
                                      s.countryCode,          s.regionCode,       GetConsents()};
            // The status lives only for this call, so a receiver has to copy what it wants to
            // keep.
            onReady(&status);
        });
        return;
    }
}

bool ConsentPlatform::IsInitialized() { return S().initialized; }

void ConsentPlatform::SetConsentUpdatedCallback(std::function<void()> onConsentUpdated) {
    S().onUpdated = std::move(onConsentUpdated);
}

void ConsentPlatform::ShowFirstLayer() {
    ++S().firstLayerShows;
    PlayerAnswers();
}

void ConsentPlatform::ShowSecondLayer() {
    ++S().secondLayerShows;
    PlayerAnswers();
}

void ConsentPlatform::AcceptAll() { SetAll(true); }
void ConsentPlatform::DenyAll() { SetAll(false); }

std::vector<ConsentPlatformConsent> ConsentPlatform::GetConsents() {
    std::vector<ConsentPlatformConsent> consents;
    for (const std::string& id : S().settings.templateIds) {
        consents.push_back({id, S().accepted});
    }
    return consents;
}

int ConsentPlatform::FirstLayerShows() { return S().firstLayerShows; }
int ConsentPlatform::SecondLayerShows() { return S().secondLayerShows; }

} // namespace shopfloor::services
