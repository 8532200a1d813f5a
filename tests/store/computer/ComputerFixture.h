#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductLicenseData.h"
#include "core/catalogue/ProductManager.h"
#include "core/catalogue/StoreCart.h"
#include "core/sound/SoundEngine.h"
#include "engine/audio/AudioDevice.h"
#include "engine/input/InputUiBridge.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "store/computer/BaseProductEntry.h"
#include "store/computer/StoreView.h"
#include "tests/store/layout/LayoutFixture.h"

namespace shopfloor::testing {

// The store world of the layout tests plus what the computer's pages talk to: the sound engine
// with a UI bank whose clips are named "ui<index>", the product manager with an empty cart and a
// canvas for the pages. Catalogue items are made by the test and live as long as it.
class ComputerTest : public LayoutTest {
public:
    void BuildComputer(const std::function<void()>& before = {}) {
        BuildLayout([&] {
            engine::GameObject* sound = world->CreateGameObject("SoundEngine");
            sound->AddComponent<SoundEngine>();
            engine::GameObject* bankGo = world->CreateGameObject("UI_EFFECT", sound->transform());
            bankGo->AddComponent<engine::AudioSource>();
            uiBank = bankGo->AddComponent<SoundBank>();
            uiBank->type = ClipType::UI_EFFECT;
            for (int i = 0; i < 6; ++i) {
                uiBank->clips.push_back(engine::AudioClip::Create("ui" + std::to_string(i), 8000, 1, 8000));
            }
            productManager = world->CreateGameObject("ProductManager")->AddComponent<ProductManager>();
            canvas = engine::ui::CreateCanvas("ComputerCanvas");
            if (before) {
                before();
            }
        });
        productManager->InitCart();
        engine::InputUiBridge::Of(*world);
    }

    // A grid under the canvas: the view's object holds the scrolled content, which holds the entries.
    template <class View>
    View* Grid(const std::string& name, const std::string& entryTemplate) {
        engine::GameObject* go = engine::ui::CreateUIObject(name, canvas->transform());
        engine::GameObject* content = engine::ui::CreateUIObject(name + "Content", go->transform());
        engine::GameObject* entries = engine::ui::CreateUIObject(name + "Entries", content->transform());
        auto* view = go->AddComponent<View>();
        view->ContentCotainer = engine::ui::RectTransform::Of(content);
        view->ProductParent = engine::ui::RectTransform::Of(entries);
        view->ProductEntryPrefab = engine::Resources::LoadTemplate(entryTemplate);
        // Laid out as on the computer, so every entry's buttons can be tapped where they show.
        auto* grid = entries->AddComponent<engine::ui::GridLayoutGroup>();
        grid->cellSize = {380.0f, 424.0f};
        grid->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 3;
        return view;
    }

    ProductData* Product(int id, float unitPrice, int boxNumber, ProductLicenseData* license = nullptr) {
        auto owned = std::make_unique<ProductData>();
        ProductData* p = owned.get();
        p->productId = id;
        p->unitPrice = unitPrice;
        p->boxNumber = boxNumber;
        p->productNameLocalizationKey = "PRODUCT_" + std::to_string(id);
        p->spritePathName = "Products/Butter";
        p->productLicense = license;
        productsOwned.push_back(std::move(owned));
        return p;
    }

    ProductLicenseData* License(int id, int requiredLevel, float price, std::vector<GeneralProduct*> items = {}) {
        auto owned = std::make_unique<ProductLicenseData>();
        ProductLicenseData* l = owned.get();
        l->productId = id;
        l->requiredStoreLevel = requiredLevel;
        l->unitPrice = price;
        l->boxNumber = 1;
        l->spritePathName = "Licenses/License0";
        l->licensedProducts = std::move(items);
        licensesOwned.push_back(std::move(owned));
        return l;
    }

    FurnitureData* Furniture(int id, int requiredLevel, ProductLicenseData* license = nullptr, int incomeBonus = 0) {
        auto owned = std::make_unique<FurnitureData>();
        FurnitureData* f = owned.get();
        f->productId = id;
        f->RequiredStoreLevel = requiredLevel;
        f->productLicense = license;
        f->IncomeBonus = incomeBonus;
        f->unitPrice = 10.0f;
        f->boxNumber = 1;
        f->furnitureName = "FURNITURE_" + std::to_string(id);
        f->spritePathName = "Products/Butter";
        furnitureOwned.push_back(std::move(owned));
        return f;
    }

    // The UI clip now playing (its index), -1 for none; ForgetClip stops it.
    int PlayingClip() const {
        if (!uiBank->isPlaying()) {
            return -1;
        }
        return std::stoi(uiBank->audSource->clip()->name.substr(2));
    }
    void ForgetClip() { uiBank->audSource->Stop(); }

    void SetStoreLevel(int level) {
        while (saver->GetStoreLevel() < level) {
            gm->HackStoreLevel();
        }
    }
    void SetDollars(float dollars) {
        saver->DecreaseDollars(saver->GetDollars());
        saver->IncreaseDollars(dollars);
    }

    // A widget's object by its name, as an input script finds it.
    static engine::GameObject* Widget(const std::string& name) { return engine::GameObject::Find(name); }
    // Taps the widget's centre as an input script does and waits out the button's press animation,
    // after which the click lands; false when no such widget is shown.
    bool TapWidget(const std::string& name) {
        Frames(1); // the layout places new entries at the end of a frame
        engine::GameObject* go = Widget(name);
        const engine::ui::RectTransform* rect = go ? engine::ui::RectTransform::Of(go) : nullptr;
        if (!rect) {
            return false;
        }
        Tap(rect->ScreenRect().center());
        Frames(8);
        return true;
    }

    SoundBank* uiBank = nullptr;
    ProductManager* productManager = nullptr;
    engine::GameObject* canvas = nullptr;
    std::vector<std::unique_ptr<ProductData>> productsOwned;
    std::vector<std::unique_ptr<ProductLicenseData>> licensesOwned;
    std::vector<std::unique_ptr<FurnitureData>> furnitureOwned;
};

} // namespace shopfloor::testing
