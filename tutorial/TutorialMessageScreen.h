#pragma once
#include <string>

#include "core/ui/BaseUIScreen.h"
#include "engine/tween/Tween.h"

namespace engine::ui {
class Text;
}

namespace shopfloor::tutorial {

// The tutorial's panel: the current step's title and text. It is shown once, when the first
// message comes; later messages only change the texts.
class TutorialMessageScreen : public BaseUIScreen {
public:
    engine::Handle<engine::ui::Text> TutorialTitle;
    engine::Handle<engine::ui::Text> TutorialContent;
    // The part that is punched when a step is done.
    engine::Handle<engine::Transform> Content;
    bool tutorialVisible = false;

    void ShowMessage(const std::string& title, const std::string& content);
    void Punch();
    void Hide() override;

private:
    engine::Tween punch_;
};

} // namespace shopfloor::tutorial
