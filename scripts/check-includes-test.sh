#!/usr/bin/env bash
# Cases for check-includes.sh: each plants one file in an empty tree and expects the check to
# pass or to name the file. Usage: scripts/check-includes-test.sh
set -euo pipefail

check="$(cd "$(dirname "$0")" && pwd)/check-includes.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

# expected | file | its include line
cases=(
    "fail|core/GameManager.cpp|#include <btBulletDynamicsCommon.h>"
    "fail|core/GameManager.cpp|#include <BulletCollision/CollisionShapes/btBoxShape.h>"
    "fail|store/Shelf.h|#include \"LinearMath/btVector3.h\""
    "fail|store/Shelf.h|#include <bullet/btBulletCollisionCommon.h>"
    "fail|people/Customer.cpp|#include <recastnavigation/DetourCrowd.h>"
    "fail|people/Customer.cpp|  #  include <DetourNavMesh.h>"
    "fail|engine/navigation/NavMeshAgent.cpp|#include <recastnavigation/DetourCommon.h>"
    "fail|engine/navigation/NavMeshObstacle.h|#include <recastnavigation/Recast.h>"
    "fail|engine/physics/Collider.h|#include <btBulletDynamicsCommon.h>"
    "fail|tests/engine/physics/Raycast_test.cpp|#include <btBulletCollisionCommon.h>"
    "fail|bench/core_frame_bench.cpp|#include <btBulletCollisionCommon.h>"
    "fail|engine/render/Light.cpp|#include \"core/GameManager.h\""
    "fail|engine/ui/Button.h|#include \"tutorial/QuestsManager.h\""
    "fail|engine/content/Resources.cpp|#include \"../../store/Shelf.h\""
    "fail|engine/audio/Sound.cpp|#include <services/outside/Ads.h>"
    "fail|engine/core/World.cpp|#include \"app/Options.h\""
    "fail|app/main.cpp|#include <SDL2/SDL.h>"
    "fail|engine/render/Renderer.cpp|#include <epoxy/gl.h>"
    "fail|core/ui/Hud.cpp|#include <ft2build.h>"
    "fail|engine/ui/Text.cpp|#include <EGL/egl.h>"
    "pass|engine/display/detail/SdlWindow.cpp|#include <SDL2/SDL.h>"
    "pass|tests/engine/display/SceneRenderer_test.cpp|#include <epoxy/gl.h>"
    "fail|engine/render/Volume.h|#include <nlohmann/json.hpp>"
    "pass|engine/render/Volume.h|#include <nlohmann/json_fwd.hpp>"
    "pass|engine/render/Volume.cpp|#include <nlohmann/json.hpp>"
    "pass|core/save/SaveRecords.h|#include <nlohmann/json.hpp>"
    "pass|engine/physics/detail/SceneImpl.h|#include <btBulletDynamicsCommon.h>"
    "pass|engine/physics/detail/Queries.cpp|#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>"
    "pass|engine/navigation/internal/Crowd.h|#include <recastnavigation/DetourCrowd.h>"
    "pass|bench/physics_step_bench.cpp|#include <btBulletDynamicsCommon.h>"
    "pass|bench/navigation_store_bench.cpp|#include <recastnavigation/Recast.h>"
    "pass|tests/engine/physics/RaycastEquality_test.cpp|#include <btBulletCollisionCommon.h>"
    "pass|engine/content/Resources.cpp|#include \"../core/Log.h\""
    "pass|engine/render/Light.cpp|#include \"engine/core/GameObject.h\""
    "pass|core/GameManager.cpp|#include \"engine/physics/Physics.h\""
    "pass|core/GameManager.cpp|// #include <btBulletDynamicsCommon.h> is not a line that includes"
    "pass|engine/ui/Button.cpp|#include \"engine/ui/core/Widget.h\""
    "fail|services/nimbet/NimbetDataDownloader.cpp|#include <httplib.h>"
    "fail|services/nimbet/NimbetDataDownloader.cpp|#include <cpp-httplib/httplib.h>"
    "fail|engine/platform/Files.cpp|#include \"httplib.h\""
    "fail|engine/core/Log.cpp|#include <openssl/ssl.h>"
    "fail|tests/engine/net/HttpRequest_test.cpp|#include <openssl/x509.h>"
    "fail|tests/support/GameFolders.h|#include <httplib.h>"
    "fail|engine/netx/Client.cpp|#include <httplib.h>"
    "pass|engine/net/HttpRequest.cpp|#include <httplib.h>"
    "pass|engine/net/HttpRequest.cpp|#include <openssl/err.h>"
    "pass|tests/support/LoopbackServer.cpp|#include <httplib.h>"
    "pass|tests/support/LoopbackServer.cpp|#include <openssl/x509v3.h>"
    "pass|core/GameManager.cpp|#include \"engine/net/HttpRequest.h\""
    "pass|services/nimbet/Crypto.cpp|#include \"openssl_like/x.h\""
)

failures=0
for c in "${cases[@]}"; do
    IFS='|' read -r expected file text <<<"$c"
    rm -rf "${tree:?}"/*
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "$text" >"$tree/$file"
    if output="$("$check" "$tree" 2>&1)"; then got=pass; else got=fail; fi
    if [ "$got" != "$expected" ]; then
        echo "FAILED: $file with '$text': expected $expected, got $got: $output"
        failures=$((failures + 1))
    elif [ "$got" = fail ] && [[ "$output" != *"$file:1:"* ]]; then
        echo "FAILED: $file with '$text': the message does not name the file and line: $output"
        failures=$((failures + 1))
    fi
done

# A build folder holds generated and third-party copies; it is not ours to check.
rm -rf "${tree:?}"/*
mkdir -p "$tree/build-x/_deps"
printf '#include <btBulletDynamicsCommon.h>\n' >"$tree/build-x/_deps/x.cpp"
if ! output="$("$check" "$tree" 2>&1)"; then
    echo "FAILED: a build folder was checked: $output"
    failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures of the include-check cases failed"
    exit 1
fi
echo "All ${#cases[@]} include-check cases hold"
