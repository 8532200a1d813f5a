#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"

namespace shopfloor {

// A character's body: plays the clips of its keyframe animation by position or by name with
// short cross-fades, and carries the shopping bag. Clip positions: 0 walk, 1 idle, 2 buy,
// 3 give money.
class ClientModel : public engine::Behaviour {
public:
    static constexpr int WalkClip = 0;
    static constexpr int IdleClip = 1;
    static constexpr int BuyClip = 2;
    static constexpr int GiveMoneyClip = 3;
    static constexpr float FadeSeconds = 0.1f;

    engine::Handle<engine::Animation> anims;
    std::vector<std::string> animationNames;
    engine::Handle<engine::Transform> head;      // optional
    glm::vec3 giveHeadModifier{-20.0f, 0.0f, 10.0f};
    engine::Handle<engine::GameObject> ShoppingBag;
    bool init = false;

    // Runs once: the first caller decides whether the bag shows.
    void Init(bool showShoppingBag);
    void PlayWalk();
    void PlayIdle();
    void PlayBuy();
    void PlayGiveMoney();
    void PlaySit();
    void PlayLose();
    void PlayVictory();
    void PlaySad();
    // False for an index outside the clip list.
    bool PlayAnimation(int index, float fadeLength);
    void Pause();
    void Resume();
    engine::Routine ScheduledPlayIdle(float time);
    engine::Routine ScheduledPauseAnim(float time);

    // The clip playing now, empty when none.
    std::string CurrentClip() const;

    void Start() override;

private:
    bool FadeTo(const std::string& clipName, float fadeLength);
};

} // namespace shopfloor
