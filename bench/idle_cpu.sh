#!/usr/bin/env bash
# Idle CPU of a windowed program under Xvfb with openbox: starts it in a fresh working folder, lets it settle,
# then measures its user + system time over a window of seconds. Nothing touches the windows meanwhile, so a
# program that draws only when something changes stays near 0 % of a core.
#   bench/idle_cpu.sh [--settle S] [--seconds S] [--max PERCENT] [PROGRAM [ARGS...]]
# PROGRAM defaults to the shell demo of build/ (or $TAVIREX_BUILD_DIR). With --max, exits 1 above PERCENT.
# Uses $DISPLAY when it answers, else starts a private Xvfb + openbox.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVIREX_BUILD_DIR:-$root/build}"
# shellcheck source=tests/gui/shell/display_helpers.sh
source "$root/tests/gui/shell/display_helpers.sh"

settle=3
seconds=5
max=""
while [[ $# -gt 0 ]]; do
    case "$1" in
    --settle) settle="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --max) max="$2"; shift 2 ;;
    *) break ;;
    esac
done
if [[ $# -eq 0 ]]; then
    set -- "$build/src/gui/shell/tavirex-shell-demo"
fi
program="$(realpath "$1")"
shift
[[ -x "$program" ]] || { echo "idle_cpu: $program is not an executable (build it first)" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/idle-cpu.XXXXXX")"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

shell_test_display "$work" || exit 2
mkdir -p "$work/run"
(cd "$work/run" && exec "$program" "$@") >"$work/out.log" 2>"$work/err.log" &
pid=$!
pids+=("$pid")
sleep "$settle"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "idle_cpu: $(basename "$program") ended during the settle time" >&2
    cat "$work/err.log" >&2
    exit 2
fi
cpu="$(shell_cpu_percent "$pid" "$seconds")"
echo "idle CPU of $(basename "$program"): ${cpu} % of a core over ${seconds} s"
if [[ -n "$max" ]] && ! awk -v c="$cpu" -v m="$max" 'BEGIN { exit !(c <= m) }'; then
    echo "idle_cpu: above ${max} %" >&2
    exit 1
fi
