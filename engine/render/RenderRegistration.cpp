// The cameras, lights, renderers and effects, their authored fields and the methods a scene can
// bind to.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Registration.h"
#include "engine/content/Resources.h"
#include "engine/content/Sprite.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/Volume.h"

namespace engine {

namespace {

// The field kinds below load once, when their file is checked: every object built from the same
// scene or template shares the one clip, profile or material. A material file is moreover one
// material for every renderer naming it, as long as any of them holds it.

// An animation clip, written in place as a clip object or named by the content path of a file
// holding one (the format is AnimationClip::FromJson's).
class AnimationClipCodec final : public FieldCodec {
public:
    using Clip = std::shared_ptr<AnimationClip>;

    // A null result means failure and comes with an error on ctx. A JSON null is valid and gives a
    // prepared value that holds no clip.
    std::unique_ptr<PreparedValue> Prepare(const Json& j, PrepareContext& ctx) const override {
        Clip clip;
        if (content_detail::IsNull(j)) {
            return std::make_unique<PreparedConstant<Clip>>(nullptr);
        }
        if (j.is_object()) {
            // A clip written in place is read under the name of the file being checked, one from
            // its own file under rel, so the reader is told where the clip really stands.
            clip = AnimationClip::FromJson(nlohmann::json(j), ctx.File());
        } else if (j.is_string()) {
            std::string rel;
            Json doc;
            // When the file cannot be read, clip stays null and the test below reports it,
            // together with the case of a clip that FromJson refuses.
            if (Resources::ReadJson(j.get_ref<const std::string&>(), rel, doc)) {
                clip = AnimationClip::FromJson(nlohmann::json(doc), rel);
            }
        } else {
            ctx.Error("an animation clip is a clip object or the content path of one");
            return nullptr;
        }
        if (!clip) {
            ctx.Error("the animation clip cannot be read (see the line before)");
            return nullptr;
        }
        // The constant holds the shared pointer made here, so the clip is parsed once and not
        // again for each object built.
        return std::make_unique<PreparedConstant<Clip>>(std::move(clip));
    }

    // Copies the pointer and not the clip, so original and copy play the same clip. The clone map
    // is not needed, as nothing in the clip is remapped.
    void Copy(const void* from, void* to, const CloneMap&) const override {
        *static_cast<Clip*>(to) = *static_cast<const Clip*>(from);
    }
};

// A material, written in place or named by the content path of a file holding one (".json" may be
// left out). Every key is optional:
//   { "name": "Oak", "shader": "Lit", "color": [0.6, 0.4, 0.2, 1],
//     "colors": { "_EmissionColor": [1, 0.5, 0] }, "floats": { "_Smoothness": 0.2 },
//     "vectors": { "_Tiling": [2, 2, 0, 0] }, "textures": { "_BaseMap": "sprites/Oak.png" } }
// "color" is the base colour ("_BaseColor", white when left out); textures are content images.
// The name is the file's name, or "Material" for one written in place, unless given.
class MaterialCodec final : public FieldCodec {
public:
    using MaterialPtr = std::shared_ptr<Material>;

    // An object in place makes a new material each time it is prepared. A path goes through the
    // table of loaded materials first, so the file is read only when no living material came from
    // it.
    std::unique_ptr<PreparedValue> Prepare(const Json& j, PrepareContext& ctx) const override {
        if (content_detail::IsNull(j)) {
            // As with clips, null is an allowed value here and leaves the field without a
            // material.
            return std::make_unique<PreparedConstant<MaterialPtr>>(nullptr);
        }
        MaterialPtr material;
        if (j.is_object()) {
            material = Read(j, "Material", ctx);
        } else if (j.is_string()) {
            const std::string& path = j.get_ref<const std::string&>();
            std::string rel;
            // Resolves the path before the table is searched, so spellings that lead to the same
            // file, with or without ".json", meet in one entry.
            if (!Resources::Locate(path, {".json"}, rel)) {
                ctx.Error("cannot load the material \"" + path + "\"");
                return nullptr;
            }
            // The lookup adds an empty entry for a new path, and the reference serves both the
            // test below and the store at the end. The content root is part of the key, so equal
            // relative paths under different roots stay apart. References into an unordered_map
            // survive later insertions.
            std::weak_ptr<Material>& cached = Loaded()[(Resources::ContentRoot() / rel).string()];
            // lock gives null both for a path not loaded before and for a material whose last
            // holder has gone; either way the file is read again. While a holder lives, changes
            // made to the material in play are seen by objects prepared later too.
            if (MaterialPtr shared = cached.lock()) {
                return std::make_unique<PreparedConstant<MaterialPtr>>(std::move(shared));
            }
            Json doc;
            std::string read;
            // Reads by rel, which Locate has already resolved. The path handed back in read is not
            // used further.
            if (!Resources::ReadJson(rel, read, doc)) {
                ctx.Error("cannot load the material \"" + path + "\"");
                return nullptr;
            }
            // Faults inside the material's own file name that file.
            PrepareContext fileCtx(rel, nullptr);
            // The file name without folder or extension is the default name: "materials/Oak.json"
            // gives "Oak", unless the file has a "name" key.
            const std::string stem = std::filesystem::path(rel).stem().string();
            // Read walks keys, so a document that is, say, an array or a number is kept from it
            // and reported just below.
            material = doc.is_object() ? Read(doc, stem, fileCtx) : nullptr;
            if (!doc.is_object()) {
                fileCtx.Error("expected a material object");
            }
            // A second error, on the context of the file that names the material, so that both the
            // faulty file and the place using it are told.
            if (!material) {
                ctx.Error("the material \"" + path + "\" cannot be read (see the line before)");
                return nullptr;
            }
            // Stored once the material has read without faults. A failed load leaves the entry
            // empty, and the next use of the path tries again. The weak pointer does not keep the
            // material alive by itself.
            cached = material;
        } else {
            ctx.Error("a material is a material object or the content path of one");
            return nullptr;
        }
        // Just an in-place material can be null here, and Read has already reported why, so no
        // further error is added.
        if (!material) {
            return nullptr;
        }
        return std::make_unique<PreparedConstant<MaterialPtr>>(std::move(material));
    }

    // Copies the pointer, so a copied object shares the material and sees later changes to it.
    void Copy(const void* from, void* to, const CloneMap&) const override {
        *static_cast<MaterialPtr*>(to) = *static_cast<const MaterialPtr*>(from);
    }

private:
    // Material files by their full path, held by the renderers using them.
    static std::unordered_map<std::string, std::weak_ptr<Material>>& Loaded() {
        // Made at the first call, so the table exists even when it is asked for while other static
        // objects are still being set up.
        static std::unordered_map<std::string, std::weak_ptr<Material>> loaded;
        return loaded;
    }

    // Null when any key is bad; every fault is reported.
    static MaterialPtr Read(const Json& j, const std::string& defaultName, PrepareContext& ctx) {
        // The constructor sets the shader to "Lit" and the base colour to white, and the keys
        // below overwrite these; a key left out keeps the default.
        auto material = std::make_shared<Material>(defaultName);
        bool ok = true;
        // Keys are applied in the order they are visited. "color" and a "_BaseColor" inside
        // "colors" write the same property, so the later one wins.
        for (const auto& [key, value] : j.items()) {
            // The scope lives until the end of this pass of the loop, so that faults found in the
            // value are told under its key.
            auto scope = ctx.Field(key);
            if (key == "name") {
                // The read stands to the left of && so that it runs even after an earlier fault;
                // the other way round, the first bad key would hide the rest.
                ok = content_detail::ReadString(value, material->name, ctx) && ok;
            } else if (key == "shader") {
                ok = content_detail::ReadString(value, material->shader, ctx) && ok;
            } else if (key == "color") {
                Color c;
                ok = content_detail::ReadColor(value, c, ctx) && ok;
                // Runs even if the colour was bad, which does no harm: ok is then false and the
                // material is thrown away.
                material->SetColor(c);
            } else if (key == "colors" || key == "floats" || key == "vectors" || key == "textures") {
                // The four groups differ just in the kind of value, so the key itself is passed on
                // to choose the reader.
                ok = ReadProperties(key, value, *material, ctx) && ok;
            } else {
                // An unknown key fails the whole material, so a misspelling such as "colour" is
                // reported and not passed over.
                ctx.Error("unknown key of a material (name, shader, color, colors, floats, vectors, textures)");
                ok = false;
            }
        }
        return ok ? material : nullptr;
    }

    // Fills one group of properties. It goes on after a fault so that all bad entries of the group
    // are reported, and returns false if there was one. Entries already set stay in the material,
    // which Read then drops.
    static bool ReadProperties(const std::string& kind, const Json& j, Material& material, PrepareContext& ctx) {
        // Tested before the walk, because items() on an array would give its indexes "0", "1" and
        // so on as property names.
        if (!j.is_object()) {
            ctx.Error("expected an object of shader property names and values");
            return false;
        }
        bool ok = true;
        for (const auto& [property, value] : j.items()) {
            auto scope = ctx.Field(property);
            if (property.empty()) {
                ctx.Error("a shader property name cannot be empty");
                ok = false;
            } else if (kind == "colors") {
                Color c;
                const bool read = content_detail::ReadColor(value, c, ctx);
                ok = read && ok;
                // A property is set just when its value was read, so a bad entry does not put a
                // default colour in its place or hand out an id for its name.
                if (read) {
                    material.SetColor(property, c);
                }
            } else if (kind == "floats") {
                // Read as a double and then narrowed, so 0.2 is stored as the nearest float.
                double v = 0.0;
                const bool read = content_detail::ReadNumber(value, v, ctx);
                ok = read && ok;
                if (read) {
                    material.SetFloat(property, static_cast<float>(v));
                }
            } else if (kind == "vectors") {
                glm::vec4 v(0.0f);
                // The four numbers are written through the address of x into x, y, z and w, which
                // lie one after another: [2, 2, 0, 0] gives a tiling of 2 in x and y.
                const bool read = content_detail::ReadFloats(value, &v.x, 4, ctx);
                ok = read && ok;
                if (read) {
                    material.SetVector(property, v);
                }
            } else {
                // "textures" is the one kind left, as Read passes no other. The image is looked up
                // as a sprite, and a null result counts as a fault.
                Sprite* image = content_detail::ReadSpriteRef(value, ctx);
                ok = image && ok;
                if (image) {
                    // The texture is made from the sprite's path and size; the material holds the
                    // texture and keeps no pointer to the sprite.
                    material.SetTexture(property, Texture2D::FromPath(image->path, image->width, image->height));
                }
            }
        }
        return ok;
    }
};

// A post-processing profile, named by its content path ("postprocessing/Hairing").
class VolumeProfileCodec final : public FieldCodec {
public:
    using Profile = std::shared_ptr<VolumeProfile>;

    // Unlike clips and materials, a profile has no in-place form: anything but null or a string is
    // a fault.
    std::unique_ptr<PreparedValue> Prepare(const Json& j, PrepareContext& ctx) const override {
        if (content_detail::IsNull(j)) {
            return std::make_unique<PreparedConstant<Profile>>(nullptr);
        }
        std::string path;
        // ReadString is given ctx to report a wrong type itself, so no second error is added here.
        if (!content_detail::ReadString(j, path, ctx)) {
            return nullptr;
        }
        std::string rel;
        std::string text;
        Profile profile;
        // The text goes to FromJson unparsed. An unreadable file and a refused profile both leave
        // the pointer null and share the error below.
        if (Resources::ReadFile(path, {".json"}, rel, text)) {
            profile = VolumeProfile::FromJson(text, rel);
        }
        if (!profile) {
            ctx.Error("the profile \"" + path + "\" cannot be read (see the line before)");
            return nullptr;
        }
        return std::make_unique<PreparedConstant<Profile>>(std::move(profile));
    }

    // Copies the pointer, so a copied volume shares the profile with the original.
    void Copy(const void* from, void* to, const CloneMap&) const override {
        *static_cast<Profile*>(to) = *static_cast<const Profile*>(from);
    }
};

} // namespace

// Declared before the registrations below use them, the only place that names these field types.
template <>
const FieldCodec& CodecOf<std::shared_ptr<AnimationClip>>() {
    // The codec has no fields of its own, so one constant object can serve each field of this
    // type. As a local static it is built at the first call, which makes it ready for the
    // registrations below while static objects are still being set up.
    static const AnimationClipCodec codec;
    return codec;
}
template <>
const FieldCodec& CodecOf<std::shared_ptr<VolumeProfile>>() {
    static const VolumeProfileCodec codec;
    return codec;
}
// Material lists come to this codec for their elements, so each slot of "sharedMaterials" may be
// null, an object or a path.
template <>
const FieldCodec& CodecOf<std::shared_ptr<Material>>() {
    static const MaterialCodec codec;
    return codec;
}

namespace {

// The lambda runs while static objects are set up, and the bool exists to make that happen.
// Objects at this level are initialised from top to bottom within the file, so the names are
// registered before the components whose fields use them. Keep it above them.
const bool enums = [] {
    // The strings are what authored files contain. Renaming one breaks files that use it, while
    // the C++ enumerator may be renamed freely.
    RegisterEnum<Light::Type>("LightType", {{"Directional", Light::Type::Directional},
                                            {"Point", Light::Type::Point},
                                            {"Spot", Light::Type::Spot}});
    // Lists all five values of Outline::Mode; a value added to the enum needs a line here before a
    // file can name it.
    RegisterEnum<Outline::Mode>("OutlineMode", {{"OutlineAll", Outline::Mode::OutlineAll},
                                                {"OutlineVisible", Outline::Mode::OutlineVisible},
                                                {"OutlineHidden", Outline::Mode::OutlineHidden},
                                                {"OutlineAndSilhouette", Outline::Mode::OutlineAndSilhouette},
                                                {"SilhouetteOnly", Outline::Mode::SilhouetteOnly}});
    RegisterEnum<OrbitalFollow::BindingMode>(
        "OrbitalBindingMode", {{"LockToTargetWithWorldUp", OrbitalFollow::BindingMode::LockToTargetWithWorldUp},
                               {"WorldSpace", OrbitalFollow::BindingMode::WorldSpace}});
    // The name "MeshRenderer" here is a shape and separate from the component of the same name: it
    // makes particles start inside the bounds of the renderer given in the shape module.
    RegisterEnum<ParticleSystem::ShapeModule::Shape>("ParticleShapeType",
                                                     {{"Sphere", ParticleSystem::ShapeModule::Shape::Sphere},
                                                      {"Box", ParticleSystem::ShapeModule::Shape::Box},
                                                      {"MeshRenderer", ParticleSystem::ShapeModule::Shape::MeshRenderer}});
    return true;
}();

// Cameras.
const auto camera = RegisterComponent<Camera>("Camera")
                        .Field("fieldOfView", &Camera::fieldOfView)
                        .Field("nearClipPlane", &Camera::nearClipPlane)
                        .Field("farClipPlane", &Camera::farClipPlane)
                        .Field("backgroundColor", &Camera::backgroundColor)
                        .Field("cullingMask", &Camera::cullingMask);
// A record and not a component, since a lens is a value held inside a virtual camera. It stands
// before VirtualCamera, whose "lens" field has this type.
const auto lens = RegisterRecord<LensSettings>("LensSettings")
                      .Field("fieldOfView", &LensSettings::fieldOfView)
                      .Field("nearClipPlane", &LensSettings::nearClipPlane)
                      .Field("farClipPlane", &LensSettings::farClipPlane);
const auto virtualCamera = RegisterComponent<VirtualCamera>("VirtualCamera")
                               .Field("priority", &VirtualCamera::priority)
                               .Field("lens", &VirtualCamera::lens)
                               .Field("follow", &VirtualCamera::follow)
                               .Field("lookAt", &VirtualCamera::lookAt);
// "bindingMode" is authored with the names registered as OrbitalBindingMode above.
const auto orbitalFollow = RegisterComponent<OrbitalFollow>("OrbitalFollow")
                               .Field("followOffset", &OrbitalFollow::followOffset)
                               .Field("orbitAngle", &OrbitalFollow::orbitAngle)
                               .Field("bindingMode", &OrbitalFollow::bindingMode);
const auto cameraNoise = RegisterComponent<CameraNoise>("CameraNoise")
                             .Field("amplitudeGain", &CameraNoise::amplitudeGain)
                             .Field("frequencyGain", &CameraNoise::frequencyGain)
                             .Field("rotationAmplitude", &CameraNoise::rotationAmplitude)
                             .Field("positionAmplitude", &CameraNoise::positionAmplitude)
                             .Field("frequency", &CameraNoise::frequency);

// Lights and effects. The light's kind is authored as "lightType": "type" names the component.
const auto light = RegisterComponent<Light>("Light")
                       .Field("lightType", &Light::type)
                       .Field("color", &Light::color)
                       .Field("intensity", &Light::intensity)
                       .Field("colorTemperature", &Light::colorTemperature)
                       .Field("useColorTemperature", &Light::useColorTemperature)
                       .Field("range", &Light::range);
// "outlineMode" takes one of the OutlineMode names. The class itself starts with OutlineAll, white
// and a width of 2.
const auto outline = RegisterComponent<Outline>("Outline")
                         .Field("outlineMode", &Outline::outlineMode)
                         .Field("outlineColor", &Outline::outlineColor)
                         .Field("outlineWidth", &Outline::outlineWidth);
// "sharedProfile" goes through VolumeProfileCodec, so it is authored as a content path or null.
const auto volume = RegisterComponent<Volume>("Volume")
                        .Field("isGlobal", &Volume::isGlobal)
                        .Field("weight", &Volume::weight)
                        .Field("priority", &Volume::priority)
                        .Field("sharedProfile", &Volume::sharedProfile);

// Renderers. "sharedMaterials" lists the material of each slot, each a material object or path
// (MaterialCodec above); a copy of a live renderer shares the original's materials.
const auto bounds =
    RegisterRecord<Bounds>("Bounds").Field("center", &Bounds::center).Field("extents", &Bounds::extents);
// The materials are a Property and not a Field, so that reading and writing go through the
// renderer's own methods and SetSharedMaterials runs on each assignment.
const auto renderer = RegisterComponent<Renderer>("Renderer")
                          .Field("localBounds", &Renderer::localBounds)
                          .Property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials);
// Base takes over the fields of Renderer, so "localBounds" and "sharedMaterials" are not repeated
// here. Renderer is therefore registered first.
const auto meshRenderer =
    RegisterComponent<MeshRenderer>("MeshRenderer").Base<Renderer>().Field("mesh", &MeshRenderer::mesh);
// "color" is the sprite renderer's own field and is separate from the "_BaseColor" of its
// materials.
const auto spriteRenderer = RegisterComponent<SpriteRenderer>("SpriteRenderer")
                                .Base<Renderer>()
                                .Field("sprite", &SpriteRenderer::sprite)
                                .Field("color", &SpriteRenderer::color);

// Animation: the default clip, and "clips", every clip it can play by name (the default clip
// need not be among them). A clip code added under a name of its own is copied under that name.
std::vector<std::shared_ptr<AnimationClip>> ClipsOf(const Animation& animation) {
    std::vector<std::shared_ptr<AnimationClip>> clips;
    for (const AnimationState* state : animation.states()) {
        // A clip whose state has the same name can be shared as it is, since adding it again gives
        // the same state name.
        if (state->name() == state->clip()->name) {
            clips.push_back(state->clip());
        } else {
            // SetClipsOf passes no name to AddClip, so the state's name has to travel in the clip.
            // If "Walk" was added as "Run", the list gets a copy named "Run". Renaming the clip
            // itself would change it for everyone sharing it.
            auto renamed = std::make_shared<AnimationClip>(*state->clip());
            renamed->name = state->name();
            clips.push_back(std::move(renamed));
        }
    }
    return clips;
}

// Assigning the list replaces the clips the animation had and does not add to them. The old ones
// go first; removing them afterwards would also take out a new clip that has an old one's name.
void SetClipsOf(Animation& animation, const std::vector<std::shared_ptr<AnimationClip>>& clips) {
    for (const AnimationState* state : animation.states()) {
        animation.RemoveClip(state->name());
    }
    for (const auto& clip : clips) {
        animation.AddClip(clip);
    }
}

// Play and Stop are overloaded, so the casts pick the versions without arguments. "clips" goes
// through the two functions above, because the animation keeps states and not a plain list of
// clips.
const auto animation = RegisterComponent<Animation>("Animation")
                           .Field("clip", &Animation::clip)
                           .Property("clips", &ClipsOf, &SetClipsOf)
                           .Field("playAutomatically", &Animation::playAutomatically)
                           .Method("Play", static_cast<bool (Animation::*)()>(&Animation::Play))
                           .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));

// Particles. Play and Clear take withChildren as their argument.
const auto mainModule = RegisterRecord<ParticleSystem::MainModule>("ParticleMainModule")
                            .Field("duration", &ParticleSystem::MainModule::duration)
                            .Field("loop", &ParticleSystem::MainModule::loop)
                            .Field("startLifetime", &ParticleSystem::MainModule::startLifetime)
                            .Field("playOnAwake", &ParticleSystem::MainModule::playOnAwake)
                            .Field("maxParticles", &ParticleSystem::MainModule::maxParticles);
// The particle modules are records because the system holds them by value; each is registered
// before ParticleSystem, which has them as fields.
const auto emissionModule = RegisterRecord<ParticleSystem::EmissionModule>("ParticleEmissionModule")
                                .Field("enabled", &ParticleSystem::EmissionModule::enabled)
                                .Field("rateOverTime", &ParticleSystem::EmissionModule::rateOverTime);
// "shapeType" takes the ParticleShapeType names. "radius" matters for Sphere, "scale" for Box and
// "meshRenderer" for MeshRenderer; SpawnPoint reads just the one its shape needs.
const auto shapeModule = RegisterRecord<ParticleSystem::ShapeModule>("ParticleShapeModule")
                             .Field("shapeType", &ParticleSystem::ShapeModule::shapeType)
                             .Field("radius", &ParticleSystem::ShapeModule::radius)
                             .Field("scale", &ParticleSystem::ShapeModule::scale)
                             .Field("meshRenderer", &ParticleSystem::ShapeModule::meshRenderer);
// A default argument is not part of a method pointer, so the true declared for withChildren does
// not apply here and the caller of the binding has to supply the value. Neither method is
// overloaded, so no cast is needed.
const auto particleSystem = RegisterComponent<ParticleSystem>("ParticleSystem")
                                .Field("main", &ParticleSystem::main)
                                .Field("emission", &ParticleSystem::emission)
                                .Field("shape", &ParticleSystem::shape)
                                .Method("Play", &ParticleSystem::Play)
                                .Method("Clear", &ParticleSystem::Clear);

} // namespace

} // namespace engine
