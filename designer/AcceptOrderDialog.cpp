/*
 * Fills the order dialog's three text fields and switches the cost and reward fields on or off.
 * Both methods go through small helpers that skip a field that is not set, so a layout may leave
 * any of them out. Text and visibility are independent: setting the texts does not show a hidden
 * field.
 */
#include "designer/AcceptOrderDialog.h"

#include "engine/content/Registration.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<AcceptOrderDialog>("AcceptOrderDialog")
                              .Base<AcceptOrRejectGenericDialog>()
                              .Field("descriptionText", &AcceptOrderDialog::descriptionText)
                              .Field("costText", &AcceptOrderDialog::costText)
                              .Field("rewardText", &AcceptOrderDialog::rewardText)
                              .Method("SetCostAndRewardTextsActive", &AcceptOrderDialog::SetCostAndRewardTextsActive);

void Put(const engine::Handle<engine::ui::Text>& field, const std::string& text) {
    if (engine::ui::Text* label = field.Get()) {
        label->SetText(text);
    }
}

void Activate(const engine::Handle<engine::ui::Text>& field, bool value) {
    if (engine::ui::Text* label = field.Get()) {
        // The whole object is switched, so whatever else sits on or under the label goes with it.
        label->gameObject()->SetActive(value);
    }
}

} // namespace

void AcceptOrderDialog::SetTexts(const std::string& description, const std::string& cost, const std::string& reward) {
    Put(descriptionText, description);
    Put(costText, cost);
    Put(rewardText, reward);
}

void AcceptOrderDialog::SetCostAndRewardTextsActive(bool value) {
    Activate(costText, value);
    Activate(rewardText, value);
}

} // namespace shopfloor
