#!/usr/bin/env bash
# Cases for install-deps.sh, run against stand-in dpkg-query, id, sudo and apt-get so that nothing
# is installed: it names what to run when it is not root and sudo is missing, goes through sudo
# when it is there, and does nothing when every package is installed.
set -euo pipefail

installer="$(cd "$(dirname "$0")" && pwd)/install-deps.sh"
bash_path="$(command -v bash)"
grep_path="$(command -v grep)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

# stand_ins <uid> <installed: yes|no|net (all but the HTTP library and OpenSSL)> <with sudo: yes|no>
stand_ins() {
    rm -rf "${tree:?}/bin"
    mkdir -p "$tree/bin"
    ln -s "$grep_path" "$tree/bin/grep"
    ln -s "$(command -v env)" "$tree/bin/env"
    printf '#!%s\necho %s\n' "$bash_path" "$1" >"$tree/bin/id"
    if [ "$2" = yes ]; then
        printf '#!%s\necho "install ok installed"\n' "$bash_path" >"$tree/bin/dpkg-query"
    elif [ "$2" = net ]; then
        printf '#!%s\ncase "${@: -1}" in libcpp-httplib-dev|libssl-dev) exit 1 ;; *) echo "install ok installed" ;; esac\n' \
            "$bash_path" >"$tree/bin/dpkg-query"
    else
        printf '#!%s\nexit 1\n' "$bash_path" >"$tree/bin/dpkg-query"
    fi
    printf '#!%s\necho "apt-get $*" >>"%s/calls"\n' "$bash_path" "$tree" >"$tree/bin/apt-get"
    if [ "$3" = yes ]; then
        printf '#!%s\necho "sudo $*" >>"%s/calls"\n' "$bash_path" "$tree" >"$tree/bin/sudo"
    fi
    chmod +x "$tree"/bin/*
    rm -f "$tree/calls"
}

run() { PATH="$tree/bin" "$bash_path" "$installer" 2>&1; }

failures=0
fail() {
    echo "FAILED: $1"
    failures=$((failures + 1))
}

# expected status | uid | installed | sudo | text the output holds | first call made
cases=(
    "1|1000|no|no|sudo is not installed|"
    "1|1000|no|no|apt-get update && apt-get install -y cmake|"
    "0|1000|no|yes|Installing: cmake|sudo apt-get update -q"
    "0|0|no|no|Installing: cmake|apt-get update -q"
    "0|1000|yes|no||"
    "0|0|net|no|Installing: libcpp-httplib-dev libssl-dev|apt-get update -q"
    "1|1000|net|no|apt-get install -y libcpp-httplib-dev libssl-dev|"
)
for c in "${cases[@]}"; do
    IFS='|' read -r expected uid installed sudo text call <<<"$c"
    stand_ins "$uid" "$installed" "$sudo"
    status=0
    output="$(run)" || status=$?
    calls="$(cat "$tree/calls" 2>/dev/null || true)"
    [ "$status" = "$expected" ] || fail "uid $uid, installed $installed, sudo $sudo: status $status, not $expected: $output"
    [[ "$output" == *"$text"* ]] || fail "uid $uid, installed $installed, sudo $sudo: no '$text' in: $output"
    [ "${calls%%$'\n'*}" = "$call" ] || fail "uid $uid, installed $installed, sudo $sudo: first call '${calls%%$'\n'*}', not '$call'"
done

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "All ${#cases[@]} installer cases hold"
