#!/usr/bin/env bash
# The shell demo on a real X display: its windows exist with the asked size, position and always-on-top state,
# key presses reach it as press/repeat/release, glyphs are drawn, closing works, and it sleeps when idle.
# Runs on a private Xvfb with openbox on a free display (the windows of tests running beside it would upset the
# focus and pixel checks), or on $DISPLAY when Xvfb is not installed. With no display at all it skips (exit 77),
# or fails under CI.
set -euo pipefail

demo="${1:?usage: shell_display_test.sh path/to/tavirex-shell-demo [DEMO_ARGS...]}"
shift
demo_args=("$@") # --vulkan: the same checks with the Vulkan renderer
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/gui/shell/display_helpers.sh
source "$here/display_helpers.sh"

# no display at all: a clear error and exit status 1, not a window on no screen
if no_display="$(env -u DISPLAY -u WAYLAND_DISPLAY "$demo" 2>&1 >/dev/null)"; then
    echo "FAIL: the demo ran without a display"
    exit 1
elif [[ "$no_display" != "Error: "* || "$no_display" != *"session de bureau"*"DISPLAY"* ]]; then
    echo "FAIL: without a display the demo said: $no_display"
    exit 1
fi
echo "ok: without a display: $no_display"

work="$(mktemp -d "${TMPDIR:-/tmp}/shell-display.XXXXXX")"
pids=()
cleanup() {
    shell_stop_started
    rm -rf "$work"
}
trap cleanup EXIT

shell_test_display "$work" private || shell_skip "no display: $tavirex_display_error"
for tool in xwininfo xprop xdotool import convert; do
    command -v "$tool" >/dev/null || shell_skip "$tool is not installed"
done

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

"$demo" "${demo_args[@]}" --log-keys --log-input --log-frames >"$work/out.log" 2>"$work/err.log" &
demo_pid=$!
pids+=("$demo_pid")

root_win="$(shell_wait_window 'Tavirex shell demo')" || { cat "$work/err.log"; fail "root window never appeared"; exit 1; }
text_win="$(shell_wait_window '📻 Texte')" || { fail "text window never appeared"; exit 1; }
symbols_win="$(shell_wait_window '⏰ Symboles')" || { fail "symbols window never appeared"; exit 1; }
grep -q '^ready$' "$work/out.log" || shell_wait_for 5 grep -q '^ready$' "$work/out.log" || fail "demo never said ready"
sleep 1 # let the window manager settle the frames

# geometry: the inner sizes asked, and the outer corners (frame included) where asked
check_geometry() { # window name want_x want_y want_w want_h
    local win="$1" name="$2" x y w h
    read -r x y w h < <(shell_outer_geometry "$win")
    local cw ch
    read -r cw ch < <(shell_inner_size "$win")
    if [[ "$x" == "$3" && "$y" == "$4" && "$cw" == "$5" && "$ch" == "$6" ]]; then
        pass "$name at $x,$y inner ${cw}x${ch}"
    else
        fail "$name at $x,$y inner ${cw}x${ch}, wanted $3,$4 inner $5x$6"
    fi
}
check_geometry "$root_win" root 0 0 900 45
check_geometry "$text_win" text 100 120 460 300
check_geometry "$symbols_win" symbols 640 120 320 160

if xprop -id "$root_win" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; then pass "root always on top"; else fail "root not always on top"; fi
if xprop -id "$text_win" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; then fail "text window on top"; else pass "text window not on top"; fi
if xprop -id "$text_win" WM_NORMAL_HINTS | grep -q 'minimum size: 300 by 200'; then pass "text window minimum size"; else fail "text window minimum size: $(xprop -id "$text_win" WM_NORMAL_HINTS | tr '\n' ' ')"; fi
grep -q 'missing glyphs: none' "$work/out.log" && pass "every sample glyph baked" || fail "$(grep 'missing glyphs' "$work/out.log")"

# glyphs on screen: the symbols window is black but for its emoji line
import -window root "$work/screen.png"
read -r x y w h < <(shell_client_geometry "$symbols_win")
lit="$(shell_lit_pixels "$work/screen.png" "$x" "$y" "$w" "$h")"
if ((lit > 150)); then pass "symbols drawn ($lit lit pixels)"; else fail "symbols window shows $lit lit pixels"; fi
read -r x y w h < <(shell_client_geometry "$text_win")
lit="$(shell_lit_pixels "$work/screen.png" "$x" "$y" "$w" "$h")"
if ((lit > 1000)); then pass "text drawn ($lit lit pixels)"; else fail "text window shows $lit lit pixels"; fi

# keys: a press and release on the focused window, apart
xdotool windowactivate --sync "$text_win" >/dev/null 2>&1 || xdotool windowfocus --sync "$text_win" || true
sleep 0.3
xdotool key --window "$text_win" --clearmodifiers Down
if shell_wait_for 5 grep -q 'key demo_text Down release' "$work/out.log" && grep -q 'key demo_text Down press' "$work/out.log"; then
    pass "key press and release reach the focused window"
else
    fail "key events: $(grep '^key' "$work/out.log" | tr '\n' ';')"
fi

# a held key: one press, the system's auto-repeats, one release
xdotool keydown space
sleep 1
xdotool keyup space
if shell_wait_for 5 grep -q 'key demo_text Space release' "$work/out.log"; then
    presses="$(grep -c 'key demo_text Space press' "$work/out.log" || true)"
    repeats="$(grep -c 'key demo_text Space repeat' "$work/out.log" || true)"
    if ((presses == 1 && repeats > 0)); then pass "held Space: 1 press, $repeats repeats, 1 release"; else fail "held Space: $presses presses, $repeats repeats"; fi
else
    fail "no Space release"
fi

# window commands, sent by the demo when keys reach its text window
command_key() {
    xdotool windowactivate --sync "$text_win" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "$1"
}
outer_is() { [[ "$(shell_outer_geometry "$1" | cut -d' ' -f1-2)" == "$2 $3" ]]; }
inner_is() { [[ "$(shell_inner_size "$1")" == "$2 $3" ]]; }
hidden() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
not_hidden() { ! hidden "$1"; }
active_is() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }

command_key m
if shell_wait_for 5 outer_is "$symbols_win" 700 500; then pass "outer position command"; else fail "symbols outer at $(shell_outer_geometry "$symbols_win"), wanted 700 500"; fi
command_key s
if shell_wait_for 5 inner_is "$symbols_win" 350 180; then pass "inner size command"; else fail "symbols inner $(shell_inner_size "$symbols_win"), wanted 350 180"; fi
read -r x y w h < <(shell_outer_geometry "$symbols_win")
if shell_wait_for 5 grep -q "state demo_symbols .*outer=$x,$y,$w,$h inner=" "$work/out.log"; then
    pass "outer rectangle reported with the frame extents ($x,$y,$w,$h)"
else
    fail "reported: $(grep 'state demo_symbols' "$work/out.log" | tail -n 1), window manager: $x,$y,$w,$h"
fi
command_key i
if shell_wait_for 5 hidden "$symbols_win"; then pass "minimise command"; else fail "symbols window not minimised"; fi
if shell_wait_for 5 grep -q 'state demo_symbols .*minimized=1' "$work/out.log"; then pass "minimised state reported"; else fail "minimised state not reported"; fi
command_key r
if shell_wait_for 5 not_hidden "$symbols_win"; then pass "restore command"; else fail "symbols window still minimised"; fi
command_key c
if shell_wait_for 5 inner_is "$root_win" 75 45; then pass "root resized though not resizable"; else fail "root inner $(shell_inner_size "$root_win"), wanted 75 45"; fi
command_key f
if shell_wait_for 5 active_is "$root_win"; then pass "focus commands leave the keyboard with the last one"; else fail "active window $(xdotool getactivewindow), wanted the root $root_win"; fi
if shell_wait_for 5 grep -q 'state root focused=1' "$work/out.log"; then pass "root focus reported"; else fail "root focus not reported"; fi

# frames whose pictures do not change are not drawn: the pointer moving over the black part of the symbols
# window runs frames, but nothing there reacts to it
last_counts() { grep '^frame ' "$work/out.log" | tail -n 1 | awk '{ print $2, $4 }'; }
read -r x y w h < <(shell_client_geometry "$symbols_win")
xdotool mousemove $((x + w - 40)) $((y + h - 20))
sleep 1
read -r frames_before renders_before < <(last_counts)
for i in $(seq 1 20); do
    xdotool mousemove $((x + w - 40 - i)) $((y + h - 20))
    sleep 0.03
done
sleep 1
read -r frames_after renders_after < <(last_counts)
if ((frames_after - frames_before >= 10 && renders_after - renders_before <= 2)); then
    pass "$((frames_after - frames_before)) frames of pointer motion drew $((renders_after - renders_before)) pictures"
else
    fail "pointer motion: $((frames_after - frames_before)) frames, $((renders_after - renders_before)) pictures drawn"
fi

# idle: no frames, next to no CPU
sleep 1.5
cpu="$(shell_cpu_percent "$demo_pid" 3)"
if awk -v c="$cpu" 'BEGIN { exit !(c < 5) }'; then pass "idle CPU ${cpu}%"; else fail "idle CPU ${cpu}% of a core"; fi

# the window manager's close on a floating window closes it; the program goes on
xdotool windowactivate --sync "$symbols_win" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
if shell_wait_for 5 bash -c "! xwininfo -id $symbols_win >/dev/null 2>&1"; then pass "close request closes a floating window"; else fail "symbols window still open after its close request"; fi
kill -0 "$demo_pid" 2>/dev/null && pass "program still runs" || fail "program ended with a floating window"

kill -TERM "$demo_pid"
if shell_wait_for 10 bash -c "! kill -0 $demo_pid 2>/dev/null"; then
    wait "$demo_pid" && pass "exits cleanly on SIGTERM" || fail "exit status $?"
else
    fail "demo did not end after SIGTERM"
fi
grep -q '^closing: frames=' "$work/out.log" && pass "$(grep '^closing' "$work/out.log")" || fail "no closing line"
if grep -qi 'error\|assert' "$work/err.log"; then fail "stderr: $(cat "$work/err.log")"; fi

if ((failures > 0)); then
    echo "--- demo output"; cat "$work/out.log"; echo "--- demo errors"; cat "$work/err.log"
    exit 1
fi
echo "all display checks passed"
