/*
 * Works out a renderer's world box, manages its material slots and signs it in and out of its
 * world's registry. materials_ holds what is drawn, and ownCopies_ records by address which of
 * those materials belong to this renderer alone. The two must change together: materials() and
 * material() fill the set, and the setters prune it.
 */
#include "engine/render/Renderer.h"

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/RendererRegistry.h"

namespace engine {

Bounds Renderer::bounds() const {
    const glm::mat4& m = transform()->localToWorldMatrix();
    const glm::vec3 centre = glm::vec3(m * glm::vec4(localBounds.center, 1.0f));
    // Half sizes of a turned box: each world axis gathers the absolute projections.
    glm::vec3 extents(0.0f);
    // m[axis] is a matrix column, so scale is included. A unit cube turned 45 degrees about Y gets
    // x = 0.707 * 0.5 + 0.707 * 0.5 = 0.707.
    for (int axis = 0; axis < 3; ++axis) {
        extents += glm::abs(glm::vec3(m[axis])) * localBounds.extents[axis];
    }
    return Bounds{centre, extents};
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials_ = std::move(list);
    ownCopies_.clear();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        // Erased while the old material is still held, because its address is the key.
        ownCopies_.erase(materials_.front().get());
        materials_.front() = std::move(material);
    }
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (std::shared_ptr<Material>& slot : materials_) {
        // Null slots stay null. Two slots sharing one material end up with two separate copies.
        if (slot && !ownCopies_.count(slot.get())) {
            auto copy = std::make_shared<Material>(*slot);
            copy->name = slot->name + " (Instance)";
            slot = std::move(copy);
            ownCopies_.insert(slot.get());
        }
    }
    return materials_;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> list) {
    std::unordered_set<const Material*> kept;
    for (const auto& m : list) {
        if (ownCopies_.count(m.get())) {
            kept.insert(m.get());
        }
    }
    materials_ = std::move(list);
    ownCopies_ = std::move(kept);
}

std::shared_ptr<Material> Renderer::material() {
    const auto& list = materials();
    return list.empty() ? nullptr : list.front();
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        return;
    }
    // Looked up before the erase and the move: the argument may be the very copy already in slot
    // 0, which must stay owned.
    const bool own = ownCopies_.count(material.get()) > 0;
    ownCopies_.erase(materials_.front().get());
    materials_.front() = std::move(material);
    if (own) {
        ownCopies_.insert(materials_.front().get());
    }
}

Color Renderer::BaseColor() const {
    if (block_.HasProperty(Material::BaseColorId())) {
        return block_.GetColor(Material::BaseColorId());
    }
    // Read through sharedMaterial(), since material() would make a copy just to look at a colour.
    const std::shared_ptr<Material> first = sharedMaterial();
    return first ? first->color() : Color{1.0f, 1.0f, 1.0f, 1.0f};
}

void Renderer::OnEnable() { RendererRegistry::Of(*gameObject()->world()).Add(this); }

void Renderer::OnDisable() {
    // Find makes no registry merely to leave it.
    if (RendererRegistry* registry = RendererRegistry::Find(*gameObject()->world())) {
        registry->Remove(this);
    }
}

} // namespace engine
