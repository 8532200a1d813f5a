/*
 * Turns control readings into action events, and builds the asset, map, action and binding tree
 * from JSON or from calls. An update runs through UpdateFromControls: Evaluate reads the action's
 * bindings and keeps the strongest value, SetValue compares it with the last one, and Raise sends
 * started, performed or canceled to the listeners. All actions of a map share the map's binding
 * list, where each entry names its action and the parts of a composite directly follow its header,
 * so the order of that list matters. The asset can narrow which bindings count by a binding mask
 * and a device list.
 */
#include "engine/input/InputAction.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

// Compares without regard to case, byte by byte. The lambda takes unsigned char because
// std::tolower is undefined for negative values, which plain char can hold for non-ASCII bytes.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// "<Gamepad>/leftStick" -> "Gamepad"; "" when the path names no device.
std::string_view DeviceOf(std::string_view path) {
    if (path.size() < 2 || path[0] != '<') {
        return {};
    }
    // In the example '>' is at index 8, so 7 characters from index 1 are returned. The result
    // points into the given path and must not outlive it.
    const size_t close = path.find('>');
    return close == std::string_view::npos ? std::string_view{} : path.substr(1, close - 1);
}

// How the four direction parts become a vector. Both digital modes turn each part into 0 or 1 and
// differ on diagonals: up and right give (0.71, 0.71) when normalized and (1, 1) when not. Analog
// keeps the partial values.
enum class CompositeMode { DigitalNormalized, Digital, Analog };

// "2DVector" or "2DVector(mode=1)"; false for any other composite.
bool ParseVectorComposite(std::string_view path, CompositeMode& mode) {
    const size_t paren = path.find('(');
    if (!SameText(path.substr(0, paren), "2DVector")) {
        return false;
    }
    mode = CompositeMode::DigitalNormalized;
    if (paren != std::string_view::npos) {
        // In "2DVector(mode=1)" the parenthesis is at 8 and "mode=" at 9, so the digit is read at
        // 14. Only that one character counts, and anything but 1 or 2 means the normalized mode.
        const size_t eq = path.find("mode=", paren);
        if (eq != std::string_view::npos && eq + 5 < path.size()) {
            const char m = path[eq + 5];
            mode = m == '1' ? CompositeMode::Digital : m == '2' ? CompositeMode::Analog : CompositeMode::DigitalNormalized;
        }
    }
    return true;
}

// Exact spelling is required here, unlike for names. When ok comes back false the returned type is
// only a filler.
InputActionType ParseType(const std::string& text, bool& ok) {
    ok = true;
    if (text == "Value") {
        return InputActionType::Value;
    }
    if (text == "Button") {
        return InputActionType::Button;
    }
    if (text == "PassThrough") {
        return InputActionType::PassThrough;
    }
    ok = false;
    return InputActionType::Value;
}

} // namespace

// An empty field in the mask accepts anything and the filled ones must all agree, so an entirely
// empty mask matches every binding.
bool InputBinding::Matches(const InputBinding& mask) const {
    auto field = [](const std::string& want, const std::string& have) { return want.empty() || SameText(want, have); };
    if (!mask.groups.empty()) {
        // Groups are a ';' list; the mask matches when any of its groups is among them.
        std::stringstream want(mask.groups);
        std::string group;
        // A mask of "Keyboard;Gamepad" accepts a binding in "Gamepad;Touch". A binding without
        // groups yields no names to compare and so fails a mask that has some.
        bool any = false;
        while (std::getline(want, group, ';')) {
            std::stringstream have(groups);
            std::string g;
            while (std::getline(have, g, ';')) {
                any = any || SameText(g, group);
            }
        }
        if (!any) {
            return false;
        }
    }
    return field(mask.name, name) && field(mask.id, id) && field(mask.path, path) && field(mask.action, action);
}

// --- InputAction -------------------------------------------------------------------------------

InputAction::InputAction(std::string name, InputActionType type, std::string id)
    : name_(std::move(name)), id_(std::move(id)), type_(type), link_(std::make_shared<InputAction*>(this)) {}

// The link is shared with the input system on Enable; clearing the pointer inside it tells the
// other holders that the action is gone, without their keeping it alive.
InputAction::~InputAction() { *link_ = nullptr; }

void InputAction::Enable() {
    if (enabled_) {
        return;
    }
    enabled_ = true;
    phase_ = InputActionPhase::Waiting;
    // Starting from zero means that a control already held down counts as a change at the next
    // update and raises its events then.
    value_ = glm::vec2(0.0f);
    if (InputSystem* input = InputSystem::CurrentOrNull()) {
        input->RegisterAction(link_);
    }
}

void InputAction::Disable() {
    if (!enabled_) {
        return;
    }
    const bool inProgress = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    // State is cleared before the event goes out, so listeners see a disabled action with a zero
    // value, and a nested Disable returns at once. Raise leaves the phase at Canceled, hence the
    // final assignment below.
    enabled_ = false;
    value_ = glm::vec2(0.0f);
    if (inProgress) {
        Raise(canceled, InputActionPhase::Canceled);
    }
    phase_ = InputActionPhase::Disabled;
}

// An action in a map has no list of its own in use: it reads and appends to the map's, which is
// why new bindings carry the action's name.
std::vector<InputBinding>& InputAction::bindingList() { return map_ ? map_->bindings() : ownBindings_; }
const std::vector<InputBinding>& InputAction::bindingList() const { return map_ ? map_->bindings() : ownBindings_; }

InputAction& InputAction::AddBinding(std::string path) {
    InputBinding b;
    b.path = std::move(path);
    b.action = name_;
    bindingList().push_back(std::move(b));
    return *this;
}

// Adds only the header. Parts are appended to the end of the shared list by With, so they must be
// added before any other binding of the same map, or they would end up behind the wrong header.
InputAction::CompositeSyntax InputAction::AddCompositeBinding(std::string composite) {
    InputBinding b;
    b.path = std::move(composite);
    b.action = name_;
    b.isComposite = true;
    bindingList().push_back(std::move(b));
    return CompositeSyntax(*this);
}

InputAction::CompositeSyntax& InputAction::CompositeSyntax::With(std::string part, std::string path) {
    InputBinding b;
    b.name = std::move(part);
    b.path = std::move(path);
    b.action = action_.name_;
    b.isPartOfComposite = true;
    action_.bindingList().push_back(std::move(b));
    return *this;
}

std::vector<InputBinding> InputAction::bindings() const {
    std::vector<InputBinding> out;
    bool inComposite = false;
    for (const InputBinding& b : bindingList()) {
        // A binding may refer to its action by name in any case, or by its exact id.
        const bool mine = SameText(b.action, name_) || (!id_.empty() && b.action == id_);
        // Parts are taken by position, not by their own action field: they belong to the last
        // header before them. For a header of this action, two parts and then another action's
        // binding, the first three are returned.
        if (b.isPartOfComposite ? inComposite : mine) {
            out.push_back(b);
        }
        if (!b.isPartOfComposite) {
            inComposite = b.isComposite && mine;
        }
    }
    return out;
}

// Among all usable bindings the longest vector wins, and at equal length the earlier one stays.
// With nothing pressed the result is zero.
glm::vec2 InputAction::Evaluate(const InputSystem& input) const {
    const InputActionAsset* asset = map_ ? map_->asset() : nullptr;
    auto used = [&](const InputBinding& b) { return !asset || asset->Uses(b); };

    glm::vec2 best(0.0f);
    float bestLength = 0.0f;
    auto offer = [&](glm::vec2 v) {
        const float length = glm::length(v);
        if (length > bestLength) {
            best = v;
            bestLength = length;
        }
    };

    // The filtered copy keeps each composite's parts right behind its header, which the inner loop
    // relies on.
    const std::vector<InputBinding> list = bindings();
    for (size_t i = 0; i < list.size(); ++i) {
        const InputBinding& b = list[i];
        if (b.isPartOfComposite) {
            continue; // read with its composite below
        }
        if (!b.isComposite) {
            if (used(b)) {
                offer(input.ReadControl(b.path));
            }
            continue;
        }
        CompositeMode mode;
        if (!ParseVectorComposite(b.path, mode)) {
            continue; // logged when loaded
        }
        float up = 0.0f, down = 0.0f, left = 0.0f, right = 0.0f;
        for (size_t j = i + 1; j < list.size() && list[j].isPartOfComposite; ++j) {
            const InputBinding& part = list[j];
            if (!used(part)) {
                continue;
            }
            float v = input.ReadControl(part.path).x;
            // Digital modes treat a part as a button that is down from 0.5 upwards, so a trigger
            // at 0.4 counts as released.
            if (mode != CompositeMode::Analog) {
                v = v >= 0.5f ? 1.0f : 0.0f;
            }
            // Several parts may serve one direction, such as W and the up arrow; the larger
            // reading is kept. Slots start at 0, so negative readings have no effect, and parts
            // with other names are ignored.
            float* slot = SameText(part.name, "up")      ? &up
                          : SameText(part.name, "down")  ? &down
                          : SameText(part.name, "left")  ? &left
                          : SameText(part.name, "right") ? &right
                                                         : nullptr;
            if (slot) {
                *slot = std::max(*slot, v);
            }
        }
        glm::vec2 v(right - left, up - down);
        // Opposite directions cancel out, so the vector can be zero with keys held; normalizing
        // that would divide by zero.
        if (mode == CompositeMode::DigitalNormalized && (v.x != 0.0f || v.y != 0.0f)) {
            v = glm::normalize(v);
        }
        offer(v);
    }
    return best;
}

void InputAction::UpdateFromControls(const InputSystem& input) {
    if (enabled_) {
        SetValue(Evaluate(input));
    }
}

// Events come from changes only; an unchanged value does nothing. Going 0, 0.5, 1, 0, a Value
// action raises started and performed, then performed, then canceled, while a Button raises
// started and performed, nothing, then canceled. PassThrough raises performed for each of the
// three changes, the return to zero included.
void InputAction::SetValue(glm::vec2 value) {
    if (value == value_) {
        return;
    }
    const bool wasActive = value_ != glm::vec2(0.0f);
    const bool active = value != glm::vec2(0.0f);
    // Stored before raising, because Raise copies the value from here; listeners of canceled
    // therefore get zero.
    value_ = value;
    switch (type_) {
    case InputActionType::PassThrough:
        Raise(performed, InputActionPhase::Performed);
        return;
    case InputActionType::Button:
        if (active && !wasActive) {
            Raise(started, InputActionPhase::Started);
            Raise(performed, InputActionPhase::Performed);
        } else if (!active && wasActive) {
            Raise(canceled, InputActionPhase::Canceled);
            phase_ = InputActionPhase::Waiting;
        }
        return;
    case InputActionType::Value:
        if (active && !wasActive) {
            Raise(started, InputActionPhase::Started);
        }
        if (active) {
            Raise(performed, InputActionPhase::Performed);
        } else {
            Raise(canceled, InputActionPhase::Canceled);
            phase_ = InputActionPhase::Waiting;
        }
        return;
    }
}

void InputAction::Raise(Event<const CallbackContext&>& event, InputActionPhase phase) {
    // Set before the listeners run, so an action asked for its phase inside a handler agrees with
    // the context.
    phase_ = phase;
    CallbackContext context{this, phase, value_};
    event.Raise(context);
}

// --- InputActionMap ----------------------------------------------------------------------------

InputActionMap::InputActionMap(std::string name, std::string id) : name_(std::move(name)), id_(std::move(id)) {}

InputAction& InputActionMap::AddAction(std::string name, InputActionType type, std::string binding, std::string id) {
    // Actions are held by pointer, so references handed out earlier stay valid when the vector
    // grows.
    actions_.push_back(std::make_unique<InputAction>(std::move(name), type, std::move(id)));
    InputAction& action = *actions_.back();
    // Must come before AddBinding: without the map the binding would go to the action's own list,
    // which is no longer read once the map is set.
    action.map_ = this;
    if (!binding.empty()) {
        action.AddBinding(std::move(binding));
    }
    return action;
}

InputAction* InputActionMap::FindAction(std::string_view nameOrId) const {
    for (const auto& a : actions_) {
        // The id check skips actions without one, so that an empty search text does not match
        // them. With duplicates the first added wins.
        if (SameText(a->name(), nameOrId) || (!a->id().empty() && a->id() == nameOrId)) {
            return a.get();
        }
    }
    return nullptr;
}

std::vector<InputAction*> InputActionMap::actions() const {
    std::vector<InputAction*> out;
    for (const auto& a : actions_) {
        out.push_back(a.get());
    }
    return out;
}

// One enabled action is enough; a map without actions counts as disabled.
bool InputActionMap::enabled() const {
    return std::any_of(actions_.begin(), actions_.end(), [](const auto& a) { return a->enabled(); });
}

void InputActionMap::Enable() {
    for (const auto& a : actions_) {
        a->Enable();
    }
}

void InputActionMap::Disable() {
    for (const auto& a : actions_) {
        a->Disable();
    }
}

// --- InputActionAsset --------------------------------------------------------------------------

InputActionMap& InputActionAsset::AddActionMap(std::string mapName, std::string id) {
    maps_.push_back(std::make_unique<InputActionMap>(std::move(mapName), std::move(id)));
    maps_.back()->asset_ = this;
    return *maps_.back();
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId) const {
    for (const auto& m : maps_) {
        if (SameText(m->name(), nameOrId) || (!m->id().empty() && m->id() == nameOrId)) {
            return m.get();
        }
    }
    return nullptr;
}

// "Player/Move" looks for Move in the map Player only, while a bare "Move" takes the first map
// that has it. Despite the parameter's name nothing is thrown here: a miss is logged on request
// and gives null either way.
InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    const size_t slash = nameOrId.find('/');
    if (slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(nameOrId.substr(0, slash))) {
            found = map->FindAction(nameOrId.substr(slash + 1));
        }
    } else {
        for (const auto& m : maps_) {
            if ((found = m->FindAction(nameOrId))) {
                break;
            }
        }
    }
    if (!found && throwIfNotFound) {
        Log::Error("Input: no action '" + std::string(nameOrId) + "' in '" + name + "'");
    }
    return found;
}

// Goes by the back pointers rather than by name, so a standalone action, which has no map, belongs
// to no asset.
bool InputActionAsset::Contains(const InputAction* action) const {
    return action && action->actionMap() && action->actionMap()->asset() == this;
}

std::vector<InputAction*> InputActionAsset::actions() const {
    std::vector<InputAction*> out;
    for (const auto& m : maps_) {
        for (InputAction* a : m->actions()) {
            out.push_back(a);
        }
    }
    return out;
}

// Joins the maps' lists in order, as copies. An index into the result differs from the one
// FindBinding gives, which counts within a single map.
std::vector<InputBinding> InputActionAsset::bindings() const {
    std::vector<InputBinding> out;
    for (const auto& m : maps_) {
        out.insert(out.end(), m->bindings().begin(), m->bindings().end());
    }
    return out;
}

int InputActionAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
    action = nullptr;
    for (const auto& m : maps_) {
        const auto& list = m->bindings();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].Matches(mask)) {
                // The index is returned even when the map has no action under that name or id, so
                // the action can be null beside a valid index.
                action = m->FindAction(list[i].action);
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

void InputActionAsset::Enable() {
    for (const auto& m : maps_) {
        m->Enable();
    }
}

void InputActionAsset::Disable() {
    for (const auto& m : maps_) {
        m->Disable();
    }
}

// Composite headers pass both filters because their path names no device; their parts are tested
// one by one instead. With a device list of just "Gamepad", a part on "<Keyboard>/w" is left out,
// and an empty list shuts out every binding that is not a header.
bool InputActionAsset::Uses(const InputBinding& binding) const {
    if (bindingMask && !binding.isComposite && !binding.Matches(*bindingMask)) {
        return false;
    }
    if (devices && !binding.isComposite) {
        const std::string_view device = DeviceOf(binding.path);
        return std::any_of(devices->begin(), devices->end(), [&](const std::string& d) { return SameText(d, device); });
    }
    return true;
}

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text, std::string_view source) {
    const std::string where(source);
    // The last argument turns exceptions off, so broken text yields a discarded value that is
    // tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Input: " + where + " is not valid JSON");
        return nullptr;
    }
    // Any failure abandons the whole asset; what was built so far is freed with its unique_ptr.
    // The field reads like "maps[0].actions[2].type", counting from 0.
    auto fail = [&](const std::string& field) {
        Log::Error("Input: " + where + ": bad or missing field '" + field + "'");
        return nullptr;
    };
    // A missing key and a value of the wrong type both give empty text, so required fields need
    // only a test for empty.
    auto textOf = [](const nlohmann::json& j, const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto flagOf = [](const nlohmann::json& j, const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_boolean() && it->get<bool>();
    };

    auto asset = std::make_unique<InputActionAsset>();
    asset->name = textOf(doc, "name");
    auto maps = doc.find("maps");
    if (maps == doc.end() || !maps->is_array()) {
        return fail("maps");
    }
    for (size_t mi = 0; mi < maps->size(); ++mi) {
        const nlohmann::json& jm = (*maps)[mi];
        const std::string prefix = "maps[" + std::to_string(mi) + "]";
        if (!jm.is_object() || textOf(jm, "name").empty()) {
            return fail(prefix + ".name");
        }
        InputActionMap& map = asset->AddActionMap(textOf(jm, "name"), textOf(jm, "id"));
        auto actions = jm.find("actions");
        if (actions == jm.end() || !actions->is_array()) {
            return fail(prefix + ".actions");
        }
        for (size_t ai = 0; ai < actions->size(); ++ai) {
            const nlohmann::json& ja = (*actions)[ai];
            const std::string field = prefix + ".actions[" + std::to_string(ai) + "]";
            if (!ja.is_object() || textOf(ja, "name").empty()) {
                return fail(field + ".name");
            }
            bool ok = true;
            const std::string typeText = textOf(ja, "type");
            // A missing type means Value, but an unknown one is an error.
            const InputActionType type = typeText.empty() ? InputActionType::Value : ParseType(typeText, ok);
            if (!ok) {
                return fail(field + ".type");
            }
            InputAction& action = map.AddAction(textOf(ja, "name"), type, {}, textOf(ja, "id"));
            if (const std::string expected = textOf(ja, "expectedControlType"); !expected.empty()) {
                action.expectedControlType = expected;
            }
        }
        // Read after the actions, because each binding must name one that the map already has. The
        // key may be absent, but if present it must be an array.
        auto bindings = jm.find("bindings");
        if (bindings != jm.end() && !bindings->is_array()) {
            return fail(prefix + ".bindings");
        }
        for (size_t bi = 0; bindings != jm.end() && bi < bindings->size(); ++bi) {
            const nlohmann::json& jb = (*bindings)[bi];
            const std::string field = prefix + ".bindings[" + std::to_string(bi) + "]";
            if (!jb.is_object()) {
                return fail(field);
            }
            InputBinding b;
            b.name = textOf(jb, "name");
            b.id = textOf(jb, "id");
            b.path = textOf(jb, "path");
            b.interactions = textOf(jb, "interactions");
            b.processors = textOf(jb, "processors");
            b.groups = textOf(jb, "groups");
            b.action = textOf(jb, "action");
            b.isComposite = flagOf(jb, "isComposite");
            b.isPartOfComposite = flagOf(jb, "isPartOfComposite");
            // Parts are held to this as well, although bindings() later assigns them by position.
            if (!map.FindAction(b.action)) {
                return fail(field + ".action");
            }
            CompositeMode mode;
            // Composites other than 2DVector are refused here, so Evaluate can meet one only if it
            // was added from code.
            if (b.path.empty() || (b.isComposite && !ParseVectorComposite(b.path, mode))) {
                return fail(field + ".path");
            }
            map.bindings().push_back(std::move(b));
        }
    }
    // Schemes are optional, and entries that are not objects are skipped instead of failing the
    // load.
    if (auto schemes = doc.find("controlSchemes"); schemes != doc.end() && schemes->is_array()) {
        for (const nlohmann::json& js : *schemes) {
            if (js.is_object()) {
                asset->controlSchemes.push_back({textOf(js, "name"), textOf(js, "bindingGroup")});
            }
        }
    }
    return asset;
}

std::unique_ptr<InputActionAsset> InputActionAsset::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Input: cannot read input map '" + path + "'");
        return nullptr;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The path doubles as the source name in log messages. An empty file ends up as invalid JSON
    // and gives null.
    return FromJson(buffer.str(), path);
}

} // namespace engine
