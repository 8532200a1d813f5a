// The on-screen controls a scene places, with their authored fields. Their pointer calls come
// from the widget layer with positions, so none is bindable.
#include "engine/content/Registration.h"
#include "engine/input/OnScreenControl.h"

namespace engine {
namespace {

const auto control = RegisterComponent<OnScreenControl>("OnScreenControl").Field("controlPath", &OnScreenControl::controlPath);
const auto stick = RegisterComponent<OnScreenStick>("OnScreenStick")
                       .Base<OnScreenControl>()
                       .Field("movementRange", &OnScreenStick::movementRange);

} // namespace
} // namespace engine
