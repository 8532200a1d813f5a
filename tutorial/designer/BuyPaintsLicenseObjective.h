#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class DesignerJobManager;
class DesignerWallPaintsLicenseData;
} // namespace shopfloor

namespace shopfloor::tutorial {

// Done when a wall-paint licence is bought. With completeIfAlreadyOwnSecondLicense it looks a
// second after activation: more than one unlocked licence completes it, otherwise it waits then.
class BuyPaintsLicenseObjective : public PlayerObjective {
public:
    bool completeIfAlreadyOwnSecondLicense = false;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void OnNewWallPaintsLicenseBought(DesignerWallPaintsLicenseData* license);
    void OnComplete();
    void Unsubscribe();

    engine::Handle<DesignerJobManager> manager_;
    engine::Event<DesignerWallPaintsLicenseData*>::Token token_ = 0;
    // Raised by every activation and hand-in: a delayed check of an older activation does nothing.
    int activation_ = 0;
};

} // namespace shopfloor::tutorial
