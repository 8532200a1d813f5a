#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/PictureRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

using namespace engine;

namespace {

GameObject* Box(World& world, const char* name, glm::vec3 at, glm::vec3 size, Color colour) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(size);
    go->AddComponent<BoxCollider>();
    auto material = std::make_shared<Material>(std::string(name) + " paint");
    material->SetColor(colour);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

// A room: a red floor, a blue box, a green box on the left, and in front of the blue box a box
// whose renderer is off and one on a layer the camera does not draw.
struct Room {
    World world;
    Camera* camera = nullptr;
    GameObject* blue = nullptr;
    GameObject* green = nullptr;
    GameObject* hidden = nullptr;
    GameObject* culled = nullptr;

    Room() {
        RenderSettings::ambientLight = Color{0.25f, 0.25f, 0.25f, 1};
        Box(world, "Floor", {0, -0.1f, 0}, {10, 0.2f, 10}, Color{1, 0, 0, 1});
        blue = Box(world, "Blue", {0, 0.5f, 0}, {1, 1, 1}, Color{0, 0, 1, 1});
        green = Box(world, "Green", {-2.5f, 0.5f, 0}, {1, 1, 1}, Color{0, 1, 0, 1});
        hidden = Box(world, "Hidden", {0, 0.6f, -2}, {0.5f, 0.5f, 0.5f}, Color{1, 1, 1, 1});
        hidden->GetComponent<MeshRenderer>()->SetEnabled(false);
        culled = Box(world, "Client", {1.5f, 0.4f, -3}, {0.5f, 0.5f, 0.5f}, Color{1, 1, 0, 1});
        culled->SetLayer(9);
        GameObject* sun = world.CreateGameObject("Sun");
        sun->transform()->SetEulerAngles({90, 0, 0}); // shining straight down
        sun->AddComponent<Light>();
        GameObject* eye = world.CreateGameObject("GeneralCamera");
        eye->transform()->SetPosition({0, 3, -8});
        eye->transform()->LookAt(glm::vec3(0, 0.5f, 0));
        camera = eye->AddComponent<Camera>();
        camera->backgroundColor = Color{0.5f, 0.5f, 0.5f, 1};
        camera->cullingMask = ~(1u << 9);
    }

    Color At(const Texture2D& picture, glm::vec3 worldPoint) {
        camera->SetTargetSize(picture.width(), picture.height());
        const glm::vec3 s = camera->WorldToScreenPoint(worldPoint);
        camera->ClearTargetSize();
        return picture.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

void ExpectColor(const Color& a, const Color& b) {
    EXPECT_NEAR(a.r, b.r, 0.01f);
    EXPECT_NEAR(a.g, b.g, 0.01f);
    EXPECT_NEAR(a.b, b.b, 0.01f);
    EXPECT_NEAR(a.a, b.a, 0.01f);
}

TEST(PictureRendererTest, PixelsShowTheObjectsWhereTheyAre) {
    Room room;
    room.world.Step(0.02f);
    auto picture = PictureRenderer::Render(room.camera, 160, 90);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 160);
    EXPECT_EQ(picture->height(), 90);
    EXPECT_EQ(room.camera->targetWidth(), 0); // the camera draws to the screen again

    // Tops face the sun (full light plus ambient, clamped); the faces towards the camera get the
    // ambient light only.
    ExpectColor(room.At(*picture, {0, 1.0f, -0.2f}), Color{0, 0, 1, 1});
    ExpectColor(room.At(*picture, {0, 0.5f, -0.5f}), Color{0, 0, 0.25f, 1});
    ExpectColor(room.At(*picture, {-2.5f, 1.0f, 0}), Color{0, 1, 0, 1});
    ExpectColor(room.At(*picture, {3, 0, -2}), Color{1, 0, 0, 1});
    // The box without a drawn renderer and the one on a culled layer are seen through: the
    // picture is the same where they stand as without them.
    ExpectColor(room.At(*picture, {0, 0.85f, -2}), Color{0, 0, 0.25f, 1});
    const glm::vec3 clientTop(1.5f, 0.65f, -3);
    const Color behindClient = room.At(*picture, clientTop);
    room.hidden->SetActive(false);
    room.culled->SetActive(false);
    auto without = PictureRenderer::Render(room.camera, 160, 90);
    ExpectColor(behindClient, room.At(*without, clientTop));
    ExpectColor(behindClient, Color{1, 0, 0, 1});
    // Above the floor's far edge: the background.
    ExpectColor(picture->GetPixel(80, 89), Color{0.5f, 0.5f, 0.5f, 1});

    // A property block recolours what the picture shows.
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", Color{1, 1, 1, 1});
    room.green->GetComponent<MeshRenderer>()->SetPropertyBlock(block);
    room.green->transform()->SetPosition({2.5f, 0.5f, 0});
    auto second = PictureRenderer::Render(room.camera, 160, 90);
    ExpectColor(room.At(*second, {2.5f, 1.0f, 0}), Color{1, 1, 1, 1});
    ExpectColor(room.At(*second, {-2.5f, 0.0f, 0}), Color{1, 0, 0, 1});

    // The PNG holds the same pixels, top row first.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("shopfloor_picture_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    struct RemoveOnExit {
        std::filesystem::path dir;
        ~RemoveOnExit() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } const cleanup{dir};
    const std::string file = (dir / "room.png").string();
    ASSERT_TRUE(picture->WritePng(file));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 90);
    for (const auto& [x, y] : {std::pair{80, 89}, std::pair{10, 5}, std::pair{100, 40}}) {
        const unsigned char* p = data + ((h - 1 - y) * w + x) * 4;
        const Color c = picture->GetPixel(x, y);
        EXPECT_EQ(p[0], static_cast<int>(c.r * 255.0f + 0.5f));
        EXPECT_EQ(p[2], static_cast<int>(c.b * 255.0f + 0.5f));
    }
    stbi_image_free(data);
}

TEST(PictureRendererTest, NoCameraOrNoSizeGivesNoPicture) {
    Room room;
    LogCapture log;
    EXPECT_EQ(PictureRenderer::Render(nullptr, 10, 10), nullptr);
    EXPECT_EQ(PictureRenderer::Render(room.camera, 0, 10), nullptr);
    EXPECT_EQ(log.Count("Picture:"), 2);
}

} // namespace
