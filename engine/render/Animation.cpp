/*
 * Parses keyframe clips from JSON and plays them on an object's transforms, blending those that
 * overlap. Each added clip gets an AnimationState with its time, weight and fade; starting one
 * goes through CrossFade, which sets target weights that Tick then moves towards. Tick advances
 * the times, applies the pose through Sample, stops what has ended and only then looks at the
 * queue, an order that the last frame and queued starts rely on. Enabling joins the world's
 * ComponentTicker, which calls Tick.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ComponentTicker.h"

namespace engine {

namespace {

// Time within the clip at which to sample, by wrap mode.
float SampleTime(const AnimationState& s) {
    const float length = s.length();
    if (length <= 0.0f) {
        return 0.0f;
    }
    if (s.wrapMode == WrapMode::Loop) {
        // fmod keeps the sign of its input, so a clip playing backwards needs the shift: with
        // length 1.2, time 2.5 gives 0.1 and time -0.2 gives 1.0.
        const float t = std::fmod(s.time, length);
        return t < 0.0f ? t + length : t;
    }
    return std::clamp(s.time, 0.0f, length);
}

bool ParseWrap(const std::string& text, WrapMode& out) {
    if (text == "Once" || text == "Default" || text == "Clamp") {
        out = WrapMode::Once;
    } else if (text == "Loop") {
        out = WrapMode::Loop;
    } else if (text == "ClampForever") {
        out = WrapMode::ClampForever;
    } else {
        return false;
    }
    return true;
}

bool ParseKeys(const nlohmann::json& j, AnimationCurve& curve) {
    if (!j.is_array() || j.empty()) {
        return false;
    }
    // The first key sets the width for the whole curve, so a mix of two-number and four-number
    // keys is rejected.
    const size_t width = j[0].is_array() ? j[0].size() : 0;
    if (width != 2 && width != 4) {
        return false;
    }
    for (const nlohmann::json& k : j) {
        if (!k.is_array() || k.size() != width ||
            !std::all_of(k.begin(), k.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
            return false;
        }
        Keyframe key{k[0].get<float>(), k[1].get<float>()};
        if (width == 4) {
            key.inTangent = k[2].get<float>();
            key.outTangent = k[3].get<float>();
        }
        curve.keys.push_back(key);
    }
    curve.interpolation = width == 4 ? CurveInterpolation::Cubic : CurveInterpolation::Linear;
    // Equal neighbouring times pass, since only a step backwards counts as unsorted: 0, 0.6, 0.6
    // is accepted and 0, 1, 0.5 is not.
    return std::is_sorted(curve.keys.begin(), curve.keys.end(),
                          [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

} // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string_view source) {
    auto fail = [&](const std::string& field) {
        Log::Error("Animation clip " + std::string(source) + ": bad or missing field '" + field + "'");
        return nullptr;
    };
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        return fail("name");
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = j["name"].get<std::string>();
    if (!j.contains("length") || !j["length"].is_number() || j["length"].get<float>() < 0.0f) {
        return fail("length");
    }
    clip->length = j["length"].get<float>();
    if (j.contains("wrapMode") && (!j["wrapMode"].is_string() || !ParseWrap(j["wrapMode"].get<std::string>(), clip->wrapMode))) {
        return fail("wrapMode");
    }
    if (!j.contains("curves")) {
        return clip;
    }
    if (!j["curves"].is_array()) {
        return fail("curves");
    }
    for (size_t i = 0; i < j["curves"].size(); ++i) {
        const nlohmann::json& jc = j["curves"][i];
        const std::string field = "curves[" + std::to_string(i) + "]";
        if (!jc.is_object()) {
            return fail(field);
        }
        TransformCurve curve;
        curve.path = jc.value("path", std::string());
        const std::string property = jc.value("property", std::string());
        if (property == "localPosition") {
            curve.property = TransformCurve::Property::LocalPosition;
        } else if (property == "localEulerAngles") {
            curve.property = TransformCurve::Property::LocalEulerAngles;
        } else if (property == "localScale") {
            curve.property = TransformCurve::Property::LocalScale;
        } else {
            return fail(field + ".property");
        }
        // The pointers refer to this curve's own axes, so they must be filled before the curve is
        // moved into the clip. An absent axis is accepted and keeps no keys.
        for (auto [axis, target] : {std::pair{"x", &curve.x}, std::pair{"y", &curve.y}, std::pair{"z", &curve.z}}) {
            if (jc.contains(axis) && !ParseKeys(jc[axis], *target)) {
                return fail(field + "." + axis);
            }
        }
        clip->curves.push_back(std::move(curve));
    }
    return clip;
}

Animation::~Animation() = default;

// The new state starts stopped. When the name is taken it replaces the old state in the same slot,
// which keeps the order but destroys the old AnimationState, so pointers to it from GetState or
// states() become invalid.
void Animation::AddClip(std::shared_ptr<AnimationClip> added, std::string name) {
    if (!added) {
        Log::Warning("Animation on '" + gameObject()->name + "': no clip to add");
        return;
    }
    if (name.empty()) {
        name = added->name;
    }
    auto state = std::make_unique<AnimationState>();
    state->name_ = name;
    state->clip_ = added;
    state->wrapMode = added->wrapMode;
    for (auto& s : states_) {
        if (s->name_ == name) {
            s = std::move(state);
            return;
        }
    }
    states_.push_back(std::move(state));
}

void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states_, [name](const auto& s) { return s->name_ == name; });
    std::erase_if(queue_, [name](const Queued& q) { return q.name == name; });
}

std::vector<AnimationState*> Animation::states() const {
    std::vector<AnimationState*> out;
    for (const auto& s : states_) {
        out.push_back(s.get());
    }
    return out;
}

AnimationState* Animation::GetState(std::string_view name) const {
    for (const auto& s : states_) {
        if (s->name_ == name) {
            return s.get();
        }
    }
    return nullptr;
}

bool Animation::Play() {
    if (clip) {
        if (!GetState(clip->name)) {
            AddClip(clip);
        }
        return Play(clip->name);
    }
    return !states_.empty() && Play(states_.front()->name_);
}

bool Animation::Play(std::string_view name) { return CrossFade(name, 0.0f); }

// Sends the target towards weight 1 and every other playing clip towards 0. An unknown name
// returns before anything changes, so the current clips and the queue carry on.
bool Animation::CrossFade(std::string_view name, float fadeLength) {
    AnimationState* target = GetState(name);
    if (!target) {
        Log::Warning("Animation on '" + gameObject()->name + "': no clip '" + std::string(name) + "'");
        return false;
    }
    queue_.clear();
    for (auto& s : states_) {
        AnimationState& state = *s;
        const bool isTarget = &state == target;
        if (!state.enabled_ && !isTarget) {
            continue;
        }
        // Only the target can be disabled here, so this starts it from the beginning; a target
        // already playing keeps its time and weight.
        if (!state.enabled_) {
            state.enabled_ = true;
            state.time = 0.0f;
            state.weight_ = 0.0f;
        }
        state.targetWeight_ = isTarget ? 1.0f : 0.0f;
        if (fadeLength <= 0.0f) {
            state.weight_ = state.targetWeight_;
            state.fadeRate_ = 0.0f;
            if (!isTarget) {
                StopState(state);
            }
        } else {
            // The rate is taken from the current weight, so the fade lasts fadeLength even when it
            // interrupts another: from 0.4 to 1 over 0.3 seconds is 2 per second.
            state.fadeRate_ = std::abs(state.targetWeight_ - state.weight_) / fadeLength;
        }
    }
    return true;
}

bool Animation::CrossFadeQueued(std::string_view name, float fadeLength, QueueMode mode) {
    return Enqueue(name, fadeLength, mode, true);
}

bool Animation::PlayQueued(std::string_view name, QueueMode mode) { return Enqueue(name, 0.0f, mode, false); }

bool Animation::Enqueue(std::string_view name, float fadeLength, QueueMode mode, bool crossFade) {
    if (!GetState(name)) {
        Log::Warning("Animation on '" + gameObject()->name + "': no clip '" + std::string(name) + "' to queue");
        return false;
    }
    Queued q{std::string(name), fadeLength, mode, crossFade};
    if (mode == QueueMode::PlayNow) {
        StartQueued(q);
    } else {
        queue_.push_back(std::move(q));
    }
    return true;
}

bool Animation::Ready(const Queued& q) const {
    if (q.mode == QueueMode::PlayNow) {
        return true;
    }
    const float lead = q.crossFade ? q.fadeLength : 0.0f;
    for (const auto& s : states_) {
        // A clip fading out (or already out) does not hold the queue back.
        if (!s->enabled_ || s->targetWeight_ == 0.0f) {
            continue;
        }
        // A loop has no end to wait for, and a clip that stands still or runs backwards never
        // reaches its length, so each blocks the queue until it stops or is faded out.
        if (s->wrapMode == WrapMode::Loop || s->speed <= 0.0f) {
            return false;
        }
        // Dividing by speed gives the seconds left: length 2, time 1.6 and speed 2 leave 0.2,
        // within a lead of 0.3. The small margin absorbs float rounding.
        if ((s->length() - s->time) / s->speed > lead + 1e-5f) {
            return false;
        }
    }
    return true;
}

// Play and CrossFade clear the queue, so the waiting entries are set aside first and put back
// afterwards.
void Animation::StartQueued(const Queued& q) {
    std::vector<Queued> rest;
    rest.swap(queue_);
    if (q.crossFade) {
        CrossFade(q.name, q.fadeLength);
    } else {
        Play(q.name);
    }
    queue_ = std::move(rest);
}

void Animation::Stop() {
    queue_.clear();
    for (auto& s : states_) {
        StopState(*s);
    }
}

// The queue is kept, so a clip waiting for this one can start at the next Tick.
void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) {
        StopState(*s);
    }
}

// Resets everything but speed and wrapMode, so the next CrossFade to this clip starts from time
// and weight zero.
void Animation::StopState(AnimationState& s) {
    s.enabled_ = false;
    s.time = 0.0f;
    s.weight_ = 0.0f;
    s.targetWeight_ = 0.0f;
    s.fadeRate_ = 0.0f;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = GetState(name);
    return s && s->enabled_;
}

std::string Animation::CurrentClip() const {
    const AnimationState* best = nullptr;
    for (const auto& s : states_) {
        if (s->enabled_ && (!best || s->targetWeight_ > best->targetWeight_ ||
                            (s->targetWeight_ == best->targetWeight_ && s->weight_ > best->weight_))) {
            best = s.get();
        }
    }
    return best ? best->name_ : std::string();
}

void Animation::Tick(float dt) {
    std::vector<AnimationState*> ended;
    for (auto& s : states_) {
        AnimationState& state = *s;
        if (!state.enabled_) {
            continue;
        }
        state.time += dt * state.speed;
        if (state.fadeRate_ > 0.0f) {
            const float step = state.fadeRate_ * dt;
            // Snapping to the target when one step would reach or pass it prevents overshoot and
            // lets the exact zero test below succeed.
            if (std::abs(state.targetWeight_ - state.weight_) <= step) {
                state.weight_ = state.targetWeight_;
                state.fadeRate_ = 0.0f;
            } else {
                state.weight_ += state.weight_ < state.targetWeight_ ? step : -step;
            }
        }
        const bool finished = state.wrapMode == WrapMode::Once && (state.time >= state.length() || state.time < 0.0f);
        // A faded-out clip stops too, including one sent to zero before it gained any weight,
        // which has no fade rate to run.
        if (finished || (state.targetWeight_ == 0.0f && state.weight_ == 0.0f)) {
            ended.push_back(&state);
        }
    }
    // A clip that ends shows its last frame before it stops.
    Sample();
    for (AnimationState* state : ended) {
        StopState(*state);
    }
    // Ended clips are stopped by now and no longer hold the queue. Each round removes an entry, so
    // the loop ends; the entry is copied because erasing it would leave a reference dangling.
    while (!queue_.empty() && Ready(queue_.front())) {
        Queued q = queue_.front();
        queue_.erase(queue_.begin());
        StartQueued(q);
    }
}

// Found children are cached by path. An empty handle is looked up again, so a child that was
// missing earlier is picked up once it exists.
Transform* Animation::Target(const std::string& path) {
    if (path.empty()) {
        return transform();
    }
    Handle<Transform>& cached = targets_[path];
    if (!cached) {
        cached = transform()->Find(path);
    }
    return cached.Get();
}

// Adds up each target's values times weight, then divides by the total weight: values 0 and 4 at
// weights 0.25 and 0.75 give 3. A lone clip at weight 0.2 therefore still shows its full pose.
void Animation::Sample() {
    struct Blend {
        glm::vec3 sum{0.0f};
        glm::vec4 rotation{0.0f}; // summed quaternions, for euler curves
        float weight = 0.0f;
    };
    std::unordered_map<Transform*, Blend> blends[3];
    for (const auto& s : states_) {
        // Skipping weights of zero or less keeps every total above zero for the divisions at the
        // end.
        if (!s->enabled_ || s->weight_ <= 0.0f) {
            continue;
        }
        const float t = SampleTime(*s);
        for (const TransformCurve& curve : s->clip_->curves) {
            Transform* target = Target(curve.path);
            if (!target) {
                continue;
            }
            const glm::vec3 v(curve.x.Evaluate(t), curve.y.Evaluate(t), curve.z.Evaluate(t));
            Blend& b = blends[static_cast<int>(curve.property)][target];
            if (curve.property == TransformCurve::Property::LocalEulerAngles) {
                glm::quat q = Transform::Euler(v);
                if (b.weight > 0.0f && glm::dot(glm::vec4(q.x, q.y, q.z, q.w), b.rotation) < 0.0f) {
                    q = -q; // keep to one hemisphere so the blend takes the short way
                }
                b.rotation += glm::vec4(q.x, q.y, q.z, q.w) * s->weight_;
            } else {
                b.sum += v * s->weight_;
            }
            b.weight += s->weight_;
        }
    }
    for (auto& [target, b] : blends[static_cast<int>(TransformCurve::Property::LocalPosition)]) {
        target->SetLocalPosition(b.sum / b.weight);
    }
    for (auto& [target, b] : blends[static_cast<int>(TransformCurve::Property::LocalScale)]) {
        target->SetLocalScale(b.sum / b.weight);
    }
    for (auto& [target, b] : blends[static_cast<int>(TransformCurve::Property::LocalEulerAngles)]) {
        const glm::vec4 r = b.rotation / b.weight;
        // glm::quat takes w first, while the vector holds it last. A weighted average of differing
        // unit quaternions is shorter than one, hence the normalize.
        target->SetLocalRotation(glm::normalize(glm::quat(r.w, r.x, r.y, r.z)));
    }
}

void Animation::OnEnable() {
    ComponentTicker<Animation>::Of(*gameObject()->world()).Add(this);
    // OnDisable only leaves the ticker and keeps the states, so a component enabled again with
    // clips still playing resumes them instead of starting the default.
    if (playAutomatically && !isPlaying()) {
        Play();
    }
}

void Animation::OnDisable() { ComponentTicker<Animation>::Of(*gameObject()->world()).Remove(this); }

} // namespace engine
