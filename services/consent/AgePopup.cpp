/*
 * Asks for the player's age and hands the confirmed number to a callback. Show stores the
 * callback, picks the question by device language, binds the button and slider, sets the slider up
 * and only then activates the panel. Moving the slider rewrites the age label; confirming calls
 * the callback but does not close the panel, so that is left to the callback, through Hide.
 */
#include "services/consent/AgePopup.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "engine/content/Registration.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace shopfloor::services {

namespace {
const auto registration = engine::RegisterComponent<AgePopup>("AgePopup")
                              .Field("ageCheckLabel", &AgePopup::ageCheckLabel)
                              .Field("confirmAgeButton", &AgePopup::confirmAgeButton)
                              .Field("ageSlider", &AgePopup::ageSlider)
                              .Field("ageLabel", &AgePopup::ageLabel);

struct Question {
    const char* language;
    const char* text;
};
// English stays first: QuestionFor returns entry 0 when it finds no match. The codes are lower
// case because they are compared with lowered text.
constexpr Question ageQuestionLocalized[] = {
    {"en", "What's your age?"},       {"pl", "Ile masz lat?"},       {"de", "Wie alt sind Sie?"},
    {"fr", "Quel âge as-tu ?"},       {"pt", "Quantos anos você tem?"}, {"es", "¿Cuántos años tienes?"},
    {"it", "Quanti anni hai?"},       {"ja", "何歳ですか？"},            {"ko", "몇 살이에요?"},
    {"zh", "您多大年纪？"},           {"ar", "كم عمرك؟"},              {"tr", "Kaç yaşındasınız?"},
};

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // tolower is undefined for a negative char, hence the cast to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}
} // namespace

std::string AgePopup::QuestionFor(std::string_view systemLanguage) {
    const std::string code = Lower(systemLanguage);
    // Cuts the region off: "pt-BR" is lowered to "pt-br" and becomes "pt". Without a separator the
    // search gives npos and the whole code is kept.
    const std::string language = code.substr(0, code.find_first_of("-_"));
    // Only simplified Chinese has a question of its own; traditional falls back to English.
    if (language == "zh" && (code.find("hant") != std::string::npos || code.find("tw") != std::string::npos ||
                             code.find("hk") != std::string::npos)) {
        return ageQuestionLocalized[0].text;
    }
    for (const Question& q : ageQuestionLocalized) {
        if (language == q.language) {
            return q.text;
        }
    }
    return ageQuestionLocalized[0].text;
}

void AgePopup::Show(int defaultAge, std::function<void(int)> onAgeClicked) {
    this->onAgeClicked = std::move(onAgeClicked);
    if (ageCheckLabel) {
        ageCheckLabel->SetText(QuestionFor(engine::Localization::SystemLanguage()));
    }
    Bind();
    if (ageSlider) {
        // Whole numbers keep the label, which rounds, and the confirm handler, which truncates, on
        // the same age; 17.6 would show 18 and report 17.
        ageSlider->SetWholeNumbers(true);
        ageSlider->SetMinValue(1.0f);
        ageSlider->SetMaxValue(99.0f);
        ageSlider->SetValue(static_cast<float>(defaultAge));
        // Writes the label directly, so it is right even if SetValue raises no change event.
        OnAgeChanged(ageSlider->value);
    }
    gameObject()->SetActive(true);
}

void AgePopup::Hide() { gameObject()->SetActive(false); }

void AgePopup::OnDestroy() { Unbind(); }

// Showing again rebinds, so each handler is bound once however often the popup is shown.
void AgePopup::Bind() {
    Unbind();
    if (confirmAgeButton) {
        boundButton_ = confirmAgeButton;
        confirmToken_ = confirmAgeButton->onClick.Add([this] { OnConfirmClicked(); });
    }
    if (ageSlider) {
        boundSlider_ = ageSlider;
        sliderToken_ = ageSlider->onValueChanged.Add([this](float v) { OnAgeChanged(v); });
    }
}

void AgePopup::Unbind() {
    // Works on the handles saved by Bind, not the public fields, so each token goes back to the
    // object that issued it even if a field was reassigned.
    if (boundButton_) {
        boundButton_->onClick.Remove(confirmToken_);
    }
    if (boundSlider_) {
        boundSlider_->onValueChanged.Remove(sliderToken_);
    }
    boundButton_.Reset();
    boundSlider_.Reset();
}

void AgePopup::OnConfirmClicked() {
    if (onAgeClicked && ageSlider) {
        onAgeClicked(static_cast<int>(ageSlider->value));
    }
}

void AgePopup::OnAgeChanged(float value) {
    if (ageLabel) {
        ageLabel->SetText(std::to_string(static_cast<int>(std::lround(value))));
    }
}

} // namespace shopfloor::services
