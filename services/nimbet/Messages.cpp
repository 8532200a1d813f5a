/*
 * Creates the dialog implementation and its event receiver on demand and keeps both in one
 * function-local static, so that Reset can drop them together.
 */
#include "services/nimbet/Messages.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "services/nimbet/MessagesPlatformFactory.h"
#include "services/nimbet/NativeMessagesEvents.h"

namespace nimbet {

namespace {

struct State {
    std::unique_ptr<IMessagesPlatform> platform;
    engine::Handle<NativeMessagesEvents> events;
};

State& TheState() {
    static State state;
    return state;
}

} // namespace

IMessagesPlatform& Messages::Instance() {
    State& s = TheState();
    if (!s.platform) {
        s.platform = MessagesPlatformFactory::Create();
    }
    // Checked apart from the platform: the handle turns empty when the object's world goes, while
    // the platform lives on. Without a current world the receiver waits for a later call.
    if (!s.events) {
        if (engine::World* world = engine::World::CurrentOrNull()) {
            engine::GameObject* object = world->CreateGameObject("NativeMessages");
            object->DontDestroyOnLoad();
            s.events = object->AddComponent<NativeMessagesEvents>();
        }
    }
    return *s.platform;
}

void Messages::Reset() {
    TheState() = State{};
    // The event is a static outside State, so it needs its own clearing.
    NativeMessagesEvents::OnDialogPopUpButtonPressed.Clear();
}

} // namespace nimbet
