#pragma once
// Component, record and data asset types the content tests author against, and a scratch
// content folder for tests that write their own files.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/CallbackList.h"
#include "engine/content/Color.h"
#include "engine/content/DataAsset.h"
#include "engine/content/Sprite.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"

namespace contenttest {

enum class DoorState { Closed, Open, Locked };

struct Hinge {
    float angle = 0.0f;
    engine::Handle<engine::GameObject> pivot;
};

struct PriceTier {
    int count = 0;
    float price = 0.0f;
};

class TestItem : public engine::DataAsset {
public:
    std::string title;
    float price = 0.0f;
    engine::Sprite* icon = nullptr;
    TestItem* upgrade = nullptr;
    engine::Template* model = nullptr;
    std::vector<PriceTier> tiers;
};

class TestFood : public TestItem {
public:
    int calories = 0;
};

class TestInteractable : public engine::Behaviour {
public:
    std::string label;
    bool highlighted = false;
};

class TestCounter : public engine::Behaviour {
public:
    int count = 0;
    float sum = 0.0f;
    std::string said;
    bool flag = false;
    engine::Handle<engine::GameObject> picked;

    void Add(int n) { count += n; }
    void AddFloat(float f) { sum += f; }
    void Say(const std::string& s) { said = s; }
    void Flag(bool b) { flag = b; }
    void Pick(engine::GameObject* go) { picked = go; }
    void DestroySelf() { engine::Destroy(gameObject()); }
};

class TestDoor : public TestInteractable {
public:
    float speed = 1.0f;
    int64_t serial = 0;
    DoorState state = DoorState::Closed;
    engine::Color tint;
    glm::vec3 offset{0.0f};
    glm::quat facing{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<int> codes;
    engine::Handle<engine::GameObject> target;
    engine::Handle<engine::Transform> hinge;
    engine::Handle<TestDoor> partner;
    engine::Handle<TestCounter> counter;
    std::vector<engine::Handle<engine::GameObject>> waypoints;
    std::vector<Hinge> hinges;
    TestItem* item = nullptr;
    engine::Template* spawn = nullptr;
    engine::CallbackList onOpened;
    int opened = 0;

    void Open() {
        ++opened;
        onOpened.Invoke();
    }
};

// Keeps its settings behind accessors, as engine components do; the brightness setter clamps, so
// an authored value shows whether it went through it.
class TestLamp : public engine::Behaviour {
public:
    float brightness() const { return brightness_; }
    void SetBrightness(float value) { brightness_ = std::clamp(value, 0.0f, 1.0f); }
    const std::string& label() const { return label_; }
    void SetLabel(const std::string& value) { label_ = value; }
    engine::Handle<engine::GameObject> switchObject() const { return switch_; }
    void SetSwitchObject(engine::Handle<engine::GameObject> value) { switch_ = value; }
    const Hinge& hinge() const { return hinge_; }
    void SetHinge(const Hinge& value) { hinge_ = value; }
    std::vector<int> pattern() const { return pattern_; }
    void SetPattern(std::vector<int> value) { pattern_ = std::move(value); }

    engine::LayerMask lights;

private:
    float brightness_ = 0.5f;
    std::string label_;
    engine::Handle<engine::GameObject> switch_;
    Hinge hinge_;
    std::vector<int> pattern_;
};

// Put first among the bases of TestSpotLamp, and polymorphic so that it stays first, so that the
// TestLamp part does not start where the object does: inherited properties must reach it through
// the base.
struct TestWiring {
    virtual ~TestWiring() = default;
    int circuits = 2;
};

class TestSpotLamp : public TestWiring, public TestLamp {
public:
    float angle = 45.0f;
};

// Notes its lifecycle calls as "name:Call"; Awake also notes whether its reference was set.
class TestRecorder : public engine::Behaviour {
public:
    engine::Handle<TestRecorder> other;
    static std::vector<std::string>* journal;

    void Awake() override;
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const std::string& what) const;
};

// The folder holding the shipped test fixtures.
std::filesystem::path Fixtures();

// A unique scratch content folder, removed at the end of the test; files are written by path.
class ScratchContent {
public:
    ScratchContent();
    ~ScratchContent();
    void Write(const std::string& path, const std::string& text) const;
    // Makes it the content root.
    void Use() const;
    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace contenttest
