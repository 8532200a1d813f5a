#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace shopfloor {

// Small helpers many parts use: layer-mask tests, child and component lookups, random picks.
// Extension-style helpers are static functions taking the extended value first.
struct MyExtensions {
    // Layer masks. `mask` is a mask of layer bits, `layerAsBits` an integer of layer bits.
    static uint32_t ToMask(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }
    static uint32_t ToLayerMask(int layer) { return static_cast<uint32_t>(layer); }
    static bool ContainsLayer(uint32_t mask, uint32_t layerAsBits) { return (layerAsBits & mask) != 0; }
    static bool OnlyLayer(uint32_t mask, uint32_t layerAsBits) { return layerAsBits == mask; }
    static bool NoLayer(uint32_t mask, uint32_t layerAsBits) { return (layerAsBits & mask) == 0; }
    static bool AmongOtherLayers(uint32_t mask, uint32_t layerAsBits) {
        return (layerAsBits & mask) != 0 && layerAsBits != mask;
    }
    static bool OtherLayersThan(uint32_t mask, uint32_t layerAsBits) { return layerAsBits != mask; }

    // The direct children, in order.
    static std::vector<engine::Transform*> GetChildren(const engine::Transform* target);
    // Every descendant: for each child in order, its descendants, then the child itself.
    static std::vector<engine::Transform*> GetAllChildren(const engine::Transform* target);

    // For the types in order, the first component of that type on the object or below it.
    template <class... Types>
    static engine::Component* GetAnyComponentInChildren(const engine::GameObject* target) {
        engine::Component* found = nullptr;
        ((found = found ? found : AsComponent(target->GetComponentInChildren<Types>())), ...);
        return found;
    }

    // The behaviours of the object (and of its descendants when inChildrenAlso; else of its
    // ancestors when inParent) that implement T.
    template <class T>
    static std::vector<T*> GetComponentsImplementing(const engine::GameObject* target, bool inChildrenAlso = false,
                                                     bool inParent = false) {
        if (inChildrenAlso) {
            return target->GetComponentsInChildren<T>();
        }
        if (inParent) {
            return target->GetComponentsInParent<T>();
        }
        return target->GetComponents<T>();
    }
    template <class T>
    static T* GetComponentImplementing(const engine::GameObject* target, bool inChildrenAlso = false) {
        auto all = GetComponentsImplementing<T>(target, inChildrenAlso, false);
        return all.empty() ? nullptr : all.front();
    }

    // Searches outward: the object and its ancestors; then the subtrees of the parent's other
    // children in order; then the same one level higher, up to the root.
    template <class T>
    static T* GetComponentInParentChildren(const engine::GameObject* target) {
        if (T* t = target->GetComponentInParent<T>()) {
            return t;
        }
        const engine::Transform* from = target->transform();
        for (const engine::Transform* parent = from->parent(); parent; from = parent, parent = parent->parent()) {
            for (engine::Transform* sibling : parent->children()) {
                if (sibling == from) {
                    continue;
                }
                if (T* t = sibling->gameObject()->GetComponentInChildren<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }

    // The T components of the object and its descendants whose object has the tag.
    template <class T>
    static std::vector<T*> FindChildrenComponentWithTag(const engine::GameObject* target, std::string_view tag) {
        std::vector<T*> out;
        for (T* t : target->GetComponentsInChildren<T>()) {
            if (AsComponent(t)->CompareTag(tag)) {
                out.push_back(t);
            }
        }
        return out;
    }

    static bool StringHasValue(std::string_view value) { return !value.empty(); }

    // Each component rounded to `precision` decimals in decimal arithmetic, ties to even.
    static glm::vec3 RoundToPlaces(const glm::vec3& value, int precision);

    // (x, z) of position with the height of toAlign.
    static glm::vec3 AlignWithHeight(const glm::vec3& position, const glm::vec3& toAlign) {
        return {position.x, toAlign.y, position.z};
    }
    static glm::vec3 AlignWithHeight(const engine::Transform& position, const glm::vec3& toAlign) {
        return AlignWithHeight(position.position(), toAlign);
    }
    static glm::vec3 AlignWithHeight(const glm::vec3& position, const engine::Transform& toAlign) {
        return AlignWithHeight(position, toAlign.position());
    }
    static glm::vec3 AlignWithHeight(const engine::Transform& position, const engine::Transform& toAlign) {
        return AlignWithHeight(position.position(), toAlign.position());
    }

    static float FlatDistance(const glm::vec3& one, const glm::vec3& two);

    template <class T>
    static T Identity(T x) {
        return x;
    }
    template <class A, class B>
    static std::pair<A, B> TupleIdentity(A x, B y) {
        return {std::move(x), std::move(y)};
    }

    template <class C, class F>
    static void ForEach(const C& source, F&& action) {
        int index = 0;
        for (const auto& item : source) {
            action(item, index++);
        }
    }

    // The items in a random order: each gets a random key and the sequence is ordered by it.
    template <class T>
    static std::vector<T> Randomized(const std::vector<T>& source) {
        std::vector<std::pair<float, size_t>> keys;
        keys.reserve(source.size());
        for (size_t i = 0; i < source.size(); ++i) {
            keys.emplace_back(engine::Random::Value(), i);
        }
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T> out;
        out.reserve(source.size());
        for (const auto& k : keys) {
            out.push_back(source[k.second]);
        }
        return out;
    }

    template <class C, class P>
    static bool Exists(const C& array, P&& predicate) {
        return std::any_of(std::begin(array), std::end(array), predicate);
    }

    // A uniform pick; an empty collection logs and gives the default value.
    template <class T>
    static T PickUpRandom(const std::vector<T>& array) {
        if (array.empty()) {
            engine::Log::Warning("PickUpRandom: empty collection");
            return T{};
        }
        return array[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(array.size())))];
    }

    template <class T>
    static bool InBounds(const std::vector<T>* array, int index) {
        return array && !array->empty() && index >= 0 && index < static_cast<int>(array->size());
    }
    template <class T>
    static bool InBounds(const std::vector<T>& array, int index) {
        return InBounds(&array, index);
    }

    // The element at index wrapped into [0, count) by floored modulo (-1 is the last); an empty
    // collection logs and gives the default value.
    template <class T>
    static T IndexAtLooped(const std::vector<T>& collection, int index) {
        if (collection.empty()) {
            engine::Log::Warning("IndexAtLooped: empty collection");
            return T{};
        }
        const int n = static_cast<int>(collection.size());
        const int wrapped = ((index % n) + n) % n;
        return collection[static_cast<size_t>(wrapped)];
    }

private:
    template <class T>
    static engine::Component* AsComponent(T* t) {
        return dynamic_cast<engine::Component*>(t);
    }
};

} // namespace shopfloor
