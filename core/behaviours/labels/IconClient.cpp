/*
 * Shows and hides a sign made from a template. The first ShowSign(true) instantiates it as a child
 * and keeps its handle; later calls only switch that object on or off.
 */
#include "core/behaviours/labels/IconClient.h"

#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"

namespace shopfloor {

void IconClient::ShowSign(bool value) {
    if (!value) {
        if (engine::GameObject* s = sign.Get()) {
            s->SetActive(false);
        }
        return;
    }
    // A template is required even when a sign is already set.
    if (!signPrefab) {
        return;
    }
    // A sign bound in content is used as it is, without making one.
    if (!sign) {
        engine::GameObject* made = engine::Instantiate(signPrefab, transform());
        if (!made) {
            return;
        }
        // Centres the new sign on this transform, whatever offset the template had.
        made->transform()->SetLocalPosition(glm::vec3(0.0f));
        sign.Reset(made);
    }
    sign->SetActive(true);
}

namespace {
const auto reg = engine::RegisterComponent<IconClient>("IconClient")
                     .Field("signPrefab", &IconClient::signPrefab)
                     .Field("sign", &IconClient::sign)
                     .Method("ShowSign", &IconClient::ShowSign);
} // namespace

} // namespace shopfloor
