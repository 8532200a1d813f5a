#pragma once
#include <memory>
#include <optional>

#include "core/ui/BaseUIScreen.h"
#include "designer/DesignerJobTypes.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {
struct Locale;
class Localization;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

namespace shopfloor {

class DesigningJobTaskEntryUI;
class DesigningOrderStatusScreen;

// The first unfinished task of the visit and the room the player stands in, with the button that
// opens the order status screen.
class DesigningOrderCurrentTaskView : public BaseUIScreen {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> currentRoomText;
    engine::Handle<DesigningJobTaskEntryUI> taskEntry;
    engine::Handle<engine::ui::Button> expandButton;

    // ---- State ------------------------------------------------------------------------------
    // The type of the line shown last; none from each Show.
    std::optional<DesignerTaskTypes> currentDesignerTaskType;

    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    // The status screen hidden when visible, else shown with its task page.
    void ShowTasksList();
    void UpdateCurrentTask();
    void UpdateCurrentRoomText(int roomId, DesignerJobRoomType roomType);
    void UpdateExpandButtonVisible();

private:
    void Unsubscribe();

    bool subscribed_ = false;
    engine::Event<int, DesignerJobRoomType>::Token roomToken_ = 0;
    engine::Event<>::Token wallsToken_ = 0;
    engine::Event<>::Token floorsToken_ = 0;
    engine::Event<>::Token removeToken_ = 0;
    engine::Event<>::Token placeToken_ = 0;
    engine::Event<>::Token wallDestroyToken_ = 0;
    engine::Event<>::Token wallCleanUpToken_ = 0;
    engine::Event<>::Token statusHideToken_ = 0;
    engine::Handle<DesigningOrderStatusScreen> statusScreen_;
    engine::Event<const engine::Locale&>::Token localeToken_ = 0;
    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
};

} // namespace shopfloor
