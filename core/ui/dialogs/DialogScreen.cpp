/*
 * Turns two localization keys into a character's line and its answer, and passes the answer's
 * click on to the caller's callback. SetContext has to run before the click, since the callback
 * comes from the record it stores.
 */
#include "core/ui/dialogs/DialogScreen.h"

#include "core/LocalizationManager.h"
#include "engine/content/Registration.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DialogScreen>("DialogScreen")
                              .Base<BaseUIScreen>()
                              .Field("npcTextLabel", &DialogScreen::npcTextLabel)
                              .Field("optionTextLabel", &DialogScreen::optionTextLabel)
                              .Method("OnOptionClick", &DialogScreen::OnOptionClick);
} // namespace

void DialogScreen::SetContext(const Context& record) {
    context = record;
    if (npcTextLabel) {
        npcTextLabel->SetText(LocalizationManager::GetLocalizedString(context.NpcTextKey));
    }
    if (optionTextLabel) {
        optionTextLabel->SetText(LocalizationManager::GetLocalizedString(context.OptionTextKey));
    }
}

void DialogScreen::OnOptionClick() {
    // A record without a callback makes the click do nothing. The screen does not hide itself
    // here.
    if (context.OnDialogEnd) {
        context.OnDialogEnd();
    }
}

} // namespace shopfloor
