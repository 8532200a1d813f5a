#include "tutorial/TutorialMessageScreen.h"

#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<TutorialMessageScreen>("TutorialMessageScreen")
                              .Base<BaseUIScreen>()
                              .Field("TutorialTitle", &TutorialMessageScreen::TutorialTitle)
                              .Field("TutorialContent", &TutorialMessageScreen::TutorialContent)
                              .Field("Content", &TutorialMessageScreen::Content)
                              .Method("Punch", &TutorialMessageScreen::Punch);
} // namespace

void TutorialMessageScreen::ShowMessage(const std::string& title, const std::string& content) {
    if (!tutorialVisible) {
        if (SoundEngine* sound = SoundEngine::Instance()) {
            sound->PlayUIClip(UIClipType::NOTIFICATION);
        }
        engine::Log::Info("Shiowing tutorial message");
        Show();
        tutorialVisible = true;
    }
    if (TutorialTitle) {
        TutorialTitle->SetText(title);
    }
    if (TutorialContent) {
        TutorialContent->SetText(content);
    }
}

void TutorialMessageScreen::Punch() {
    if (Content) {
        // A punch swings about the scale it finds: one started mid-swing would settle there, so
        // the running one first ends at its rest.
        punch_.Kill(true);
        punch_ = engine::Tween::PunchScale(Content.Get(), glm::vec3(0.1f), 0.7f, 5, 1.0f);
    }
}

// tutorialVisible stays set: later messages change the texts without showing the panel again.
void TutorialMessageScreen::Hide() {
    engine::Log::Info("Hiding tutorial message");
    BaseUIScreen::Hide();
}

} // namespace shopfloor::tutorial
