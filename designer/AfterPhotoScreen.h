#pragma once
#include <functional>
#include <memory>

#include "core/ui/BaseUIScreen.h"
#include "engine/tween/Tween.h"

namespace engine {
struct Sprite;
class Texture2D;
namespace ui {
class CanvasGroup;
class Image;
} // namespace ui
} // namespace engine

namespace shopfloor {

// The before and after photos of a job's room, shown one over the other: the after photo fades in,
// then the switch and done buttons appear.
class AfterPhotoScreen : public BaseUIScreen {
public:
    static constexpr float FadeSeconds = 0.3f;
    static constexpr float PauseSeconds = 1.0f;

    struct Context {
        std::function<void()> DoOkClick;
        // Made for this showing; the screen lets go of them once it is hidden.
        std::shared_ptr<engine::Sprite> BeforePicture;
        std::shared_ptr<engine::Sprite> AfterPicture;
    };

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::CanvasGroup> background;
    engine::Handle<engine::ui::CanvasGroup> pictureGroup;
    engine::Handle<engine::ui::Image> pictureBeforeImage;
    engine::Handle<engine::ui::Image> pictureAfterImage;
    engine::Handle<engine::ui::CanvasGroup> beforeText;
    engine::Handle<engine::ui::CanvasGroup> afterText;
    engine::Handle<engine::ui::CanvasGroup> prevButton;
    engine::Handle<engine::ui::CanvasGroup> doneButton;

    // ---- State ------------------------------------------------------------------------------
    Context context;
    bool currentAfterPicture = false;
    engine::Sequence changePictureSequence;

    void SetContext(const Context& c) { context = c; }
    void Show() override;
    void Hide() override;
    void OnHidden() override;
    // The switch button: the other photo fades in.
    void ChangePicture();
    // The done button.
    void OnOkClick();
    void OnDestroy() override;

    // A sprite over the whole picture (the picture stays with its owner).
    static std::shared_ptr<engine::Sprite> MakeSprite(const engine::Texture2D& picture);

private:
    void StopChangePicture();
    engine::Sequence showSequence_;
};

} // namespace shopfloor
