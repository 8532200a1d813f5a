#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"

namespace shopfloor {

// A receiver of the "Player" map's callbacks (started, performed and cancelled).
class IPlayerActions {
public:
    virtual ~IPlayerActions() = default;
    virtual void OnMove(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnRotate(const engine::InputAction::CallbackContext& context) = 0;
};

// The player's input map: the asset loaded from the content file, its map "Player" and the two
// actions "Move" and "Rotate", found by name when the wrapper is made.
class Inputs {
public:
    // The content file of the map.
    static constexpr std::string_view DefaultMapPath = "input/Player.json";

    // Null, with one log line naming the file, when the file is missing, is not a valid map or
    // lacks the map or one of its actions.
    static std::unique_ptr<Inputs> Load(const std::string& path);
    static std::unique_ptr<Inputs> FromJson(std::string_view text, std::string_view source);

    ~Inputs();
    Inputs(const Inputs&) = delete;
    Inputs& operator=(const Inputs&) = delete;

    // The map "Player" and its actions, with the receivers registered on them.
    class PlayerActions {
    public:
        engine::InputAction* Move() const;
        engine::InputAction* Rotate() const;
        engine::InputActionMap* Get() const;
        void Enable();
        void Disable();
        bool enabled() const;
        operator engine::InputActionMap*() const { return Get(); }
        // A missing or already registered receiver is ignored.
        void AddCallbacks(IPlayerActions* instance);
        void RemoveCallbacks(IPlayerActions* instance);
        // Unregisters every receiver and registers this one.
        void SetCallbacks(IPlayerActions* instance);

    private:
        friend class Inputs;
        explicit PlayerActions(Inputs* wrapper) : wrapper_(wrapper) {}
        Inputs* wrapper_;
    };

    PlayerActions Player() { return PlayerActions(this); }

    // Forwarded to the asset.
    engine::InputActionAsset* asset() const { return asset_.get(); }
    std::optional<engine::InputBinding>& bindingMask();
    std::optional<std::vector<std::string>>& devices();
    const std::vector<engine::InputControlScheme>& controlSchemes() const;
    bool Contains(const engine::InputAction* action) const;
    std::vector<engine::InputAction*> actions() const;
    std::vector<engine::InputBinding> bindings() const;
    void Enable();
    void Disable();
    engine::InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    int FindBinding(const engine::InputBinding& mask, engine::InputAction*& action) const;
    // Destroys the asset; the wrapper reads nothing afterwards.
    void Dispose();

private:
    struct Receiver {
        IPlayerActions* instance;
        std::vector<std::pair<engine::Event<const engine::InputAction::CallbackContext&>*, uint64_t>> tokens;
    };

    explicit Inputs(std::unique_ptr<engine::InputActionAsset> asset);
    void Register(IPlayerActions* instance);
    void Unregister(Receiver& receiver);

    std::unique_ptr<engine::InputActionAsset> asset_;
    engine::InputActionMap* player_ = nullptr;
    engine::InputAction* move_ = nullptr;
    engine::InputAction* rotate_ = nullptr;
    std::vector<Receiver> receivers_;
};

} // namespace shopfloor
