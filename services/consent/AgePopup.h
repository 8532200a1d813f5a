#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine::ui {
class Button;
class Slider;
class Text;
} // namespace engine::ui

namespace shopfloor::services {

// The consent flow's age question: a panel of its own (not one of the game's screens) with the
// question, a slider from 1 to 99 showing its value, and a confirm button.
class AgePopup : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Text> ageCheckLabel;
    engine::Handle<engine::ui::Button> confirmAgeButton;
    engine::Handle<engine::ui::Slider> ageSlider;
    engine::Handle<engine::ui::Text> ageLabel;
    std::function<void(int)> onAgeClicked;

    // The question in the device's language; English for a language it does not know.
    static std::string QuestionFor(std::string_view systemLanguage);

    void Show(int defaultAge, std::function<void(int)> onAgeClicked);
    void Hide();
    void OnDestroy() override;

private:
    void Bind();
    void Unbind();
    void OnConfirmClicked();
    void OnAgeChanged(float value);

    engine::Handle<engine::ui::Button> boundButton_;
    engine::Handle<engine::ui::Slider> boundSlider_;
    engine::Event<>::Token confirmToken_ = 0;
    engine::Event<float>::Token sliderToken_ = 0;
};

} // namespace shopfloor::services
