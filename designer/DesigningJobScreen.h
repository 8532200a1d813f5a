#pragma once
#include <memory>
#include <vector>

#include "core/ui/BaseUIScreen.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {
struct Locale;
class Localization;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace shopfloor {

class DesignerTool;
class DesignerToolButton;

// The job screen of a house visit: the current tool, the menu of the other tools, the button to
// the computer beside the current tool, and the order's live reward and costs.
class DesigningJobScreen : public BaseUIScreen {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::GameObject> toolsGroup;
    engine::Handle<DesignerToolButton> currentToolButton;
    engine::Handle<engine::GameObject> otherToolsGroup;
    std::vector<engine::Handle<DesignerToolButton>> otherToolsButtons;
    engine::Handle<engine::ui::Button> currentToolExtraButton;
    engine::Handle<engine::ui::Image> currentToolExtraButtonIcon;
    engine::Handle<engine::ui::Text> currentToolExtraButtonText;
    engine::Handle<engine::ui::Text> rewardText;
    engine::Handle<engine::ui::Text> costsText;

    // ---- State ------------------------------------------------------------------------------
    // The menu of the other tools is open.
    bool OtherToolsVisible = false;

    engine::Event<> OnExpandToolsMenu;
    engine::Event<> OnHideToolsMenu;

    // Listens to the extra button.
    void Awake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    // The tool area shown with the menu closed and the buttons refreshed / hidden, menu closed.
    void ShowToolsGroup();
    void HideToolsGroup();
    // The tool of the current button toggles the menu; any other is made current.
    void OnToolButtonClick(DesignerTool* tool);
    // Through the manager's SetPlayerTool; then the buttons refreshed and the menu closed.
    void SetCurrentTool(DesignerTool* tool);
    // Opens the computer.
    void OnCurrentToolExtraButtonClick();
    void UpdateTools();
    void SetOtherToolsGroupActive(bool v);
    void UpdateRewardValueText();
    void LocaleChanged(const engine::Locale& locale);

    DesignerToolButton* GetCurrentToolButton() const;
    const std::vector<engine::Handle<DesignerToolButton>>& GetOtherToolsButtons() const;

    // The live reward shown for a ratio of the order's reward: half-even rounded, then cut to a
    // multiple of 10 towards zero.
    static int LiveReward(float ratio, float reward);

private:
    void RefreshExtraButton();
    void Unsubscribe();

    bool subscribed_ = false;
    engine::Event<>::Token orderStatusToken_ = 0;
    engine::Event<>::Token wallDestroyToken_ = 0;
    engine::Event<>::Token costChangedToken_ = 0;
    engine::Event<const engine::Locale&>::Token localeToken_ = 0;
    engine::Event<>::Token extraClickToken_ = 0;
    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
};

} // namespace shopfloor
