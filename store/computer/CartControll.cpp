/*
 * Drives the cart footer: UpdateContent writes the two texts from values handed in, while Buy and
 * Clear, registered by name, act on the current cart through ProductManager. Nothing about the
 * cart is stored here, so the texts show whatever was last passed in. Singletons and text handles
 * are tested for null before use, so a missing one skips its step.
 */
#include "store/computer/CartControll.h"

#include "core/GameManager.h"
#include "core/Money.h"
#include "core/catalogue/ProductManager.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/MainUIManager.h"
#include "store/computer/ShopScreen.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<CartControll>("CartControll")
                              .Field("Amount", &CartControll::Amount)
                              .Field("Price", &CartControll::Price)
                              .Method("Buy", &CartControll::Buy)
                              .Method("Clear", &CartControll::Clear);

void PlayClip(UIClipType clip) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(clip);
    }
}

} // namespace

void CartControll::UpdateContent(int amount, float price) {
    if (engine::ui::Text* text = Price.Get()) {
        text->SetText("<sprite=0> " + Money::FormatCents(price));
    }
    if (engine::ui::Text* text = Amount.Get()) {
        text->SetText(std::to_string(amount));
    }
}

void CartControll::Buy() {
    PlayClip(UIClipType::CLICK);
    ProductManager* products = ProductManager::Instance();
    if (!products) {
        engine::Log::Warning("CartControll.Buy: no ProductManager to buy the cart");
        return;
    }
    // The test comes before the purchase, since no result of BuyCurrentCart is looked at. A
    // refused cart plays CLICK, then WRONG, and leaves the screen open.
    if (!products->CanBuyCurrentCart()) {
        PlayClip(UIClipType::WRONG);
        return;
    }
    products->BuyCurrentCart();
    // The purchase call is already made here, so a missing GameManager skips only the return to
    // the game.
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Warning("CartControll.Buy: no GameManager to return to the game");
        return;
    }
    game->ShowInGame();
    // The computer is no overlapping screen, so returning to the game does not hide it.
    MainUIManager* ui = game->MainUIManager();
    if (ShopScreen* screen = ui ? ui->ShopScreen.Get() : nullptr; screen && screen->IsVisible()) {
        screen->Hide();
    }
}

void CartControll::Clear() {
    PlayClip(UIClipType::CLICK);
    if (ProductManager* products = ProductManager::Instance()) {
        products->ClearCurrentCart();
    } else {
        engine::Log::Warning("CartControll.Clear: no ProductManager to clear the cart");
    }
    // Zeroes both texts directly, so the footer does not wait for ProductManager to report the
    // change.
    UpdateContent(0, 0.0f);
}

} // namespace shopfloor
