#pragma once
#include "engine/core/GameObject.h"

namespace shopfloor {

// The scene component that registers itself as the one static instance of T when its object is
// created. The instance reads as absent once its object is destroyed.
template <class T>
class StaticInstance : public engine::Behaviour {
public:
    static T* Instance() { return instance_.Get(); }
    static void SetInstance(T* value) { instance_.Reset(value); }

    void Awake() override { SetInstance(static_cast<T*>(this)); }

protected:
    static inline engine::Handle<T> instance_;
};

// A second instance destroys its own scene object and does not register.
template <class T>
class Singleton : public StaticInstance<T> {
public:
    void Awake() override {
        T* current = StaticInstance<T>::Instance();
        if (current && current != this && !current->IsDestroying()) {
            duplicate_ = true;
            engine::Destroy(this->gameObject());
            return;
        }
        StaticInstance<T>::SetInstance(static_cast<T*>(this));
    }

    // False for an instance that found another already registered and is going away.
    bool IsRegisteredInstance() const { return !duplicate_ && StaticInstance<T>::Instance() == this; }

private:
    bool duplicate_ = false;
};

// Registers like Singleton, then survives scene loads.
template <class T>
class PersistentSingleton : public Singleton<T> {
public:
    void Awake() override {
        Singleton<T>::Awake();
        if (this->IsRegisteredInstance()) {
            this->gameObject()->DontDestroyOnLoad();
        }
    }
};

} // namespace shopfloor
