#!/usr/bin/env bash
# Two monitors side by side, as SDL lists them (1280x800 each, the second at x = 1280): a window saved on the
# second reopens there, where it was; one saved off both, on the main bar's side, reopens whole on the bar's
# monitor; one saved beyond the second's right edge reopens whole on the second, the nearer.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
for tool in xdotool xwininfo xprop sqlite3; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
done
unset DISPLAY
tavirex_start_two_displays "$e2e_dir" e2e_pids || e2e_skip "no two displays: $tavirex_display_error"

e2e_seed scope_show_window=1 scope_window_x=1500 scope_window_y=300 scope_window_width=604 scope_window_height=390 \
    show_clock_window=1 clock_window_x=-2000 clock_window_y=-1500 clock_window_width=267 clock_window_height=140 \
    show_keyer_window=1 keyer_window_x=5000 keyer_window_y=300 keyer_window_width=717 keyer_window_height=412
e2e_start_app

# "LEFT TOP RIGHT BOTTOM" of a window's outer rectangle (its frame included).
outer_box() {
    local x y w h left right top bottom
    read -r x y w h <<<"$(e2e_geometry "$1")"
    IFS=, read -r left right top bottom <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')"
    echo "$x $y $((x + ${left:-0} + w + ${right:-0})) $((y + ${top:-0} + h + ${bottom:-0}))"
}

# Whether the window lies whole on the monitor from LEFT to LEFT + 1280 (0 to 800 high); says where otherwise.
on_monitor() {
    local l t r b
    read -r l t r b <<<"$(outer_box "$1")"
    where="$l,$t to $r,$b"
    ((l >= $2 && r <= $2 + 1280 && t >= 0 && b <= 800))
}

bar="$(e2e_main_bar)"
e2e_wait 5 on_monitor "$bar" 0 || e2e_fail "the main bar lies at $where, not on the first monitor"

e2e_wait 15 e2e_window_exists "Analyseur de Spectre" || e2e_fail "no scope window"
e2e_expect_geometry "$(e2e_find_window "Analyseur de Spectre")" "1500 300 604 390" "the scope on the second monitor"

declare -A expected_left=(["Horloge Station"]=0 ["Keyer vocal"]=1280)
for title in "${!expected_left[@]}"; do
    e2e_wait 15 e2e_window_exists "$title" || e2e_fail "no window '$title'"
    where=""
    e2e_wait 5 on_monitor "$(e2e_find_window "$title")" "${expected_left[$title]}" ||
        e2e_fail "'$title' lies at $where, not on the monitor at x = ${expected_left[$title]}"
done
echo "PASS"
