#pragma once
#include <functional>
#include <string>

#include "core/ui/BaseUIScreen.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

// A character's line and the player's one answer. Nothing in the game opens it yet; its option
// button can be bound to OnOptionClick in the scene.
class DialogScreen : public BaseUIScreen {
public:
    struct Context {
        // Localization keys.
        std::string NpcTextKey;
        std::string OptionTextKey;
        std::function<void()> OnDialogEnd;
    };

    engine::Handle<engine::ui::Text> npcTextLabel;
    engine::Handle<engine::ui::Text> optionTextLabel;
    Context context;

    // Copies the record and shows its localized texts.
    void SetContext(const Context& record);
    void OnOptionClick();
};

} // namespace shopfloor
