# Sourced by the display tests and benchmarks: a display to run on, and probes of windows, pixels and CPU.
# The caller keeps an array `pids` of processes to stop on exit.

# shellcheck source=scripts/private-display
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/private-display"

# shell_stop_started: stops every process the caller recorded in `pids` and waits for each to end.
shell_stop_started() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}

# shell_wait_for SECONDS COMMAND...: polls COMMAND every 0.1 s until it succeeds; fails after SECONDS.
shell_wait_for() { tavirex_wait_for "$@"; }

# shell_skip REASON: ends a test that cannot run here, as skipped (status 77). Under CI (CI=true) scripts/setup
# has installed every service the tests need, so one that is missing or did not come up fails the test instead.
shell_skip() {
    if [[ "${CI:-}" == true ]]; then
        echo "FAIL: $* (CI=true: a service the tests need is missing)"
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}

# shell_test_display WORKDIR [private]: uses $DISPLAY when it answers, else starts Xvfb and openbox on a free
# display (their processes go into `pids`). With "private", starts its own whenever Xvfb is installed: focus and
# pixel checks must not meet the windows of tests running beside them on a shared display. Returns 1 when there
# is none, tavirex_display_error saying why.
shell_test_display() {
    local dir="$1" private="${2:-}"
    unset WAYLAND_DISPLAY
    if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
        if [[ "$private" != private ]] || ! command -v Xvfb >/dev/null; then
            return 0
        fi
    fi
    tavirex_start_private_display "$dir" pids
}

# shell_wait_window TITLE: prints the id of the client window titled exactly TITLE, waiting up to 15 s.
# (Titles are compared as text: xdotool's own pattern matching does not handle emoji.)
shell_wait_window() {
    local tries=150 id
    while ((tries-- > 0)); do
        for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
            if [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "$1" ]]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# shell_client_geometry WINDOW: "x y width height" of the client area on the screen.
shell_client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}

# shell_click_at X Y: one absolute move to X Y, then a click of the left button, as remote desktops, tablets and
# virtual machines send them. The pointer rests there a moment before the press, as a hand's does; a program
# that needs that moment to take the click is at fault (e2e_first_click clicks without it).
shell_click_at() {
    xdotool mousemove "$1" "$2"
    sleep 0.15
    xdotool click 1
}

# shell_connect_button BAR: "X Y" on the screen of the main bar's Connect button, the last at the right end of
# the full bar (900 wide), whatever the length of its label in the language shown.
shell_connect_button() {
    local x y
    read -r x y _ _ < <(shell_client_geometry "$1")
    echo $((x + 870)) $((y + 22))
}

# shell_inner_size WINDOW: "width height" of the client area.
shell_inner_size() {
    local x y w h
    read -r x y w h < <(shell_client_geometry "$1")
    echo "$w $h"
}

# shell_frame_extents WINDOW: "left right top bottom" from _NET_FRAME_EXTENTS (zeros without a window manager).
shell_frame_extents() {
    local e
    e="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')"
    echo "${e:-0 0 0 0}"
}

# shell_outer_geometry WINDOW: "x y width height" of the window with its frame.
shell_outer_geometry() {
    local x y w h l r t b
    read -r x y w h < <(shell_client_geometry "$1")
    read -r l r t b < <(shell_frame_extents "$1")
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# shell_lit_pixels PNG X Y W H: how many pixels of the area are clearly brighter than a dark background.
shell_lit_pixels() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -threshold 35% \
        -format '%[fx:round(mean*w*h)]' info:
}

# shell_cpu_percent PID SECONDS: the process's CPU use over SECONDS, in percent of one core.
shell_cpu_percent() {
    local pid="$1" secs="$2" before after ticks
    ticks="$(getconf CLK_TCK)"
    before="$(sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }')"
    sleep "$secs"
    after="$(sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }')"
    awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$secs" 'BEGIN { printf "%.2f", (a - b) / t / s * 100 }'
}
