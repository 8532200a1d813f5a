#pragma once
#include <cstdint>
#include <memory>

#include "engine/content/CallbackList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace shopfloor {

// Holds back the client manager's client generation while a tutorial character waits in the
// store, and releases it 3 s after the character is disconnected.
class WaitingClient : public engine::Behaviour {
public:
    static constexpr float ReleaseDelaySeconds = 3.0f;

    // ---- Authored ---------------------------------------------------------------------------
    bool startWaitOnStart = false;
    // Start waiting when the tutorial has shown its initial state.
    bool startWaitOnInitialize = false;
    // Never raised: the waiting condition is not settled (CheckCondition is always false).
    engine::CallbackList onConditionMet;

    // ---- Engine calls -----------------------------------------------------------------------
    void Start() override;
    void OnDestroy() override;

    // ---- Operations -------------------------------------------------------------------------
    // Ends the waiting: no more initial-state blocking, generation released 3 s later.
    void Disconnect();
    // Ends the waiting and hands the character to the client manager, which takes it to the
    // products as a store client (bound to the end of the lesson's talk).
    void StartShopping();
    void UnlockClientSpawning();
    void GameManagerOnInitialized();
    bool CheckCondition();
    engine::Routine WaitForCondition();

private:
    void BlockClientSpawning();

    // Bumped whenever the character blocks again, so a release scheduled before reads as stale.
    // Shared with the pending releases, which must still run after the character is destroyed.
    std::shared_ptr<uint64_t> blockGeneration = std::make_shared<uint64_t>(0);
    bool subscribed = false;
};

} // namespace shopfloor
