/*
 * Wraps a loaded input asset and connects receivers to the "Move" and "Rotate" actions of its
 * "Player" map. Load reads the text and FromJson builds the wrapper, which is handed out only when
 * the map and both actions were found. The wrapper owns the asset, while the map, the actions and
 * the event pointers kept in receivers_ point into it, so they must be dropped before it. After
 * Dispose the forwarding methods still answer, with empty lists, null, false or -1.
 */
#include "store/Inputs.h"

#include <algorithm>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"

namespace shopfloor {

std::unique_ptr<Inputs> Inputs::Load(const std::string& path) {
    std::string normalized;
    std::string text;
    if (!engine::Resources::ReadFile(path, {".json"}, normalized, text)) {
        engine::Log::Error("Inputs: the input map '" + path + "' cannot be read; the player's inputs read zero");
        return nullptr;
    }
    // The normalised path goes along as the source name, so messages from parsing name the file
    // that was found.
    return FromJson(text, normalized);
}

std::unique_ptr<Inputs> Inputs::FromJson(std::string_view text, std::string_view source) {
    std::unique_ptr<engine::InputActionAsset> asset = engine::InputActionAsset::FromJson(text, source);
    if (!asset) {
        return nullptr;
    }
    engine::InputActionMap* player = asset->FindActionMap("Player");
    engine::InputAction* move = player ? player->FindAction("Move") : nullptr;
    engine::InputAction* rotate = player ? player->FindAction("Rotate") : nullptr;
    if (!player || !move || !rotate) {
        // Names just the first thing missing, in the order map, Move, Rotate: a map holding Move
        // alone reports "Player/Rotate".
        const char* missing = !player ? "the map \"Player\"" : !move ? "the action \"Player/Move\"" : "the action \"Player/Rotate\"";
        engine::Log::Error("Inputs: " + std::string(source) + " lacks " + missing);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it. Moving the asset's
    // unique_ptr does not move the asset itself, which keeps the three pointers found above valid.
    std::unique_ptr<Inputs> inputs(new Inputs(std::move(asset)));
    inputs->player_ = player;
    inputs->move_ = move;
    inputs->rotate_ = rotate;
    return inputs;
}

Inputs::Inputs(std::unique_ptr<engine::InputActionAsset> asset) : asset_(std::move(asset)) {}

Inputs::~Inputs() { Dispose(); }

void Inputs::Dispose() {
    // Receivers are unhooked while the asset still lives, because their tokens refer to events
    // inside its actions. A second call finds an empty list and no asset, so the destructor may
    // follow an explicit Dispose.
    for (Receiver& r : receivers_) {
        Unregister(r);
    }
    receivers_.clear();
    move_ = nullptr;
    rotate_ = nullptr;
    player_ = nullptr;
    asset_.reset();
}

// ---- Forwarded to the asset -------------------------------------------------------------------

std::optional<engine::InputBinding>& Inputs::bindingMask() {
    // The method returns a reference, so the fallback has to be an object that outlives the call.
    static std::optional<engine::InputBinding> none;
    return asset_ ? asset_->bindingMask : none;
}

std::optional<std::vector<std::string>>& Inputs::devices() {
    static std::optional<std::vector<std::string>> none;
    return asset_ ? asset_->devices : none;
}

const std::vector<engine::InputControlScheme>& Inputs::controlSchemes() const {
    static const std::vector<engine::InputControlScheme> none;
    return asset_ ? asset_->controlSchemes : none;
}

bool Inputs::Contains(const engine::InputAction* action) const { return asset_ && asset_->Contains(action); }

std::vector<engine::InputAction*> Inputs::actions() const {
    return asset_ ? asset_->actions() : std::vector<engine::InputAction*>{};
}

std::vector<engine::InputBinding> Inputs::bindings() const {
    return asset_ ? asset_->bindings() : std::vector<engine::InputBinding>{};
}

void Inputs::Enable() {
    if (asset_) {
        asset_->Enable();
    }
}

void Inputs::Disable() {
    if (asset_) {
        asset_->Disable();
    }
}

engine::InputAction* Inputs::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    return asset_ ? asset_->FindAction(nameOrId, throwIfNotFound) : nullptr;
}

int Inputs::FindBinding(const engine::InputBinding& mask, engine::InputAction*& action) const {
    // Cleared first so that a caller's old pointer does not survive a search without an asset.
    action = nullptr;
    return asset_ ? asset_->FindBinding(mask, action) : -1;
}

// ---- Callback receivers -----------------------------------------------------------------------

void Inputs::Register(IPlayerActions* instance) {
    // Expects both actions to be present. Two actions with three events apiece give six tokens,
    // kept with their events so that Unregister can remove exactly these hooks.
    Receiver r{instance, {}};
    auto hook = [&r](engine::InputAction* action, void (IPlayerActions::*method)(const engine::InputAction::CallbackContext&)) {
        // The stored callback captures the receiver pointer by value; a reference to r would
        // dangle once this method returns. The receiver itself is not owned and must stay alive
        // until it is unregistered.
        IPlayerActions* target = r.instance;
        auto call = [target, method](const engine::InputAction::CallbackContext& c) { (target->*method)(c); };
        for (auto* event : {&action->started, &action->performed, &action->canceled}) {
            r.tokens.emplace_back(event, event->Add(call));
        }
    };
    hook(move_, &IPlayerActions::OnMove);
    hook(rotate_, &IPlayerActions::OnRotate);
    receivers_.push_back(std::move(r));
}

void Inputs::Unregister(Receiver& receiver) {
    for (auto& [event, token] : receiver.tokens) {
        event->Remove(token);
    }
    // Empties the tokens but leaves the entry in receivers_; the callers remove it.
    receiver.tokens.clear();
}

engine::InputAction* Inputs::PlayerActions::Move() const { return wrapper_->move_; }
engine::InputAction* Inputs::PlayerActions::Rotate() const { return wrapper_->rotate_; }
engine::InputActionMap* Inputs::PlayerActions::Get() const { return wrapper_->player_; }

void Inputs::PlayerActions::Enable() {
    // Switches just the "Player" map, whereas Inputs::Enable switches the whole asset.
    if (wrapper_->player_) {
        wrapper_->player_->Enable();
    }
}

void Inputs::PlayerActions::Disable() {
    if (wrapper_->player_) {
        wrapper_->player_->Disable();
    }
}

bool Inputs::PlayerActions::enabled() const { return wrapper_->player_ && wrapper_->player_->enabled(); }

void Inputs::PlayerActions::AddCallbacks(IPlayerActions* instance) {
    // Testing move_ is enough to detect a disposed wrapper, since FromJson sets both actions
    // together and Dispose clears both.
    if (!instance || !wrapper_->move_) {
        return;
    }
    auto& list = wrapper_->receivers_;
    // Registering the same receiver twice would call it twice for one event.
    if (std::any_of(list.begin(), list.end(), [instance](const Receiver& r) { return r.instance == instance; })) {
        return;
    }
    wrapper_->Register(instance);
}

void Inputs::PlayerActions::RemoveCallbacks(IPlayerActions* instance) {
    auto& list = wrapper_->receivers_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->instance == instance) {
            wrapper_->Unregister(*it);
            list.erase(it);
            // Leaves at once because erase has invalidated the iterator; AddCallbacks admits no
            // duplicates, so there is no second match to look for.
            return;
        }
    }
}

void Inputs::PlayerActions::SetCallbacks(IPlayerActions* instance) {
    for (Receiver& r : wrapper_->receivers_) {
        wrapper_->Unregister(r);
    }
    wrapper_->receivers_.clear();
    // With a null instance this adds nothing, so SetCallbacks(nullptr) simply removes all
    // receivers.
    AddCallbacks(instance);
}

} // namespace shopfloor
