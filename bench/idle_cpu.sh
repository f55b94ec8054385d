#!/usr/bin/env bash
# Idle CPU of a windowed program under Xvfb with openbox: starts it in a fresh working folder, waits for its
# windows, lets it settle, then measures its user + system time over a window of seconds. Nothing touches the
# windows meanwhile, so a program that draws only when something changes stays near 0 % of a core.
#   bench/idle_cpu.sh [--renderer opengl|vulkan] [--settle S] [--seconds S] [--max PERCENT] [--windows N]
#                     [PROGRAM [ARGS...]]
#   bench/idle_cpu.sh --tavirex [--renderer opengl|vulkan] [--settle S] [--seconds S] [--max PERCENT]
# PROGRAM defaults to the shell demo of build/ (or $TAVIREX_BUILD_DIR). --tavirex measures that build's
# tavirex with the windows a first start opens (the main bar and three windows). --windows N waits (up to 20 s)
# for N visible windows of the program before the settle time. With --max, exits 1 above PERCENT.
# --renderer vulkan hands the program --vulkan (tavirex and the shell demo both take it); the default is OpenGL.
# The line printed names the renderer the program reported.
# The main bar of tavirex checks for pointer activity every 500 ms until it compacts, 10 s after the start:
# --settle 12 measures the compact bar.
# Uses $DISPLAY when it answers, else starts a private Xvfb + openbox.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVIREX_BUILD_DIR:-$root/build}"
# shellcheck source=tests/gui/shell/display_helpers.sh
source "$root/tests/gui/shell/display_helpers.sh"

settle=3
seconds=5
max=""
windows=""
tavirex=""
renderer=opengl
while [[ $# -gt 0 ]]; do
    case "$1" in
    --settle) settle="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --max) max="$2"; shift 2 ;;
    --windows) windows="$2"; shift 2 ;;
    --tavirex) tavirex=1; shift ;;
    --renderer) renderer="$2"; shift 2 ;;
    *) break ;;
    esac
done
if [[ -n "$tavirex" ]]; then
    set -- "$build/src/tavirex"
    # The update check asks a closed local port (refused at once): the measure never depends on the network.
    export TAVIREX_UPDATE_SERVER="${TAVIREX_UPDATE_SERVER:-https://127.0.0.1:1}"
    windows="${windows:-4}"
elif [[ $# -eq 0 ]]; then
    set -- "$build/src/gui/shell/tavirex-shell-demo"
fi
program="$(realpath "$1")"
shift
case "$renderer" in
opengl) ;;
vulkan) set -- "$@" --vulkan ;;
*) echo "idle_cpu: unknown renderer '$renderer' (opengl or vulkan)" >&2; exit 2 ;;
esac
[[ -x "$program" ]] || { echo "idle_cpu: $program is not an executable (build it first)" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/idle-cpu.XXXXXX")"
pids=()
cleanup() {
    shell_stop_started
    rm -rf "$work"
}
trap cleanup EXIT

shell_test_display "$work" || { echo "idle_cpu: no display: $tavirex_display_error" >&2; exit 2; }
mkdir -p "$work/run"
(cd "$work/run" && exec "$program" "$@") >"$work/out.log" 2>"$work/err.log" &
pid=$!
pids+=("$pid")
shown() { xdotool search --all --onlyvisible --pid "$pid" --name . 2>/dev/null | wc -l; }
enough_windows() { (($(shown) >= windows)); }
if [[ -n "$windows" ]]; then
    command -v xdotool >/dev/null || { echo "idle_cpu: --windows needs xdotool" >&2; exit 2; }
    if ! shell_wait_for 20 enough_windows; then
        echo "idle_cpu: $(basename "$program") shows $(shown) of $windows windows after 20 s" >&2
        exit 2
    fi
fi
sleep "$settle"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "idle_cpu: $(basename "$program") ended during the settle time" >&2
    cat "$work/err.log" >&2
    exit 2
fi
cpu="$(shell_cpu_percent "$pid" "$seconds")"
running="$(sed -n 's/^Moteur de rendu : //p' "$work/out.log" | head -n 1)"
echo "idle CPU of $(basename "$program") ($(shown) windows, ${running:-unknown renderer}): ${cpu} % of a core over ${seconds} s"
if [[ -n "$max" ]] && ! awk -v c="$cpu" -v m="$max" 'BEGIN { exit !(c <= m) }'; then
    echo "idle_cpu: above ${max} %" >&2
    exit 1
fi
