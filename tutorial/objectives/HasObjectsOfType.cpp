/*
 * Polls a parent's subtree for a component of a class given by name and completes the step when
 * one turns up. SetActive resolves the name once; Update then looks at intervals while checking is
 * set. If the name or parent cannot be used, the step counts as done and the tutorial is told a
 * frame later through a coroutine, which HandleDone cancels if it is still pending.
 */
#include "tutorial/objectives/HasObjectsOfType.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tutorial/objectives/ComponentClassLookup.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<HasObjectsOfType>("HasObjectsOfType")
                              .Base<PlayerObjective>()
                              .Field("Parent", &HasObjectsOfType::Parent)
                              .Field("TypeName", &HasObjectsOfType::TypeName)
                              .Field("timeoutCheck", &HasObjectsOfType::timeoutCheck);
} // namespace

void HasObjectsOfType::SetActive() {
    typeToCheck = ComponentClassLookup::FindClass(TypeName);
    checking = true;
    stepCompleted = false;
    OnStepActivate.Invoke();
    if (!typeToCheck || !Parent) {
        // Polling for what cannot appear would hold the lesson for good.
        engine::Log::Error("HasObjectsOfType " + gameObject()->name + ": " +
                           (typeToCheck ? std::string("Parent is missing")
                                        : "TypeName \"" + TypeName + "\" names no component class") +
                           ", the step is done");
        checking = false;
        stepCompleted = true;
        // The notice waits a frame so that it does not reach the tutorial from inside SetActive.
        pendingNotify_ = StartCoroutine(NotifyNextFrame());
    }
}

void HasObjectsOfType::Update() {
    // The interval must be exceeded: with timeoutCheck 0.5 and a last check at 10.0, time 10.5
    // still waits and 10.6 checks.
    if (!checking || engine::Time::time - lastCheckTime <= timeoutCheck) {
        return;
    }
    lastCheckTime = engine::Time::time;
    if (CheckObjects()) {
        checking = false;
        CompleteStep();
    }
}

bool HasObjectsOfType::CheckObjects() {
    return typeToCheck && ComponentClassLookup::AnyInChildren(Parent.Get(), *typeToCheck);
}

void HasObjectsOfType::HandleDone() {
    PlayerObjective::HandleDone();
    checking = false;
    if (pendingNotify_) {
        StopCoroutine(pendingNotify_);
        pendingNotify_ = {};
    }
}

engine::Routine HasObjectsOfType::NotifyNextFrame() {
    co_await engine::NextFrame();
    // Cleared before the call, so a HandleDone reached from it does not try to stop this running
    // coroutine.
    pendingNotify_ = {};
    NotifyTutorial();
}

void HasObjectsOfType::CheckAuthored(std::vector<std::string>& problems) const {
    if (!Parent) {
        problems.push_back("Parent is missing");
    }
    if (!ComponentClassLookup::FindClass(TypeName)) {
        problems.push_back("TypeName \"" + TypeName + "\" names no component class");
    }
}

} // namespace shopfloor::tutorial
