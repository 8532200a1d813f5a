#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/content/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
class Localization;
struct Locale;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace shopfloor {

class StoreService;
class StoreServicesManager;

// One service on the computer's services page: name, description, required level and price; the
// buy control; the owned state while it runs, the time left of a time-based one, and the
// service's extra action while it is active.
class StoreServiceView : public engine::Behaviour {
public:
    // How often the remaining time is rewritten.
    static constexpr int RemainingTimeRefreshFrames = 15;

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> _nameText;
    engine::Handle<engine::ui::Text> _descriptionText;
    engine::Handle<engine::ui::Text> _requiredLevelText;
    engine::Handle<engine::ui::Text> _serviceStatusText;
    engine::Handle<engine::ui::Text> _ownedText;
    engine::Handle<engine::ui::Text> _priceText;
    engine::Handle<engine::ui::Text> _contextActionButtonText;
    engine::Handle<engine::GameObject> _purchaser;
    engine::Handle<engine::GameObject> _contextActionButton;
    engine::Handle<engine::ui::Image> _icon;
    engine::Color _requiredLevelTextColorAvailable{0.2f, 0.7f, 0.3f, 1.0f};
    engine::Color _requiredLevelTextColorBlocked{0.85f, 0.2f, 0.2f, 1.0f};

    // ---- State ------------------------------------------------------------------------------
    shopfloor::StoreService* _storeService = nullptr;
    shopfloor::StoreService* StoreService() const { return _storeService; }

    // The localized "UI_SERVICE_REMAINING_TIME" text with its one argument.
    static std::string RemainingTimeString();
    static std::string RemainingTimeString(const std::string& timeLeft);

    // ---- Engine calls -----------------------------------------------------------------------
    void OnEnable() override;
    void OnDisable() override;
    ~StoreServiceView() override;
    void OnDestroy() override;

    void Setup(shopfloor::StoreService* service);
    void Buy();
    void HandleContextAction();
    void UpdateTexts();
    void UpdateTexts(const engine::Locale& locale);
    void UpdatePrice();
    void SetOwnedState();
    void SetNotOwnedState();
    void OnServiceStarted(shopfloor::StoreService* service);
    void OnServiceStopped(shopfloor::StoreService* service);

    // Whether the remaining-time routine runs.
    bool ShowsRemainingTime() const { return remainingTimeRoutine_.Id() != 0; }

private:
    void PurchaseCompleted();
    void StartRemainingTime();
    void StopRemainingTime();
    engine::Routine RemainingTime();
    void OnStoreLevelChanged();
    void LeaveService();
    void Unsubscribe();

    engine::RoutineHandle remainingTimeRoutine_;
    engine::Handle<StoreServicesManager> manager_;
    uint64_t startedToken_ = 0;
    uint64_t stoppedToken_ = 0;
    bool levelSubscribed_ = false;
    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
    uint64_t localeToken_ = 0;
};

} // namespace shopfloor
