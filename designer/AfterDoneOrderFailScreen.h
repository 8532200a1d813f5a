#pragma once
#include <string>

#include "core/ui/BaseUIScreen.h"
#include "engine/core/GameObject.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

class DesignerClient;

// The settlement of a job that failed: the client pays nothing and the player bears the costs.
class AfterDoneOrderFailScreen : public BaseUIScreen {
public:
    struct Context {
        engine::Handle<DesignerClient> Client;
        std::string Message;
    };

    engine::Handle<engine::ui::Text> contentText;
    Context context;

    // Also writes the message.
    void SetContext(const Context& c);
    void Render();
    void OnAccept();
};

} // namespace shopfloor
