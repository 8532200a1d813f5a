#pragma once
#include <functional>
#include <vector>

#include "core/ui/BaseUIScreen.h"
#include "engine/core/GameObject.h"

namespace engine {
struct Sprite;
namespace ui {
class AnimatedView;
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace shopfloor {

class DesignerColorData;
class DesignerTextureData;
class GeneralProduct;
class GeneralProductButton;

// The designing stage's screen: a header naming the choice, a row of option buttons, the thought
// cloud with what the client wants, and the client's picture.
class DesigningStageScreen : public BaseUIScreen {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> header;
    std::vector<engine::Handle<GeneralProductButton>> optionsButtons;
    engine::Handle<engine::ui::AnimatedView> optionsButtonsGroup;
    engine::Handle<engine::ui::AnimatedView> wantedCloud;
    engine::Handle<engine::ui::Image> wantedCloudWantedThing;
    engine::Handle<engine::ui::Image> clientImage;

    // Shows the screen with the options group and the cloud hidden at once.
    void Show() override;
    void HideOptionsButtons();
    // One button per option, in order; buttons past the list stay hidden. The header follows the
    // first option's kind (colour, texture, furniture; any other leaves it).
    void ShowOptionsButtons(const std::vector<GeneralProduct*>& options, std::function<void(GeneralProduct*)> onOptionClick);
    void ShowWantedCloud(const engine::Sprite* wantedThingSprite);
    void ShowWantedCloud(DesignerColorData* targetWallColorData);
    void ShowWantedCloud(DesignerTextureData* targetFloorTextureData);
    void HideWantedCloud();
    void SetClientImage(const engine::Sprite* clientSprite);
    // Null outside the row.
    GeneralProductButton* GetOptionButton(int index) const;
};

} // namespace shopfloor
