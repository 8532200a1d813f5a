#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Localization;
struct Locale;
} // namespace engine
namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace shopfloor {

class GeneralProduct;

// Gives a catalogue entry and its buttons names a script can tap: the entry's object and every
// button below it keep their authored name followed by "_" and the item's id. The authored names
// are remembered, so naming again after a new item does not stack suffixes.
class EntryNaming {
public:
    void Apply(engine::GameObject& entry, int id);

private:
    std::vector<std::pair<engine::Handle<engine::GameObject>, std::string>> authored_;
    bool recorded_ = false;
};

// One entry of a catalogue grid: name, picture, unit price, the box amount with its stepper and
// the total, and the add-to-cart button.
class BaseProductEntry : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> ProductName;
    engine::Handle<engine::ui::Text> UnitPrice;
    engine::Handle<engine::ui::Text> CurrentAmount;
    engine::Handle<engine::ui::Text> TotalPrice;
    // Optional.
    engine::Handle<engine::ui::Image> ProductImage;

    // ---- State ------------------------------------------------------------------------------
    // In boxes.
    int currentAmount = 0;
    GeneralProduct* currentProduct = nullptr;

    GeneralProduct* CurrentProduct() const { return currentProduct; }

    // ---- Engine calls -----------------------------------------------------------------------
    void OnEnable() override;
    void OnDisable() override;

    virtual void Init(GeneralProduct* product);
    virtual void ShowLocked(bool locked);
    virtual void UpdateCurrentProductData();
    virtual void LocaleChanged(const engine::Locale& locale);
    virtual void UpdatePrice();
    virtual void UpdateAmount();
    virtual void AddToCart();
    virtual void Reset() {}

    // Shows the item locked or not, as it is now.
    void UpdateData();
    void OnPlus();
    void OnMinus();

protected:
    // The prefix-free id the entry's names carry.
    void NameAfterProduct(int id);

private:
    EntryNaming naming_;
    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
    uint64_t localeToken_ = 0;
};

} // namespace shopfloor
