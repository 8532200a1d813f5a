// The tween settings scene behaviours author by name.
#include "engine/content/Registration.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace shopfloor {
namespace {

using engine::Ease;
// Pairs each authored name with the engine's easing curve, so content can store a word and does
// not depend on the numeric order of the enumerators. A curve added to the engine needs its own
// entry here before this table can name it. The constant matters only for its initialiser, which
// does the registering.
const bool eases = engine::RegisterEnum<Ease>(
    "Ease", {{"Linear", Ease::Linear},         {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
             {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
             {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
             {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},       {"OutQuart", Ease::OutQuart},
             {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
             {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},         {"OutExpo", Ease::OutExpo},
             {"InOutExpo", Ease::InOutExpo},   {"InCirc", Ease::InCirc},         {"OutCirc", Ease::OutCirc},
             {"InOutCirc", Ease::InOutCirc},   {"InElastic", Ease::InElastic},   {"OutElastic", Ease::OutElastic},
             {"InOutElastic", Ease::InOutElastic}, {"InBack", Ease::InBack},     {"OutBack", Ease::OutBack},
             {"InOutBack", Ease::InOutBack},   {"InBounce", Ease::InBounce},     {"OutBounce", Ease::OutBounce},
             {"InOutBounce", Ease::InOutBounce}});
// The names the pathType field of WaypointsFollower is authored with. Linear joins the points with
// straight segments, while CatmullRom runs a smooth curve through them.
const bool pathTypes = engine::RegisterEnum<engine::PathType>(
    "PathType", {{"Linear", engine::PathType::Linear}, {"CatmullRom", engine::PathType::CatmullRom}});

} // namespace
} // namespace shopfloor
