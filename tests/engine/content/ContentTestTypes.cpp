/*
 * Registers the test enum, records, data assets and components with the engine under the names
 * that content files use, and implements the helpers the tests share. Registration happens in
 * static initialisers, so linking this file in is enough and no test calls it. Within the file
 * they run from top to bottom, which puts enums, records and base types ahead of the types built
 * on them. A scratch folder is used in the order construct, Write, Use, and its files disappear
 * with the object.
 */
#include "ContentTestTypes.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

#include "engine/content/Registration.h"
#include "engine/content/Resources.h"

namespace contenttest {

using engine::RegisterComponent;

// These strings are the values a file may author for a DoorState; another word, such as "Ajar", is
// reported as not a value.
static const bool regState = engine::RegisterEnum<DoorState>(
    "DoorState", {{"Closed", DoorState::Closed}, {"Open", DoorState::Open}, {"Locked", DoorState::Locked}});

static const auto regHinge =
    engine::RegisterRecord<Hinge>("Hinge").Field("angle", &Hinge::angle).Field("pivot", &Hinge::pivot);
static const auto regTier =
    engine::RegisterRecord<PriceTier>("PriceTier").Field("count", &PriceTier::count).Field("price", &PriceTier::price);

static const auto regItem = engine::RegisterDataAsset<TestItem>("TestItem")
                                .Field("title", &TestItem::title)
                                .Field("price", &TestItem::price)
                                .Field("icon", &TestItem::icon)
                                .Field("upgrade", &TestItem::upgrade)
                                .Field("model", &TestItem::model)
                                .Field("tiers", &TestItem::tiers);
// Base brings in the fields of TestItem, so a TestFood file can author price and tiers next to
// calories.
static const auto regFood =
    engine::RegisterDataAsset<TestFood>("TestFood").Base<TestItem>().Field("calories", &TestFood::calories);

static const auto regInteractable = RegisterComponent<TestInteractable>("TestInteractable")
                                        .Field("label", &TestInteractable::label)
                                        .Field("highlighted", &TestInteractable::highlighted);

// Only count can be authored. The other members record what the methods were called with, one
// method for each kind of argument: integer, float, string, bool, object and none.
static const auto regCounter = RegisterComponent<TestCounter>("TestCounter")
                                   .Field("count", &TestCounter::count)
                                   .Method("Add", &TestCounter::Add)
                                   .Method("AddFloat", &TestCounter::AddFloat)
                                   .Method("Say", &TestCounter::Say)
                                   .Method("Flag", &TestCounter::Flag)
                                   .Method("Pick", &TestCounter::Pick)
                                   .Method("DestroySelf", &TestCounter::DestroySelf);

// opened is not registered, so it counts calls at run time and content cannot set it; a field name
// not listed here or in the base is refused as unknown.
static const auto regDoor = RegisterComponent<TestDoor>("TestDoor")
                                .Base<TestInteractable>()
                                .Field("speed", &TestDoor::speed)
                                .Field("serial", &TestDoor::serial)
                                .Field("state", &TestDoor::state)
                                .Field("tint", &TestDoor::tint)
                                .Field("offset", &TestDoor::offset)
                                .Field("facing", &TestDoor::facing)
                                .Field("codes", &TestDoor::codes)
                                .Field("target", &TestDoor::target)
                                .Field("hinge", &TestDoor::hinge)
                                .Field("partner", &TestDoor::partner)
                                .Field("counter", &TestDoor::counter)
                                .Field("waypoints", &TestDoor::waypoints)
                                .Field("hinges", &TestDoor::hinges)
                                .Field("item", &TestDoor::item)
                                .Field("spawn", &TestDoor::spawn)
                                .Field("onOpened", &TestDoor::onOpened)
                                .Method("Open", &TestDoor::Open);

// The members behind these names are private, so values are read and written through accessors: an
// authored brightness of 3 ends up as 1. lights is public and registered as a plain field.
static const auto regLamp = RegisterComponent<TestLamp>("TestLamp")
                                .Property("brightness", &TestLamp::brightness, &TestLamp::SetBrightness)
                                .Property("label", &TestLamp::label, &TestLamp::SetLabel)
                                .Property("switch", &TestLamp::switchObject, &TestLamp::SetSwitchObject)
                                .Property("hinge", &TestLamp::hinge, &TestLamp::SetHinge)
                                .Property("pattern", &TestLamp::pattern, &TestLamp::SetPattern)
                                .Field("lights", &TestLamp::lights);
static const auto regSpotLamp =
    RegisterComponent<TestSpotLamp>("TestSpotLamp").Base<TestLamp>().Field("angle", &TestSpotLamp::angle);

static const auto regRecorder = RegisterComponent<TestRecorder>("TestRecorder").Field("other", &TestRecorder::other);

// Null means nothing is recorded. A test that points this at its own vector must set it back
// before the vector goes away, as Note writes through it without further checks.
std::vector<std::string>* TestRecorder::journal = nullptr;

void TestRecorder::Awake() { Note(other ? "Awake(other set)" : "Awake"); }

void TestRecorder::Note(const std::string& what) const {
    // An object named "A" that starts adds "A:Start", so the journal shows the order of calls
    // across objects.
    if (journal) {
        journal->push_back(gameObject()->name + ":" + what);
    }
}

// Built from the path the compiler saw for this source file, so the fixtures are read from the
// source tree, which must be present when the tests run.
std::filesystem::path Fixtures() { return std::filesystem::path(__FILE__).parent_path() / "fixtures"; }

ScratchContent::ScratchContent() {
    static std::atomic<int> counter{0};
    // The process id keeps test runs going on at the same time apart, and the counter separates
    // folders within one process.
    root_ = std::filesystem::temp_directory_path() /
            ("shopfloor-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids get reused, so a folder left by an earlier run that did not clean up could have
    // this very name.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

ScratchContent::~ScratchContent() {
    // The overload with an error code does not throw on a file system error, which a destructor
    // must not let escape.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void ScratchContent::Write(const std::string& path, const std::string& text) const {
    const std::filesystem::path full = root_ / path;
    std::filesystem::create_directories(full.parent_path());
    // Replaces an existing file. The temporary stream closes at the end of the statement, so the
    // text can be read as soon as Write returns. Binary mode keeps line endings as given.
    std::ofstream(full, std::ios::binary) << text;
}

// The root is global and is not put back, so a later test has to set its own.
void ScratchContent::Use() const { engine::Resources::SetContentRoot(root_); }

} // namespace contenttest
