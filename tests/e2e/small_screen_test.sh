#!/usr/bin/env bash
# On a 1280 x 720 screen (a small laptop's), with every window shown at its table place and size: each window
# opens whole inside the screen and below the main bar, and the configuration window, taller than the room
# left, scrolls its body: the wheel brings its last row into view, where the virtual CAT port field takes a
# click and what is typed.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
# A display of its own at that size, whatever display the other tests share.
unset DISPLAY
export TAVIREX_TEST_SCREEN=1280x720x24
e2e_start_display
read -r screen_w screen_h <<<"$(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')"
[[ "$screen_w $screen_h" == "1280 720" ]] || e2e_fail "the screen is ${screen_w}x$screen_h"

e2e_seed show_info_window=1 show_config_window=1 show_mem_manager=1 show_csv_manager=1 show_gains_window=1 \
    show_keyer_window=1 show_menu_window=1 show_vfo_window=1 show_mid_window=1 show_right_window=1 \
    scope_show_window=1 show_clock_window=1
e2e_start_app
said() { grep -q "$1" "$e2e_dir/stdout"; }
e2e_wait 15 said "Moteur de rendu" || e2e_fail "the renderer did not start"

# "LEFT TOP RIGHT BOTTOM" of a window's frame on the screen.
outer_box() {
    local info extents x y w h left right top bottom
    info="$(xwininfo -id "$1")"
    x="$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")"
    y="$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")"
    w="$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$info")"
    h="$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$info")"
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')"
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    echo "$((x - left)) $((y - top)) $((x + w + right)) $((y + h + bottom))"
}

bar="$(e2e_main_bar)"
e2e_wait 5 eval '[[ -n "$(xprop -id "$bar" _NET_FRAME_EXTENTS | sed -n "s/.* = //p")" ]]' ||
    e2e_fail "the window manager gave the main bar no frame"
read -r _ _ _ bar_bottom <<<"$(outer_box "$bar")"

# Whether the window is whole in the screen below the bar; says where it is otherwise.
inside() {
    local l t r b
    read -r l t r b <<<"$(outer_box "$1")"
    where="$l,$t to $r,$b"
    ((l >= 0 && t >= bar_bottom && r <= screen_w && b <= screen_h))
}

# Plain fragments of the titles (xdotool's patterns miss accented letters and emoji).
titles=("Pilotage Icom v" "de Communication" "Gestionnaire de m" "Import / export CSV" "Gains & Niveaux"
    "Keyer vocal" "glages$" "Double VFO" "ception & M" "Bandes, M" "Analyseur de Spectre" "Horloge Station")
for title in "${titles[@]}"; do
    e2e_wait 15 e2e_window_exists "$title" || e2e_fail "no window '$title'"
    id="$(e2e_find_window "$title")"
    where=""
    e2e_wait 5 inside "$id" || e2e_fail "'$title' lies at $where, not inside 0,$bar_bottom to 1280,720"
done

# The configuration window in front; the wheel turned down over its body as a hand does.
config="$(e2e_find_window "de Communication")"
xdotool windowactivate --sync "$config" >/dev/null 2>&1 || true
e2e_wait 5 e2e_has_focus "$config" || e2e_fail "the configuration window never had the focus"
read -r cx cy cw ch <<<"$(shell_client_geometry "$config")"
((ch < 742)) || e2e_fail "the configuration window is $ch high: its body would not need scrolling"
e2e_glide $((cx + cw / 2)) $((cy + ch / 2))
for _ in $(seq 1 30); do
    xdotool click 5
    sleep 0.03
done
sleep 0.5

# Scrolled to its end, the body's last rows stand at the bottom of the window: the virtual port field, then
# its note. A click in the field, a port typed and Enter store it.
field_from_bottom=32 # the field is 18 points high, 23 above the client area's bottom edge
e2e_glide $((cx + cw / 2 + 60)) $((cy + ch - field_from_bottom))
e2e_press
xdotool type --delay 40 "/tmp/tavirex-vcat"
xdotool key Return
stored() { [[ "$(e2e_setting proxy_port_name)" == "/tmp/tavirex-vcat" ]]; }
e2e_wait 5 stored || e2e_fail "the virtual port field did not take the click: proxy_port_name is '$(e2e_setting proxy_port_name)'"
echo "PASS"
