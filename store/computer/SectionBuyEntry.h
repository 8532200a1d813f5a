#pragma once
#include <cstdint>
#include <memory>

#include "engine/content/Color.h"
#include "engine/core/GameObject.h"
#include "store/computer/BaseProductEntry.h"
#include "store/computer/IUpdatable.h"

namespace shopfloor {

class SectionData;
class Store;

// One store section on the sections page: its number, the level and the section before it that it
// needs, its price, and the buy control while it is not owned.
class SectionBuyEntry : public engine::Behaviour, public IUpdatable {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> SectionName;
    engine::Handle<engine::ui::Text> RequiredLevel;
    engine::Handle<engine::ui::Text> RequiredSection;
    engine::Handle<engine::ui::Text> Price;
    engine::Handle<engine::ui::Text> Description;
    engine::Handle<engine::GameObject> owned;
    engine::Handle<engine::GameObject> notOwned;
    engine::Color ownedColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Color notOwnedColor{1.0f, 0.0f, 0.0f, 1.0f};

    // ---- State ------------------------------------------------------------------------------
    SectionData* sectionData = nullptr;

    // ---- Engine calls -----------------------------------------------------------------------
    void OnEnable() override;
    void OnDisable() override;
    ~SectionBuyEntry() override;
    void OnDestroy() override;

    void Init(IBuyable* item) override;
    void UpdateState() override;
    void UpdateData();
    void UpdateLevel();
    void UpdateSectionReq();
    void UpdateOwned();
    void BuySection();

private:
    void OnLocaleChanged(const engine::Locale& locale);
    void Unsubscribe();

    EntryNaming naming_;
    engine::Handle<shopfloor::Store> store_;
    uint64_t sectionToken_ = 0;
    bool levelSubscribed_ = false;
    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
    uint64_t localeToken_ = 0;
};

} // namespace shopfloor
