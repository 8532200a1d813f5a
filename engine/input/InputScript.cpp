/*
 * Turns a text of JSON lines into timed input events and feeds them to a world's input system as
 * its frames come round. Parsing checks each line by itself and drops a bad one with a warning, so
 * the rest of the script still plays. A player keeps undelivered events in one pending list and,
 * from an EarlyUpdate hook, takes out those whose frame or time has come. Screen positions are
 * settled at that moment rather than at parse time, through a widget lookup shared by all players
 * or from the input system's current state.
 */
#include "engine/input/InputScript.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Built on first use, so a locator can be set before any world or player exists. It stays empty
// until SetWidgetLocator is called, and callers must test it before calling it.
InputScriptPlayer::WidgetLocator& Locator() {
    static InputScriptPlayer::WidgetLocator locator;
    return locator;
}

// Accepts exactly two numbers. On false, out is left untouched, so the caller's default survives.
bool ReadVec2(const nlohmann::json& j, const char* key, glm::vec2& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        return false;
    }
    const double x = (*it)[0].get<double>();
    const double y = (*it)[1].get<double>();
    constexpr double limit = std::numeric_limits<float>::max();
    if (std::fabs(x) > limit || std::fabs(y) > limit) {
        return false; // past a float: the line is bad, not a position at infinity
    }
    out = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// Unsigned values are tested first because is_number_integer is true for them as well:
// 18446744073709551615 read as int64_t would become -1 and pass the range check below.
bool FitsInt(const nlohmann::json& j) {
    if (j.is_number_unsigned()) {
        return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    }
    if (!j.is_number_integer()) {
        return false;
    }
    const int64_t v = j.get<int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// A missing key and a value that is not a string both give empty text, so callers refuse both with
// one test.
std::string TextOf(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Fills e from one JSON object; returns the name of the bad field, or empty when it is good.
std::string ParseEvent(const nlohmann::json& j, ScriptedInputEvent& e) {
    if (!j.is_object()) {
        return "the line";
    }
    // "frame" wins when both are given, and a malformed "frame" refuses the line even if "t" is
    // good. With neither, the field reported is "t".
    if (auto f = j.find("frame"); f != j.end()) {
        if (!f->is_number_integer()) {
            return "frame";
        }
        e.frame = f->get<int64_t>();
    } else if (auto t = j.find("t"); t != j.end()) {
        if (!t->is_number()) {
            return "t";
        }
        e.time = t->get<double>();
    } else {
        return "t";
    }

    const std::string type = TextOf(j, "type");
    if (type == "focus") {
        auto v = j.find("value");
        if (v == j.end() || !v->is_boolean()) {
            return "value";
        }
        e.kind = ScriptedInputEvent::Kind::Focus;
        e.focus = v->get<bool>();
        return {};
    }
    if (type == "key") {
        auto down = j.find("down");
        const std::string key = TextOf(j, "key");
        if (key.empty()) {
            return "key";
        }
        if (down == j.end() || !down->is_boolean()) {
            return "down";
        }
        e.event = InputEvent::Key(key, down->get<bool>());
        return {};
    }
    if (type == "control" || type == "stick") {
        // Has no value until ReadVec2 succeeds, so it must not be used before that check.
        glm::vec2 value;
        const std::string control = TextOf(j, "control");
        if (control.empty()) {
            return "control";
        }
        if (!ReadVec2(j, "value", value)) {
            return "value";
        }
        e.event = InputEvent::Control(control, value);
        return {};
    }
    if (type == "pointer" || type == "finger") {
        const bool finger = type == "finger";
        const std::string action = TextOf(j, "action");
        using T = InputEvent::Type;
        T eventType;
        if (action == "down") {
            eventType = finger ? T::FingerDown : T::PointerDown;
        } else if (action == "move") {
            eventType = finger ? T::FingerMove : T::PointerMove;
        } else if (action == "up") {
            eventType = finger ? T::FingerUp : T::PointerUp;
        } else {
            return "action";
        }
        // Stays 0 for the pointer, which needs no "id"; a finger event without a fitting one is
        // refused.
        int id = 0;
        if (finger) {
            auto it = j.find("id");
            if (it == j.end() || !FitsInt(*it)) {
                return "id";
            }
            id = it->get<int>();
        }
        glm::vec2 pos(0.0f);
        // An absent "pos" is allowed and leaves hasPosition false for Apply to resolve; one that
        // is present but malformed refuses the line.
        e.hasPosition = ReadVec2(j, "pos", pos);
        if (!e.hasPosition && j.contains("pos")) {
            return "pos";
        }
        e.widget = TextOf(j, "widget");
        e.event = finger ? InputEvent::Touch(eventType, id, pos) : InputEvent::Pointer(eventType, pos);
        return {};
    }
    return "type";
}

// The line as JSON, or null and what the parser found, without its exception name and the line
// number (always 1 within a line): "column 7: syntax error while parsing value - ...".
nlohmann::json ParseLine(const std::string& line, std::string& found) {
    try {
        return nlohmann::json::parse(line);
    } catch (const nlohmann::json::exception& error) { // a syntax error, or a number past a double
        found = error.what();
        // A syntax error has a column, so the text is cut to start there. An overflowing number
        // such as 1e999 has none, and then only the bracketed exception name is removed.
        const size_t column = found.find("column ");
        const size_t bracket = found.find("] ");
        if (column != std::string::npos) {
            found.erase(0, column);
        } else if (bracket != std::string::npos) {
            found.erase(0, bracket + 2);
        }
        return nullptr;
    }
}

} // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view source) {
    InputScript script;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Indented '#' lines count as comments too, and the '\r' of a CRLF file does not make a
        // blank line look filled.
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        const std::string where = "Input script " + std::string(source) + ":" + std::to_string(number) + ": ";
        std::string notJson;
        const nlohmann::json j = ParseLine(line, notJson);
        // The message, not the value, signals failure: a line holding just null is valid JSON that
        // also yields a null value, and ParseEvent refuses it.
        if (!notJson.empty()) {
            Log::Warning(where + "not JSON (" + notJson + "); the line is skipped");
            continue;
        }
        ScriptedInputEvent e;
        const std::string bad = ParseEvent(j, e);
        if (!bad.empty()) {
            Log::Warning(where + "bad " + bad + "; the line is skipped");
            continue;
        }
        script.events.push_back(std::move(e));
    }
    return script;
}

std::optional<InputScript> InputScript::LoadFile(const std::string& path, std::string* why) {
    // Gives the caller and the log their own wording of one failure; the returned nullopt becomes
    // the empty result of LoadFile.
    const auto refuse = [&](const std::string& reason, const std::string& line) {
        if (why) {
            *why = reason;
        }
        Log::Error("Input script: " + line);
        return std::nullopt;
    };
    // A folder opens as an empty stream, which would play as an empty script.
    std::error_code ec;
    // With the error code this overload does not throw. A path that cannot be examined gives false
    // and is left for the open below to report.
    if (std::filesystem::is_directory(path, ec)) {
        return refuse("takes a script file, and '" + path + "' is a folder", "'" + path + "' is a folder, not a script file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return refuse("cannot read '" + path + "'", "cannot read '" + path + "'");
    }
    // Read in pieces up to one byte past the cap: /dev/zero or a pipe never ends by itself.
    std::string text;
    char piece[64 * 1024];
    // The last, short read fails but still has a count, so its bytes are kept; the next read
    // counts 0 and ends the loop. A file of exactly 16 MiB fills 256 pieces, finds nothing more
    // and is accepted, while one further byte takes it past the cap.
    while (text.size() <= kMaxFileBytes && in.read(piece, sizeof piece).gcount() > 0) {
        text.append(piece, static_cast<size_t>(in.gcount()));
    }
    if (text.size() > kMaxFileBytes) {
        return refuse(std::string("takes a script file of at most ") + kMaxFileText + ", and '" + path + "' is longer",
                      "'" + path + "' is longer than " + kMaxFileText + "; not played");
    }
    // Reaching the end sets eof and fail but not bad, so this catches a real read error, which
    // would otherwise play a cut-off script.
    if (in.bad()) {
        return refuse("cannot read '" + path + "'", "cannot read '" + path + "'");
    }
    return Parse(text, path);
}

// The hook holds a pointer to this player, so it must go first; the world must still be alive
// here.
InputScriptPlayer::~InputScriptPlayer() {
    if (world_ && hook_ != 0) {
        world_->RemoveHook(hook_);
    }
}

// A null world_ means not yet attached, which keeps later calls from adding a second hook.
InputScriptPlayer& InputScriptPlayer::Of(World& world) {
    InputScriptPlayer& player = world.Service<InputScriptPlayer>();
    if (!player.world_) {
        player.Attach(world);
    }
    return player;
}

void InputScriptPlayer::SetWidgetLocator(WidgetLocator locator) { Locator() = std::move(locator); }

void InputScriptPlayer::Attach(World& world) {
    world_ = &world;
    // Make sure the input step exists, so that scripted events are applied even if nothing else
    // has asked for input yet.
    InputSystem::Of(world);
    hook_ = world.AddHook(FramePhase::EarlyUpdate, [this] { ApplyDue(); }, kHookOrder);
}

// Due times are not shifted to the moment of the call: an event at t 2 played when the clock shows
// 10 is due at the next ApplyDue.
void InputScriptPlayer::Play(const InputScript& script) {
    pending_.insert(pending_.end(), script.events.begin(), script.events.end());
}

bool InputScriptPlayer::PlayFile(const std::string& path) {
    std::optional<InputScript> script = InputScript::LoadFile(path);
    if (!script) {
        return false;
    }
    Play(*script);
    return true;
}

void InputScriptPlayer::ApplyDue() {
    // The clock has already advanced for this frame when EarlyUpdate runs.
    std::vector<ScriptedInputEvent> due;
    // Visits events in order and moves the due ones out just before they are erased, so due keeps
    // script order. Applying waits until the erase is done, so pending_ is not being walked while
    // events take effect.
    std::erase_if(pending_, [&](ScriptedInputEvent& e) {
        // The small margin forgives rounding in the clock: at 0.4999999 an event for 0.5 is
        // already due. Comparing with >= also catches events whose frame has passed.
        const bool isDue = e.frame >= 0 ? Time::frameCount >= e.frame : Time::unscaledTime + 1e-6 >= e.time;
        if (isDue) {
            due.push_back(std::move(e));
        }
        return isDue;
    });
    for (ScriptedInputEvent& e : due) {
        Apply(e);
    }
}

void InputScriptPlayer::Apply(ScriptedInputEvent& e) {
    if (e.kind == ScriptedInputEvent::Kind::Focus) {
        world_->SetApplicationFocus(e.focus);
        return;
    }
    InputSystem& input = InputSystem::Of(*world_);
    using T = InputEvent::Type;
    // Key and control events carry their own value, which a screen position must not overwrite.
    const bool positioned = e.event.type != T::Key && e.event.type != T::Control;
    // A widget name takes precedence over "pos". If no locator is set or it finds nothing, the
    // event is dropped rather than sent to a wrong place.
    if (positioned && !e.widget.empty()) {
        std::optional<glm::vec2> at = Locator() ? Locator()(e.widget) : std::nullopt;
        if (!at) {
            Log::Warning("Input script: no widget '" + e.widget + "' on screen; its event is skipped");
            return;
        }
        e.event.value = *at;
    } else if (positioned && !e.hasPosition) {
        const bool finger = e.event.type == T::FingerDown || e.event.type == T::FingerMove || e.event.type == T::FingerUp;
        const Finger* current = finger ? input.FindFinger(e.event.fingerId) : nullptr;
        // A finger the input system does not know has no current position and falls back to the
        // bottom-left corner, (0, 0).
        e.event.value = finger ? (current ? current->position : glm::vec2(0.0f)) : input.pointer().position;
    }
    input.Queue(std::move(e.event));
}

} // namespace engine
