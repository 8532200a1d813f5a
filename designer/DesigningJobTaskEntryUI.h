#pragma once
#include <functional>
#include <string>

#include "designer/DesignerJobTypes.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTypes.h"

namespace engine {
struct Sprite;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace shopfloor {

// One task line of the job HUD: its text and progress, struck through with a mark once done; a
// tap runs its action when the line takes taps and holds one.
class DesigningJobTaskEntryUI : public engine::Behaviour, public engine::ui::IPointerClickHandler {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> text;
    engine::Handle<engine::ui::Text> status;
    engine::Handle<engine::GameObject> completedMark;
    // May be absent.
    engine::Handle<engine::ui::Image> background;
    bool interactable = false;
    const engine::Sprite* defaultBackgroundSprite = nullptr;
    const engine::Sprite* completedBackgroundSprite = nullptr;
    engine::ui::Color defaultTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::ui::Color completedTextColor{1.0f, 1.0f, 1.0f, 0.5f};
    bool addToolIcon = false;

    // ---- State ------------------------------------------------------------------------------
    std::function<void()> onClick;

    void UpdateText(const std::string& mainText, const std::string& statusText, bool completed, DesignerTaskTypes type,
                    std::function<void()> onClickAction);
    void OnPointerClick(engine::ui::PointerEventData& e) override;
};

} // namespace shopfloor
