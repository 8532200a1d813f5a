// The navigation components, their authored fields and the methods a scene can bind to.
#include "engine/content/Registration.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"

namespace engine {
namespace {

// The constant exists so that its initialiser runs during static initialisation, with no call
// needed from elsewhere. Definitions in one source file are initialised from top to bottom, so the
// enums are registered before the components whose fields use them.
const bool enums = [] {
    RegisterEnum<AvoidanceQuality>("AvoidanceQuality", {{"None", AvoidanceQuality::None},
                                                        {"Low", AvoidanceQuality::Low},
                                                        {"Medium", AvoidanceQuality::Medium},
                                                        {"Good", AvoidanceQuality::Good},
                                                        {"High", AvoidanceQuality::High}});
    // A new enum value needs its own entry here, since the names are listed by hand.
    RegisterEnum<NavMeshObstacleShape>("NavMeshObstacleShape", {{"Box", NavMeshObstacleShape::Box},
                                                                {"Cylinder", NavMeshObstacleShape::Cylinder}});
    return true;
}();

// The strings are separate from the C++ names, so renaming a member leaves the registered name as
// it was. `BuildNavMesh` reads these fields when it runs, so a new value reaches the mesh with the
// next build.
const auto surface = RegisterComponent<NavMeshSurface>("NavMeshSurface")
                         .Field("root", &NavMeshSurface::root)
                         .Field("agentRadius", &NavMeshSurface::agentRadius)
                         .Field("agentHeight", &NavMeshSurface::agentHeight)
                         .Field("agentClimb", &NavMeshSurface::agentClimb)
                         .Field("agentSlope", &NavMeshSurface::agentSlope)
                         .Field("cellSize", &NavMeshSurface::cellSize)
                         .Field("cellHeight", &NavMeshSurface::cellHeight)
                         .Field("tileSize", &NavMeshSurface::tileSize)
                         .Field("buildThreads", &NavMeshSurface::buildThreads)
                         .Method("BuildNavMesh", &NavMeshSurface::BuildNavMesh);

// Only settings are registered as fields; the destination and the rest of the walking state stay
// out. The methods listed take no arguments.
const auto agent = RegisterComponent<NavMeshAgent>("NavMeshAgent")
                       .Field("speed", &NavMeshAgent::speed)
                       .Field("acceleration", &NavMeshAgent::acceleration)
                       .Field("angularSpeed", &NavMeshAgent::angularSpeed)
                       .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
                       .Field("radius", &NavMeshAgent::radius)
                       .Field("height", &NavMeshAgent::height)
                       .Field("avoidance", &NavMeshAgent::avoidance)
                       .Method("Stop", &NavMeshAgent::Stop)
                       .Method("Resume", &NavMeshAgent::Resume)
                       .Method("ResetPath", &NavMeshAgent::ResetPath);

// These are the same six fields that `NavMeshObstacle::Changed` compares, so a value written
// through the registration is noticed without a separate notice. A field added here that affects
// the cut must be added to that comparison too.
const auto obstacle = RegisterComponent<NavMeshObstacle>("NavMeshObstacle")
                          .Field("shape", &NavMeshObstacle::shape)
                          .Field("center", &NavMeshObstacle::center)
                          .Field("size", &NavMeshObstacle::size)
                          .Field("radius", &NavMeshObstacle::radius)
                          .Field("height", &NavMeshObstacle::height)
                          .Field("carving", &NavMeshObstacle::carving);

} // namespace
} // namespace engine
