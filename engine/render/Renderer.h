#pragma once
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

// Draws its object with a list of materials, one per slot. sharedMaterials are the materials as
// given, possibly shared with other renderers; materials gives this renderer its own copy of each
// slot the first time it is asked for, so that changing them touches no other renderer.
class Renderer : public Behaviour {
public:
    // The box the drawn shape fills, in the object's own space (a unit cube by default).
    Bounds localBounds{glm::vec3(0.0f), glm::vec3(0.5f)};
    // localBounds in world space, as an axis-aligned box around the turned and scaled shape.
    Bounds bounds() const;

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
    void SetSharedMaterial(std::shared_ptr<Material> material);

    const std::vector<std::shared_ptr<Material>>& materials();
    // The list becomes the renderer's; slots holding one of its own copies stay its own.
    void SetMaterials(std::vector<std::shared_ptr<Material>> list);
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> material);

    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }

    // The colour slot 0 is drawn with: the property block's "_BaseColor" over the material's.
    Color BaseColor() const;

    // Joins and leaves the world's RendererRegistry: a frame draws only what is registered.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RendererRegistry;
    int registrySlot_ = -1; // its place in the registry while enabled
    std::vector<std::shared_ptr<Material>> materials_;
    std::unordered_set<const Material*> ownCopies_;
    MaterialPropertyBlock block_;
};

// A renderer of a mesh asset, named by its content path (or a built-in shape such as "Cube").
class MeshRenderer : public Renderer {
public:
    std::string mesh = "Cube";
};

} // namespace engine
