#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

namespace detail {
// Shared between an object and every handle to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};
} // namespace detail

// The base of game objects and components: a name, an identity and a life token.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int64_t GetInstanceID() const { return id_; }
    // True from the moment Destroy was called on it (or on an ancestor).
    bool IsDestroying() const { return destroying_; }
    bool IsAlive() const { return life_->alive; }

    const std::shared_ptr<detail::LifeToken>& LifeToken() const { return life_; }

protected:
    friend class World;
    friend class GameObject;
    void MarkDestroying() { destroying_ = true; }
    void Kill() { life_->alive = false; }

private:
    std::shared_ptr<detail::LifeToken> life_;
    int64_t id_;
    bool destroying_ = false;
};

// A weak reference to an engine object: reads as null once the object has been destroyed.
// Keep these, never raw pointers, across frames.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) { Reset(object); }
    template <class U>
    Handle(const Handle<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* object = nullptr) {
        ptr_ = object;
        life_ = object ? static_cast<const Object*>(object)->LifeToken() : nullptr;
    }

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    // Compares the live objects: a destroyed object equals null.
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::LifeToken> life_;
};

// True when the pointer is non-null and its object has not been destroyed.
inline bool IsLive(const Object* object) { return object && object->IsAlive() && !object->IsDestroying(); }

} // namespace engine
