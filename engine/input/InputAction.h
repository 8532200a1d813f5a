#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"

namespace engine {

class InputSystem;
class InputActionMap;
class InputActionAsset;

enum class InputActionType { Value, Button, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

// A binding of an action to a control path, or a composite ("2DVector") whose parts follow it.
// Empty fields of a binding used as a mask match anything.
struct InputBinding {
    std::string name;
    std::string id;
    std::string path;
    std::string interactions;
    std::string processors;
    std::string groups;
    std::string action;
    bool isComposite = false;
    bool isPartOfComposite = false;

    bool Matches(const InputBinding& mask) const;
};

struct InputControlScheme {
    std::string name;
    std::string bindingGroup;
};

// A named action of a map with a value of up to two axes, updated at each input step while it is
// enabled. Enabling is a plain switch: enabling twice and disabling once leaves it disabled.
// Of the controls bound to it, the one pushed furthest gives the value.
class InputAction {
public:
    struct CallbackContext {
        InputAction* action = nullptr;
        InputActionPhase phase = InputActionPhase::Waiting;
        glm::vec2 value{0.0f};
        template <class T>
        T ReadValue() const {
            if constexpr (std::is_same_v<T, float>) {
                return value.x;
            } else {
                return value;
            }
        }
    };

    InputAction(std::string name, InputActionType type = InputActionType::Value, std::string id = {});
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionType type() const { return type_; }
    std::string expectedControlType = "Vector2";
    InputActionMap* actionMap() const { return map_; }

    bool enabled() const { return enabled_; }
    void Enable();
    void Disable();
    InputActionPhase phase() const { return phase_; }

    // The value of the last input step; zero while disabled.
    template <class T = glm::vec2>
    T ReadValue() const {
        if constexpr (std::is_same_v<T, float>) {
            return value_.x;
        } else {
            return value_;
        }
    }
    bool IsPressed() const { return enabled_ && (value_.x != 0.0f || value_.y != 0.0f); }

    // Raised at the input step. Value actions: started when the value leaves zero, performed on
    // every change, canceled when it returns to zero or the action is disabled. Pass-through
    // actions: performed on every change, canceled when disabled. Buttons: started and performed on
    // press, canceled on release.
    Event<const CallbackContext&> started;
    Event<const CallbackContext&> performed;
    Event<const CallbackContext&> canceled;

    // Bindings in code; in a map they are the map's bindings that name this action.
    InputAction& AddBinding(std::string path);
    // A composite and its parts: AddCompositeBinding("2DVector").With("up", "<Keyboard>/w")...
    class CompositeSyntax {
    public:
        CompositeSyntax& With(std::string part, std::string path);

    private:
        friend class InputAction;
        CompositeSyntax(InputAction& action) : action_(action) {}
        InputAction& action_;
    };
    CompositeSyntax AddCompositeBinding(std::string composite);
    std::vector<InputBinding> bindings() const;

    // The input system calls this at each input step while the action is enabled.
    void UpdateFromControls(const InputSystem& input);

private:
    friend class InputActionMap;
    glm::vec2 Evaluate(const InputSystem& input) const;
    void SetValue(glm::vec2 value);
    void Raise(Event<const CallbackContext&>& event, InputActionPhase phase);
    std::vector<InputBinding>& bindingList();
    const std::vector<InputBinding>& bindingList() const;

    std::string name_;
    std::string id_;
    InputActionType type_;
    InputActionMap* map_ = nullptr;
    std::vector<InputBinding> ownBindings_; // an action outside a map keeps its own
    bool enabled_ = false;
    InputActionPhase phase_ = InputActionPhase::Disabled;
    glm::vec2 value_{0.0f};
    std::shared_ptr<InputAction*> link_;
};

// A named set of actions and their bindings ("Player").
class InputActionMap {
public:
    explicit InputActionMap(std::string name, std::string id = {});
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionAsset* asset() const { return asset_; }

    InputAction& AddAction(std::string name, InputActionType type = InputActionType::Value, std::string binding = {},
                           std::string id = {});
    // Name or id; null when absent.
    InputAction* FindAction(std::string_view nameOrId) const;
    std::vector<InputAction*> actions() const;
    std::vector<InputBinding>& bindings() { return bindings_; }
    const std::vector<InputBinding>& bindings() const { return bindings_; }

    // Enabled while any of its actions is.
    bool enabled() const;
    void Enable();
    void Disable();

private:
    friend class InputActionAsset;
    std::string name_;
    std::string id_;
    InputActionAsset* asset_ = nullptr;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<InputBinding> bindings_;
};

// Input maps as authored data. The JSON form:
//   {"name": "Inputs", "maps": [{"name": "Player", "id": "...",
//     "actions": [{"name": "Move", "type": "PassThrough", "id": "...", "expectedControlType": "Vector2"}],
//     "bindings": [{"name": "", "id": "...", "path": "<Gamepad>/rightStick", "action": "Move",
//                   "isComposite": false, "isPartOfComposite": false}]}],
//    "controlSchemes": []}
// Binding fields "interactions", "processors" and "groups" are kept but have no effect.
class InputActionAsset {
public:
    InputActionAsset() = default;
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    // Null (and one log line naming the source and the field) when the text is not a valid map.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view text, std::string_view source = "input map");
    static std::unique_ptr<InputActionAsset> LoadFromFile(const std::string& path);

    std::string name;
    std::vector<InputControlScheme> controlSchemes;
    // When set, only bindings matching the mask are used.
    std::optional<InputBinding> bindingMask;
    // When set, only bindings to these devices ("Keyboard", "Gamepad") are used.
    std::optional<std::vector<std::string>> devices;

    InputActionMap& AddActionMap(std::string mapName, std::string id = {});
    InputActionMap* FindActionMap(std::string_view nameOrId) const;
    // "Move", an id, or "Player/Move". With throwIfNotFound a missing action is logged as an
    // error (it never throws across the frame loop); null either way.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    bool Contains(const InputAction* action) const;
    std::vector<InputAction*> actions() const;
    std::vector<InputBinding> bindings() const;
    // The index within its map of the first binding matching the mask, and its action; -1 when none.
    int FindBinding(const InputBinding& mask, InputAction*& action) const;
    const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps_; }

    void Enable();
    void Disable();

    // Whether a binding is used under bindingMask and devices.
    bool Uses(const InputBinding& binding) const;

private:
    std::vector<std::unique_ptr<InputActionMap>> maps_;
};

} // namespace engine
