#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {

// Once: stops at the end. Loop: starts again. ClampForever: holds the last frame and keeps playing.
enum class WrapMode { Once, Loop, ClampForever };

// Keyframes of one transform property of the animated object (empty path) or of a child ("Arm/Hand").
struct TransformCurve {
    enum class Property { LocalPosition, LocalEulerAngles, LocalScale };
    std::string path;
    Property property = Property::LocalPosition;
    AnimationCurve x, y, z;
};

// A named clip: its length, how it wraps, and optional transform curves.
struct AnimationClip {
    std::string name;
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<TransformCurve> curves;

    // {"name": "Walk", "length": 1.2, "wrapMode": "Loop",
    //  "curves": [{"path": "Arm", "property": "localEulerAngles", "x": [[0, 0], [0.6, 30], [1.2, 0]]}]}
    // Keys [time, value] make a straight-line curve; keys [time, value, inTangent, outTangent] a
    // smooth one.
    // Null, with one log line naming the source and the field, when the data is bad.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json, std::string_view source = "clip");
};

// The playback of one clip on an Animation.
class AnimationState {
public:
    const std::string& name() const { return name_; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    float length() const { return clip_->length; }

    float time = 0.0f;
    float speed = 1.0f;
    WrapMode wrapMode = WrapMode::Once;

    bool enabled() const { return enabled_; }
    float weight() const { return weight_; }
    float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
    void SetNormalizedTime(float t) { time = t * length(); }

private:
    friend class Animation;
    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    bool enabled_ = false;
    float weight_ = 0.0f;
    float targetWeight_ = 0.0f;
    float fadeRate_ = 0.0f; // weight per second towards the target
};

enum class QueueMode { CompleteOthers, PlayNow };

// The keyframe animation player of a character or prop. Clips are kept in the order they were
// added and played by name; times advance in the frame's Update hook with the scaled frame time.
class Animation : public Behaviour {
public:
    Animation() = default;
    ~Animation() override;

    // The default clip (played by Play() and, with playAutomatically, when enabled). When unset,
    // the first clip added.
    std::shared_ptr<AnimationClip> clip;
    bool playAutomatically = true;

    // Under the clip's own name unless a name is given; a clip of the same name is replaced.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    // States in the order their clips were added.
    std::vector<AnimationState*> states() const;
    AnimationState* GetState(std::string_view name) const;
    AnimationState* operator[](std::string_view name) const { return GetState(name); }

    // Play stops every other clip at once; CrossFade fades this one in and the others out over
    // fadeLength. Neither rewinds a clip that is already playing; both drop the queued clips.
    // False when there is no such clip.
    bool Play();
    bool Play(std::string_view name);
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    // Starts the clip once the others complete (CompleteOthers: every other playing clip is within
    // fadeLength of its end; a looping clip never completes) or at once (PlayNow).
    bool CrossFadeQueued(std::string_view name, float fadeLength = 0.3f, QueueMode mode = QueueMode::CompleteOthers);
    bool PlayQueued(std::string_view name, QueueMode mode = QueueMode::CompleteOthers);
    // Stops and rewinds every clip, or one; the pose stays as it was last sampled.
    void Stop();
    void Stop(std::string_view name);

    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // The clip last asked to play that still plays: the playing clip fading towards the highest
    // weight. Empty when none plays.
    std::string CurrentClip() const;

    // Advances the clips by dt seconds and applies the blended pose (the frame hook calls this).
    void Tick(float dt);
    // Applies the pose of the clips at their current times.
    void Sample();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Queued {
        std::string name;
        float fadeLength;
        QueueMode mode;
        bool crossFade;
    };
    bool Enqueue(std::string_view name, float fadeLength, QueueMode mode, bool crossFade);
    bool Ready(const Queued& q) const;
    void StartQueued(const Queued& q);
    void StopState(AnimationState& s);
    Transform* Target(const std::string& path);

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<Queued> queue_;
    std::unordered_map<std::string, Handle<Transform>> targets_;
};

} // namespace engine
