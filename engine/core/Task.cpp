/*
 * Turns delays into tasks: each call stores a completion source and its due time in a service held
 * by the current world. One Update hook, added by the first call in that world, completes the
 * sources that have come due.
 */
#include "engine/core/Task.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Pending delays of the current world, checked once per frame.
class DelayService : public WorldService {
public:
    struct Pending {
        double at;
        TaskCompletionSource<void> source;
    };
    std::vector<Pending> pending;
    int hook = 0;
};

} // namespace

Task<void> Delay(double seconds) {
    World& world = World::Current();
    DelayService& service = world.Service<DelayService>();
    if (service.hook == 0) {
        service.hook = world.AddHook(FramePhase::Update, [&service] {
            std::vector<TaskCompletionSource<void>> due;
            std::erase_if(service.pending, [&](const DelayService::Pending& p) {
                if (p.at <= Time::realtimeSinceStartup + 1e-5) {
                    due.push_back(p.source);
                    return true;
                }
                return false;
            });
            // Completed only after the erase has finished, because a continuation may call Delay
            // again and push into the pending list.
            for (auto& source : due) {
                source.TrySetResult();
            }
        });
    }
    TaskCompletionSource<void> source;
    service.pending.push_back({Time::realtimeSinceStartup + seconds, source});
    return source.GetTask();
}

} // namespace engine
