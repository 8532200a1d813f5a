#include "core/ui/LocalizedText.h"

#include "core/LocalizationManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/LocalizedString.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<LocalizedText>("LocalizedText")
                              .Field("label", &LocalizedText::label)
                              .Field("key", &LocalizedText::key);
} // namespace

LocalizedText::LocalizedText() = default;
LocalizedText::~LocalizedText() = default;

void LocalizedText::OnEnable() {
    if (!label) {
        label.Reset(GetComponent<engine::ui::Text>());
    }
    if (key.empty()) {
        engine::Log::Warning("LocalizedText " + gameObject()->name + ": no key to show");
        return;
    }
    if (!label) {
        engine::Log::Warning("LocalizedText " + gameObject()->name + ": no Text to show \"" + key + "\" in");
        return;
    }
    localized_ = std::make_unique<engine::LocalizedString>(LocalizationManager::LocalizationTable, key);
    localized_->Bind([this](const std::string& text) { SetLabel(text); });
    SetLabel(localized_->GetLocalizedString());
}

// The binding goes with the string: a hidden label is not rewritten on a change of language, and
// is filled afresh when it is shown again.
void LocalizedText::OnDisable() { localized_.reset(); }

void LocalizedText::SetLabel(const std::string& text) {
    if (engine::ui::Text* target = label.Get()) {
        target->SetText(text);
    }
}

} // namespace shopfloor
