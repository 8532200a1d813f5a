#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include <glm/vec4.hpp>

#include "engine/content/Color.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Shader property names as small integers, the same for the whole run.
class Shader {
public:
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);
};

// Named values a shader reads: colours, floats, vectors and textures (none allowed).
class MaterialProperties {
public:
    using Value = std::variant<Color, float, glm::vec4, std::shared_ptr<Texture2D>>;

    bool HasProperty(int id) const { return values_.count(id) > 0; }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    void SetColor(int id, const Color& value) { values_[id] = value; }
    void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }
    void SetFloat(int id, float value) { values_[id] = value; }
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetVector(int id, const glm::vec4& value) { values_[id] = value; }
    void SetVector(std::string_view name, const glm::vec4& value) { SetVector(Shader::PropertyToID(name), value); }
    void SetTexture(int id, std::shared_ptr<Texture2D> value) { values_[id] = std::move(value); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> value) {
        SetTexture(Shader::PropertyToID(name), std::move(value));
    }

    // A missing property (or one of another kind) reads as the kind's zero: clear black, 0, a
    // zero vector, no texture.
    Color GetColor(int id) const { return Get<Color>(id); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    float GetFloat(int id) const { return Get<float>(id); }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    glm::vec4 GetVector(int id) const { return Get<glm::vec4>(id); }
    glm::vec4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    std::shared_ptr<Texture2D> GetTexture(int id) const { return Get<std::shared_ptr<Texture2D>>(id); }
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }

    const std::unordered_map<int, Value>& values() const { return values_; }

protected:
    void Clear() { values_.clear(); }

private:
    template <class T>
    T Get(int id) const {
        auto it = values_.find(id);
        if (it != values_.end()) {
            if (const T* v = std::get_if<T>(&it->second)) {
                return *v;
            }
        }
        if constexpr (std::is_same_v<T, Color>) {
            return Color{0.0f, 0.0f, 0.0f, 0.0f};
        } else {
            return T{};
        }
    }

    std::unordered_map<int, Value> values_;
};

// What a renderer draws with. Materials are shared: every renderer holding the same material sees
// a change to it. The main colour is "_BaseColor" (white when made), the main texture "_BaseMap".
class Material : public MaterialProperties {
public:
    explicit Material(std::string name = "Material", std::string shader = "Lit");
    // A copy with the same name, shader and values.
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    static int BaseColorId();
    static int BaseMapId();

    std::string name;
    std::string shader;

    Color color() const { return GetColor(BaseColorId()); }
    void SetColor(const Color& value) { MaterialProperties::SetColor(BaseColorId(), value); }
    using MaterialProperties::SetColor;
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(BaseMapId()); }
    void SetMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture(BaseMapId(), std::move(texture)); }
};

// Per-renderer overrides laid over its materials without changing them.
class MaterialPropertyBlock : public MaterialProperties {
public:
    using MaterialProperties::Clear;
    bool isEmpty() const { return values().empty(); }
};

} // namespace engine
