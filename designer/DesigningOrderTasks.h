#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobTypes.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {
struct Locale;
class Localization;
} // namespace engine

namespace shopfloor {

class DesigningJobTaskEntryUI;

// The task page of the order status screen: one authored line widget per task it can show.
class DesigningOrderTasks : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::GameObject> container;
    std::vector<engine::Handle<DesigningJobTaskEntryUI>> entries;

    void Show();
    void Hide();
    void OnDestroy() override;
    // Lines past the number of entries are not shown.
    void SetTexts(const std::vector<DesignerJobManager::DesignerTaskLine>& lines);

    // None for a completed line; else hides the status screen at once and takes the player to the
    // tool (and the computer tabs) the task needs.
    static std::function<void()> GetActionForTask(DesignerTaskTypes type, bool completed);

private:
    void Unsubscribe();

    engine::Event<const engine::Locale&>::Token localeToken_ = 0;
    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
};

} // namespace shopfloor
