#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/localization/LocalizedString.h"

namespace shopfloor {

// The settings screen's language picker: two arrows step through the available languages.
class LanguageSelect : public engine::Behaviour {
public:
    std::unique_ptr<engine::LocalizedString> LanguageName;
    bool inited = false;
    int selected = 0;

    void Awake() override;
    void Start() override;
    void SetNextLocaleSelected();
    void SetPrevLocaleSelected();

private:
    engine::Routine FindSelected();
};

} // namespace shopfloor
