/*
 * Renders by casting a ray through each pixel's centre into the physics scene and writing four
 * bytes per pixel. The directional lights are gathered once before the pixel loop, and the camera
 * takes the picture's size while rays are made. VisibleRenderer decides whether a hit is shaded or
 * stepped past; a pixel with no shaded hit keeps the background colour.
 */
#include "engine/render/PictureRenderer.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

struct DirectionalLight {
    glm::vec3 towards; // from the surface to the light
    Color color;
};

// The renderer that draws a collider's object, or null when none shows it to this camera.
const Renderer* VisibleRenderer(const Collider& collider, uint32_t cullingMask) {
    const GameObject* go = collider.gameObject();
    const Renderer* r = go->GetComponent<Renderer>();
    if (!r) {
        r = go->GetComponentInChildren<Renderer>();
    }
    if (!r) {
        r = go->GetComponentInParent<Renderer>();
    }
    // The first renderer found decides: when it is disabled the search does not go on to another.
    if (!r || !r->isActiveAndEnabled()) {
        return nullptr;
    }
    const int layer = r->gameObject()->layer();
    // This tests the layer of the renderer's object, which can differ from the collider's. A
    // renderer on layer 3 needs bit 3, the value 8, in the mask.
    return (cullingMask >> layer) & 1u ? r : nullptr;
}

// Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128. Clamping first keeps
// light above 1 from going past 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

std::shared_ptr<Texture2D> PictureRenderer::Render(Camera* camera, int width, int height) {
    if (!camera || !IsLive(camera)) {
        Log::Error("Picture: no camera to render");
        return nullptr;
    }
    if (width < 1 || height < 1) {
        Log::Error("Picture: bad size " + std::to_string(width) + " x " + std::to_string(height));
        return nullptr;
    }
    World& world = *camera->gameObject()->world();
    PhysicsScene& physics = PhysicsScene::Of(world);
    physics.SyncTransforms();

    std::vector<DirectionalLight> lights;
    world.VisitObjects(false, [&](const GameObject& go) {
        for (const Light* light : go.GetComponents<Light>()) {
            if (light->isActiveAndEnabled() && light->type == Light::Type::Directional) {
                // The light's forward points away from it, so it is negated to give a positive dot
                // product with normals that face the light.
                lights.push_back({-light->transform()->forward(), light->finalColor()});
            }
        }
        return true;
    });
    const Color ambient = RenderSettings::ambientLight;
    const Color background = camera->backgroundColor;

    auto picture = std::make_shared<Texture2D>(width, height);
    picture->name = "Picture of " + camera->gameObject()->name;
    // The camera is changed for the rays below, so its own size is kept here and put back after
    // the last pixel.
    const int oldWidth = camera->targetWidth();
    const int oldHeight = camera->targetHeight();
    camera->SetTargetSize(width, height);
    const float far = camera->farClipPlane;
    const uint32_t mask = camera->cullingMask;
    // Seen-through colliders are stepped past; a few are enough for any scene we draw.
    constexpr int kMaxLayers = 8;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture->row(y);
        for (int x = 0; x < width; ++x) {
            // Adding 0.5 aims at the middle of the pixel, not its corner.
            const Ray ray = camera->ScreenPointToRay(glm::vec3(x + 0.5f, y + 0.5f, 0.0f));
            Color c = background;
            glm::vec3 from = ray.origin;
            // The distance still to search; each surface stepped past shortens it, so the total
            // reach stays the same.
            float left = far - camera->nearClipPlane;
            RaycastHit hit;
            for (int layer = 0; layer < kMaxLayers && left > 0.0f; ++layer) {
                if (!physics.Raycast(from, ray.direction, hit, left, mask, QueryTriggerInteraction::Ignore)) {
                    break;
                }
                const Renderer* renderer = VisibleRenderer(*hit.collider, mask);
                if (!renderer) {
                    // The extra 0.001 starts the next ray just beyond this surface, so that it
                    // does not hit the same spot again.
                    const float step = hit.distance + 1e-3f;
                    from += ray.direction * step;
                    left -= step;
                    continue;
                }
                const Color base = renderer->BaseColor();
                Color light = ambient;
                for (const DirectionalLight& l : lights) {
                    // A surface turned away from the light gets 0, so it does not subtract from
                    // the other lights.
                    const float facing = std::max(0.0f, glm::dot(hit.normal, l.towards));
                    light.r += l.color.r * facing;
                    light.g += l.color.g * facing;
                    light.b += l.color.b * facing;
                }
                // Light may add up to more than 1: ambient 0.2 plus a full light of 1 gives 1.2,
                // and a base of 0.5 then shows as 0.6. Alpha is 1 whatever the base colour's
                // alpha.
                c = Color{base.r * light.r, base.g * light.g, base.b * light.b, 1.0f};
                break;
            }
            uint8_t* p = row + x * 4;
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = ToByte(c.a);
        }
    }
    camera->SetTargetSize(oldWidth, oldHeight);
    return picture;
}

} // namespace engine
