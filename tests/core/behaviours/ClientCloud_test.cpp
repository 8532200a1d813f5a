/*
 * Checks that a ClientCloud finds a product by id through the ProductManager's licences and puts
 * its sprite on an image, and that a WorkProgressor passes its progress on as the image's fill.
 */
#include <filesystem>

#include "tests/core/behaviours/BehaviourFixture.h"
#include "core/behaviours/labels/ClientCloud.h"
#include "core/behaviours/labels/WorkProgressor.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductLicenseData.h"
#include "core/catalogue/ProductManager.h"
#include "engine/ui/Graphic.h"

namespace shopfloor::testing {
namespace {

using ClientCloudTest = BehaviourTest;

TEST_F(ClientCloudTest, TheCloudShowsTheWantedProductsPicture) {
    std::filesystem::create_directories(content / "_Sprites");
    // The sprite is looked up by spritePathName under the test's own content root, so a real
    // picture is copied there as Milk.png.
    std::filesystem::copy_file(std::filesystem::path(SHOPFLOOR_CONTENT_DIR) / "_Sprites/Furniture/Fridge.png",
                               content / "_Sprites/Milk.png");
    ProductData milk;
    milk.productId = 4;
    milk.spritePathName = "Milk";
    ProductLicenseData license;
    // Licence and manager hold plain pointers to these locals, which must stay in scope through
    // both lookups.
    license.licensedProducts = {&milk};
    world.BeginCreationBatch();
    Make("ProductManager")->AddComponent<ProductManager>()->LicensedProducts = {&license};
    world.EndCreationBatch();

    auto* image = Make("Picture")->AddComponent<engine::ui::Image>();
    auto* cloud = Make("Cloud")->AddComponent<ClientCloud>();
    cloud->objectSpriteRenderer = image;
    cloud->SetWantedProduct(4);
    // Without this check, two null sprites would compare equal below.
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite, milk.ProductSprite());
    // An id no licence lists leaves the picture as it was.
    cloud->SetWantedProduct(99);
    EXPECT_EQ(image->sprite, milk.ProductSprite());
}

TEST_F(ClientCloudTest, TheWorkerProgressFillsTheImage) {
    auto* image = Make("Fill")->AddComponent<engine::ui::Image>();
    auto* progress = Make("Worker")->AddComponent<WorkProgressor>();
    progress->image = image;
    // Both ends and a middle value must arrive unscaled.
    for (float v : {0.0f, 0.35f, 1.0f}) {
        progress->SetProgress(v);
        EXPECT_FLOAT_EQ(image->fillAmount, v);
    }
}

} // namespace
} // namespace shopfloor::testing
