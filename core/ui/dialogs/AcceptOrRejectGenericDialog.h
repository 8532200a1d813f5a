#pragma once
#include <functional>
#include <string>

#include "core/ui/BaseUIScreen.h"

namespace engine {
struct Sprite;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace shopfloor {

// The yes/no question every subsystem reuses, configured entirely by the context its caller fills
// before Show. Pressing a button never hides the dialog by itself; the callbacks do.
class AcceptOrRejectGenericDialog : public BaseUIScreen {
public:
    // Copied when assigned.
    struct Context {
        // The question; empty or white space shows an empty label.
        std::string Message;
        std::function<void()> OnAccept;
        bool HideAcceptButton = false;
        std::function<void()> OnReject;
        bool HideRejectButton = false;
        // Otherwise the button shows its authored text.
        bool ChangeAcceptButtonText = false;
        std::string AcceptButtonText;
        bool ChangeRejectButtonText = false;
        std::string RejectButtonText;
    };

    // Filled by the caller before Show. The buttons run the callbacks of the context as it was at
    // the Show now on screen, so a later caller filling it cannot redirect an open question.
    Context context;
    engine::Handle<engine::ui::Text> messageLabel;
    engine::Handle<engine::ui::Button> acceptButton;
    engine::Handle<engine::ui::Button> rejectButton;
    engine::Handle<engine::ui::Image> acceptButtonImage;
    engine::Handle<engine::ui::Image> rejectButtonImage;
    const engine::Sprite* defaultAcceptButtonSprite = nullptr;
    const engine::Sprite* defaultRejectButtonSprite = nullptr;
    // Found among the buttons' children the first time they are needed.
    engine::Handle<engine::ui::Text> acceptButtonText;
    engine::Handle<engine::ui::Text> rejectButtonText;

    // The creation hook: the base one, then remembers the buttons' authored texts.
    void Awake() override;
    // Copies a record into context.
    void SetContext(const Context& record);
    void Show() override;
    void ResetButtonsSprites();
    // The reject sprite on the accept button and the accept sprite on the reject button, until
    // the next Show.
    void SwapButtonsSprites();
    // Takes the first image among each button's children.
    void FillImages();

private:
    engine::ui::Text* AcceptText();
    engine::ui::Text* RejectText();
    void TakeAuthoredTexts();

    bool authoredAcceptTaken_ = false;
    bool authoredRejectTaken_ = false;
    std::string authoredAcceptText_;
    std::string authoredRejectText_;
};

} // namespace shopfloor
