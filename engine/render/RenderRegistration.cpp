// The cameras, lights, renderers and effects, their authored fields and the methods a scene can
// bind to.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/Registration.h"
#include "engine/content/Resources.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/Volume.h"

namespace engine {

namespace {

// Both field kinds below load once, when their file is checked: every object built from the same
// scene or template shares the one clip or profile.

// An animation clip, written in place as a clip object or named by the content path of a file
// holding one (the format is AnimationClip::FromJson's).
class AnimationClipCodec final : public FieldCodec {
public:
    using Clip = std::shared_ptr<AnimationClip>;

    std::unique_ptr<PreparedValue> Prepare(const Json& j, PrepareContext& ctx) const override {
        Clip clip;
        if (content_detail::IsNull(j)) {
            return std::make_unique<PreparedConstant<Clip>>(nullptr);
        }
        if (j.is_object()) {
            clip = AnimationClip::FromJson(nlohmann::json(j), ctx.File());
        } else if (j.is_string()) {
            std::string rel;
            Json doc;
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
        return std::make_unique<PreparedConstant<Clip>>(std::move(clip));
    }

    void Copy(const void* from, void* to, const CloneMap&) const override {
        *static_cast<Clip*>(to) = *static_cast<const Clip*>(from);
    }
};

// A post-processing profile, named by its content path ("postprocessing/Hairing").
class VolumeProfileCodec final : public FieldCodec {
public:
    using Profile = std::shared_ptr<VolumeProfile>;

    std::unique_ptr<PreparedValue> Prepare(const Json& j, PrepareContext& ctx) const override {
        if (content_detail::IsNull(j)) {
            return std::make_unique<PreparedConstant<Profile>>(nullptr);
        }
        std::string path;
        if (!content_detail::ReadString(j, path, ctx)) {
            return nullptr;
        }
        std::string rel;
        std::string text;
        Profile profile;
        if (Resources::ReadFile(path, {".json"}, rel, text)) {
            profile = VolumeProfile::FromJson(text, rel);
        }
        if (!profile) {
            ctx.Error("the profile \"" + path + "\" cannot be read (see the line before)");
            return nullptr;
        }
        return std::make_unique<PreparedConstant<Profile>>(std::move(profile));
    }

    void Copy(const void* from, void* to, const CloneMap&) const override {
        *static_cast<Profile*>(to) = *static_cast<const Profile*>(from);
    }
};

} // namespace

// Declared before the registrations below use them, the only place that names these field types.
template <>
const FieldCodec& CodecOf<std::shared_ptr<AnimationClip>>() {
    static const AnimationClipCodec codec;
    return codec;
}
template <>
const FieldCodec& CodecOf<std::shared_ptr<VolumeProfile>>() {
    static const VolumeProfileCodec codec;
    return codec;
}

namespace {

const bool enums = [] {
    RegisterEnum<Light::Type>("LightType", {{"Directional", Light::Type::Directional},
                                            {"Point", Light::Type::Point},
                                            {"Spot", Light::Type::Spot}});
    RegisterEnum<Outline::Mode>("OutlineMode", {{"OutlineAll", Outline::Mode::OutlineAll},
                                                {"OutlineVisible", Outline::Mode::OutlineVisible},
                                                {"OutlineHidden", Outline::Mode::OutlineHidden},
                                                {"OutlineAndSilhouette", Outline::Mode::OutlineAndSilhouette},
                                                {"SilhouetteOnly", Outline::Mode::SilhouetteOnly}});
    RegisterEnum<OrbitalFollow::BindingMode>(
        "OrbitalBindingMode", {{"LockToTargetWithWorldUp", OrbitalFollow::BindingMode::LockToTargetWithWorldUp},
                               {"WorldSpace", OrbitalFollow::BindingMode::WorldSpace}});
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
const auto lens = RegisterRecord<LensSettings>("LensSettings")
                      .Field("fieldOfView", &LensSettings::fieldOfView)
                      .Field("nearClipPlane", &LensSettings::nearClipPlane)
                      .Field("farClipPlane", &LensSettings::farClipPlane);
const auto virtualCamera = RegisterComponent<VirtualCamera>("VirtualCamera")
                               .Field("priority", &VirtualCamera::priority)
                               .Field("lens", &VirtualCamera::lens)
                               .Field("follow", &VirtualCamera::follow)
                               .Field("lookAt", &VirtualCamera::lookAt);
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
const auto outline = RegisterComponent<Outline>("Outline")
                         .Field("outlineMode", &Outline::outlineMode)
                         .Field("outlineColor", &Outline::outlineColor)
                         .Field("outlineWidth", &Outline::outlineWidth);
const auto volume = RegisterComponent<Volume>("Volume")
                        .Field("isGlobal", &Volume::isGlobal)
                        .Field("weight", &Volume::weight)
                        .Field("priority", &Volume::priority)
                        .Field("sharedProfile", &Volume::sharedProfile);

// Renderers. Their materials sit behind setters, which the registry cannot reach.
const auto bounds =
    RegisterRecord<Bounds>("Bounds").Field("center", &Bounds::center).Field("extents", &Bounds::extents);
const auto renderer = RegisterComponent<Renderer>("Renderer").Field("localBounds", &Renderer::localBounds);
const auto meshRenderer =
    RegisterComponent<MeshRenderer>("MeshRenderer").Base<Renderer>().Field("mesh", &MeshRenderer::mesh);
const auto spriteRenderer = RegisterComponent<SpriteRenderer>("SpriteRenderer")
                                .Base<Renderer>()
                                .Field("sprite", &SpriteRenderer::sprite)
                                .Field("color", &SpriteRenderer::color);

// Animation: the default clip only; further clips are added by code.
const auto animation = RegisterComponent<Animation>("Animation")
                           .Field("clip", &Animation::clip)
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
const auto emissionModule = RegisterRecord<ParticleSystem::EmissionModule>("ParticleEmissionModule")
                                .Field("enabled", &ParticleSystem::EmissionModule::enabled)
                                .Field("rateOverTime", &ParticleSystem::EmissionModule::rateOverTime);
const auto shapeModule = RegisterRecord<ParticleSystem::ShapeModule>("ParticleShapeModule")
                             .Field("shapeType", &ParticleSystem::ShapeModule::shapeType)
                             .Field("radius", &ParticleSystem::ShapeModule::radius)
                             .Field("scale", &ParticleSystem::ShapeModule::scale)
                             .Field("meshRenderer", &ParticleSystem::ShapeModule::meshRenderer);
const auto particleSystem = RegisterComponent<ParticleSystem>("ParticleSystem")
                                .Field("main", &ParticleSystem::main)
                                .Field("emission", &ParticleSystem::emission)
                                .Field("shape", &ParticleSystem::shape)
                                .Method("Play", &ParticleSystem::Play)
                                .Method("Clear", &ParticleSystem::Clear);

} // namespace

} // namespace engine
