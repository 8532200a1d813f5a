#!/usr/bin/env bash
# The engine boundary, checked on every test run:
#  - Bullet, Recast and Detour headers are included only behind the engine's physics and
#    navigation folders (and by the benches and the one test that time or compare ours against
#    the raw library);
#  - the HTTP library and OpenSSL are included only behind engine/net/ (and by the tests'
#    loopback server);
#  - SDL, OpenGL, EGL and FreeType headers are included only behind engine/display/ (and by its
#    tests and the frame bench);
#  - nothing under engine/ includes game code;
#  - no public engine header includes the whole JSON library (json_fwd.hpp is enough there).
# Usage: scripts/check-includes.sh [source root]. Prints each breach as file:line and exits 1.
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# Where the third-party physics and navigation headers may be included.
third_party_allowed='^(engine/physics/detail/|engine/navigation/internal/|bench/physics_|bench/navigation_|tests/engine/physics/RaycastEquality_test\.cpp$)'
# Bullet (btFoo.h, its folders, Bullet3*), Recast/Detour (the recastnavigation folder or bare names).
third_party_header='^(bt[A-Z][A-Za-z0-9_]*\.h|(BulletCollision|BulletDynamics|BulletSoftBody|LinearMath|Bullet3[A-Za-z]*|bullet|recastnavigation)/|(Recast|Detour)[A-Za-z]*\.h)'
# Where the HTTP library and OpenSSL headers may be included.
net_allowed='^(engine/net/|tests/support/LoopbackServer\.cpp$)'
net_header='^(httplib\.h|cpp-httplib/|openssl/)'
# Where the window, GL and font headers may be included.
display_allowed='^(engine/display/|tests/engine/display/|bench/display_)'
display_header='^(SDL2/|SDL\.h$|epoxy/|GL/|EGL/|GLES[0-9]*/|KHR/|ft2build\.h$|freetype/)'
# The game's folders, which the engine never reaches into.
game_header='^(core|store|people|designer|hotel_salon|tutorial|services|app)/'

# The included path of every #include line, as file<TAB>line<TAB>path.
list_includes() {
    find . \( -path './build*' -o -path './.*' \) -prune -o -type f \
        \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' -o -name '*.cpp' -o -name '*.cc' \) -print0 |
        xargs -0 -r grep -nH -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' |
        sed -E 's|^\./||; s|^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*$|\1\t\2\t\3|'
}

status=0
while IFS=$'\t' read -r file line path; do
    # A relative path is judged by where it lands.
    resolved="$path"
    if [[ "$path" == *../* ]]; then
        resolved="$(realpath -m --relative-to=. "$(dirname "$file")/$path")"
    fi
    name="${resolved##*/}"
    if [[ "$resolved" =~ $third_party_header || "$name" =~ ^bt[A-Z][A-Za-z0-9_]*\.h$ ]] &&
        ! [[ "$file" =~ $third_party_allowed ]]; then
        echo "$file:$line: includes <$path>; Bullet, Recast and Detour stay behind engine/physics/detail/ and engine/navigation/internal/"
        status=1
    fi
    if [[ "$resolved" =~ $net_header || "$name" == httplib.h ]] && ! [[ "$file" =~ $net_allowed ]]; then
        echo "$file:$line: includes <$path>; the HTTP library and OpenSSL stay behind engine/net/"
        status=1
    fi
    if [[ "$resolved" =~ $display_header ]] && ! [[ "$file" =~ $display_allowed ]]; then
        echo "$file:$line: includes <$path>; SDL, GL and FreeType stay behind engine/display/"
        status=1
    fi
    if [[ "$file" == engine/*.h && "$file" != engine/physics/detail/* && "$file" != engine/navigation/internal/* &&
        "$resolved" == nlohmann/json.hpp ]]; then
        echo "$file:$line: includes <$path>; a public engine header includes <nlohmann/json_fwd.hpp>"
        status=1
    fi
    if [[ "$file" == engine/* && "$resolved" =~ $game_header ]]; then
        echo "$file:$line: includes \"$path\"; the engine never includes game code"
        status=1
    fi
done < <(list_includes)

if [ "$status" -eq 0 ]; then
    echo "Engine boundary holds"
fi
exit "$status"
