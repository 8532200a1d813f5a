/*
 * Drives the job screen from the player's tools and the current order. Show refreshes the tool
 * buttons and subscribes to order, wall, cost and language events; Hide and OnDestroy both end in
 * Unsubscribe, because the listeners capture this screen. A click on a tool button comes back
 * through OnToolButtonClick, which either toggles the menu or has the manager switch tools and
 * then reads the player's tools again. OtherToolsVisible is the shared state that decides whether
 * the extra button may show.
 */
#include "designer/DesigningJobScreen.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/Money.h"
#include "core/PlayerManager.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTool.h"
#include "designer/DesignerToolButton.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningOrderResult.h"
#include "designer/DestroyWallsDesignerTool.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "store/PlayerObject.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesigningJobScreen>("DesigningJobScreen")
                              .Base<BaseUIScreen>()
                              .Field("toolsGroup", &DesigningJobScreen::toolsGroup)
                              .Field("currentToolButton", &DesigningJobScreen::currentToolButton)
                              .Field("otherToolsGroup", &DesigningJobScreen::otherToolsGroup)
                              .Field("otherToolsButtons", &DesigningJobScreen::otherToolsButtons)
                              .Field("currentToolExtraButton", &DesigningJobScreen::currentToolExtraButton)
                              .Field("currentToolExtraButtonIcon", &DesigningJobScreen::currentToolExtraButtonIcon)
                              .Field("currentToolExtraButtonText", &DesigningJobScreen::currentToolExtraButtonText)
                              .Field("rewardText", &DesigningJobScreen::rewardText)
                              .Field("costsText", &DesigningJobScreen::costsText)
                              .Method("OnCurrentToolExtraButtonClick", &DesigningJobScreen::OnCurrentToolExtraButtonClick)
                              .Method("ShowToolsGroup", &DesigningJobScreen::ShowToolsGroup)
                              .Method("HideToolsGroup", &DesigningJobScreen::HideToolsGroup);

PlayerObject* Player() { return PlayerManager::ScenePlayerObject(); }
} // namespace

int DesigningJobScreen::LiveReward(float ratio, float reward) {
    // Rounding comes before the cut to tens, so float noise does not cost a step: 619.6 becomes
    // 620 and stays 620, where a plain cut would give 610. A half goes to the even number: 0.5 of
    // 1245 is 622.5, rounded to 622 and shown as 620.
    const float value = Money::RoundHalfToEven(ratio * reward);
    // A broken ratio (an empty task list divides 0 by 0) shows no reward rather than garbage.
    if (!std::isfinite(value)) {
        return 0;
    }
    // Converting a float outside the range of int is undefined. The largest int itself rounds up
    // to 2^31 as a float, which no longer fits; half of it becomes 2^30, which does.
    constexpr float limit = static_cast<float>(std::numeric_limits<int>::max() / 2);
    const int whole = static_cast<int>(std::fmax(-limit, std::fmin(limit, value)));
    // Integer division drops the last digit towards zero: 627 gives 620 and -17 gives -10.
    return whole / 10 * 10;
}

void DesigningJobScreen::Awake() {
    BaseUIScreen::Awake();
    if (currentToolExtraButton) {
        // Added once here and removed in OnDestroy, so unlike the subscriptions made in Show it
        // stays in place while the screen is hidden.
        extraClickToken_ = currentToolExtraButton->onClick.Add([this] { OnCurrentToolExtraButtonClick(); });
    }
}

void DesigningJobScreen::Show() {
    BaseUIScreen::Show();
    ShowToolsGroup();
    // A second Show without a Hide between would overwrite the tokens, leaving the first listeners
    // impossible to remove and each event handled twice.
    Unsubscribe();
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        orderStatusToken_ = manager->OrderStatusChanged.Add([this] { UpdateRewardValueText(); });
        wallDestroyToken_ = manager->DestructibleWallDestroyChanged.Add([this] { UpdateRewardValueText(); });
    }
    // CostChanged is static, shared by all orders and not tied to a screen's lifetime, so this
    // listener has to be removed even when the manager is already gone.
    costChangedToken_ = DesigningOrder::CostChanged.Add([this] { UpdateRewardValueText(); });
    // The object subscribed to is remembered along with its life token, so that Unsubscribe
    // removes the listener from this very object and can first tell whether it still exists.
    localization_ = &engine::Localization::Current();
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale& l) { LocaleChanged(l); });
    subscribed_ = true;
    // The events report only later changes, so the texts are filled once from the order as it
    // stands.
    UpdateRewardValueText();
}

void DesigningJobScreen::Hide() {
    BaseUIScreen::Hide();
    Unsubscribe();
}

void DesigningJobScreen::OnDestroy() {
    Unsubscribe();
    if (currentToolExtraButton && extraClickToken_ != 0) {
        currentToolExtraButton->onClick.Remove(extraClickToken_);
    }
    extraClickToken_ = 0;
    BaseUIScreen::OnDestroy();
}

void DesigningJobScreen::Unsubscribe() {
    // Hide and OnDestroy may both come here, and Show calls it as well; the flag makes the calls
    // after the first do nothing.
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    // The manager may be gone first when the scene unloads.
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        manager->OrderStatusChanged.Remove(orderStatusToken_);
        manager->DestructibleWallDestroyChanged.Remove(wallDestroyToken_);
    }
    DesigningOrder::CostChanged.Remove(costChangedToken_);
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
    orderStatusToken_ = wallDestroyToken_ = costChangedToken_ = 0;
    localeToken_ = 0;
}

void DesigningJobScreen::ShowToolsGroup() {
    if (toolsGroup) {
        toolsGroup->SetActive(true);
    }
    UpdateTools();
    // UpdateTools has just refreshed the extra button with the menu's former state. Closing the
    // menu refreshes it again with the flag cleared, so the button can reappear.
    SetOtherToolsGroupActive(false);
}

void DesigningJobScreen::HideToolsGroup() {
    if (toolsGroup) {
        toolsGroup->SetActive(false);
    }
    SetOtherToolsGroupActive(false);
}

void DesigningJobScreen::UpdateTools() {
    // The player is the source of the tools, and this screen keeps no list of its own. Without a
    // player the buttons keep what they last showed.
    PlayerObject* player = Player();
    if (!player) {
        engine::Log::Warning("DesigningJobScreen.UpdateTools: no player to read the tools of");
        return;
    }
    auto onClick = [this](DesignerTool* tool) { OnToolButtonClick(tool); };
    if (DesignerToolButton* button = currentToolButton.Get()) {
        button->UpdateTool(player->GetCurrentDesignerTool(), onClick);
    }
    // Tools and buttons are paired by index. With two other tools and three buttons, the third
    // button gets null, and a click on it ends at the null check in OnToolButtonClick.
    const std::vector<DesignerTool*> others = player->GetOtherDesignerTools();
    for (size_t i = 0; i < otherToolsButtons.size(); ++i) {
        DesignerToolButton* button = otherToolsButtons[i].Get();
        if (!button) {
            continue;
        }
        // More buttons than tools is an authoring fault; the spare ones hold no tool.
        button->UpdateTool(i < others.size() ? others[i] : nullptr, onClick);
    }
    // Tools beyond the last button get no place in the menu; they are only logged.
    if (others.size() > otherToolsButtons.size()) {
        engine::Log::Warning("DesigningJobScreen.UpdateTools: " + std::to_string(others.size()) + " other tools for " +
                             std::to_string(otherToolsButtons.size()) + " buttons");
    }
    RefreshExtraButton();
}

void DesigningJobScreen::OnToolButtonClick(DesignerTool* tool) {
    if (!tool) {
        return;
    }
    const DesignerToolButton* current = currentToolButton.Get();
    // Compared with the tool bound to the button, not with the player's, so the click is judged by
    // what the screen shows.
    if (current && current->GetDesignerTool() == tool) {
        SetOtherToolsGroupActive(!OtherToolsVisible);
        return;
    }
    SetCurrentTool(tool);
}

void DesigningJobScreen::SetCurrentTool(DesignerTool* tool) {
    if (!tool) {
        return;
    }
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager) {
        engine::Log::Warning("DesigningJobScreen.SetCurrentTool: no designer job manager");
        return;
    }
    manager->SetPlayerTool(tool->Id());
    // The buttons are filled from the player again, not from the requested tool, so they show what
    // the player holds after the manager's call.
    UpdateTools();
    SetOtherToolsGroupActive(false);
}

void DesigningJobScreen::SetOtherToolsGroupActive(bool v) {
    if (otherToolsGroup) {
        otherToolsGroup->SetActive(v);
    }
    // The flag must be set before RefreshExtraButton, which reads it. The events come last, so
    // listeners find the groups and the button already updated. They are raised on every call,
    // even when the menu was already in that state, so listeners must bear repeats.
    OtherToolsVisible = v;
    RefreshExtraButton();
    if (v) {
        OnExpandToolsMenu.Raise();
    } else {
        OnHideToolsMenu.Raise();
    }
}

void DesigningJobScreen::RefreshExtraButton() {
    engine::ui::Button* button = currentToolExtraButton.Get();
    if (!button) {
        return;
    }
    PlayerObject* player = Player();
    DesignerTool* tool = player ? player->GetCurrentDesignerTool() : nullptr;
    // Hidden without a tool, while the menu is open, and for the wall-destroying tool. Since
    // visible implies a tool, the code after the early return may use the pointer unchecked.
    const bool visible = tool && !OtherToolsVisible && !dynamic_cast<DestroyWallsDesignerTool*>(tool);
    button->gameObject()->SetActive(visible);
    if (!visible) {
        return;
    }
    if (currentToolExtraButtonIcon) {
        currentToolExtraButtonIcon->sprite = tool->ExtraButtonIcon();
    }
    if (currentToolExtraButtonText) {
        currentToolExtraButtonText->SetText(LocalizationManager::GetLocalizedString(tool->ExtraButtonTextKey()));
    }
}

void DesigningJobScreen::OnCurrentToolExtraButtonClick() {
    if (GameManager* game = GameManager::Instance()) {
        game->ShowShop();
    } else {
        engine::Log::Warning("DesigningJobScreen.OnCurrentToolExtraButtonClick: no game manager to open the computer");
    }
}

void DesigningJobScreen::UpdateRewardValueText() {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    const std::shared_ptr<DesigningOrder> order = manager ? manager->GetCurrentDesigningOrder() : nullptr;
    // Without an order both texts keep their last values. Past this point the manager is known to
    // exist, since an order can only have come from it.
    if (!order) {
        return;
    }
    const float cost = order->GetTotalCost();
    const std::shared_ptr<DesigningOrderResult> result = manager->GetCurrentDesigningOrderResult();
    // Before there is a result the ratio counts as 0, so the reward shows 0 while the costs
    // already show their real total.
    const float ratio = result ? result->GetTotalCorrectnessRatio() : 0.0f;
    const int reward = LiveReward(ratio, order->Reward);
    if (rewardText) {
        rewardText->SetText("<sprite=0> " + std::to_string(reward));
    }
    if (costsText) {
        costsText->SetText("<sprite=0> " + Money::FormatWhole(cost));
    }
}

// The locale itself is not needed, as the labels are looked up again by key. Reward and costs hold
// only a sprite tag and a number, so they are left alone.
void DesigningJobScreen::LocaleChanged(const engine::Locale&) {
    if (DesignerToolButton* button = currentToolButton.Get()) {
        button->UpdateTexts();
    }
    for (const auto& button : otherToolsButtons) {
        if (button) {
            button->UpdateTexts();
        }
    }
    RefreshExtraButton();
}

DesignerToolButton* DesigningJobScreen::GetCurrentToolButton() const { return currentToolButton.Get(); }

const std::vector<engine::Handle<DesignerToolButton>>& DesigningJobScreen::GetOtherToolsButtons() const { return otherToolsButtons; }

} // namespace shopfloor
