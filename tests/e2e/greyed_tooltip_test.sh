#!/usr/bin/env bash
# The tooltip of a greyed band button (an IC-9700: the HF bands are greyed) while the pointer rests on it: a
# window of its own above the bands window, without the keyboard, beside the pointer and never under it,
# wholly on the screen, also with the button at the screen's bottom right corner; not built or drawn again
# while the pointer rests; gone once the pointer leaves.
# Usage: greyed_tooltip_test.sh path/to/tavirex path/to/civ-sim [--vulkan]
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
e2e_start_display

sim_start --model IC-9700
sim_seed selected_radio=IC-9700 frequency=145500000 frequency_a=145500000 frequency_b=144174000 \
    show_vfo_window=0 show_mid_window=0
export TAVIREX_FRAME_COUNTS="$e2e_dir/frame_counts"
e2e_start_app "${@:3}" # --vulkan: with the Vulkan renderer
e2e_wait 10 e2e_window_exists 'Bandes' || e2e_fail "no bands window"
bands="$(e2e_find_window 'Bandes')"
read -r screen_w screen_h <<<"$(xwininfo -root | sed -n 's/.*\(Width\|Height\): *//p' | tr '\n' ' ')"
said() { grep -q "$1" "$e2e_dir/stdout"; }
e2e_wait 15 said "Moteur de rendu" || e2e_fail "the renderer did not start"

tooltip_window() { xdotool search --onlyvisible --name '^Infobulle$' 2>/dev/null | head -n 1; }
tooltip_shown() { [[ -n "$(tooltip_window)" ]]; }
tooltip_gone() { ! tooltip_shown; }
# "BODIES RENDERS" of the tooltip window so far, from the program's frame counts (written each second).
tooltip_drawn() { sed -n 's/^tooltip //p' "$TAVIREX_FRAME_COUNTS"; }
# "X Y W H" of a window on the screen.
placed() {
    xwininfo -id "$1" | sed -n 's/.*\(Absolute upper-left [XY]\|Width\|Height\): *\(-\?[0-9]*\).*/\2/p' | tr '\n' ' '
}
# The root's child holding a window (the window manager's frame, or the window itself).
top_level() {
    local w parent
    w="$(printf '0x%x' "$1")"
    while :; do
        parent="$(xwininfo -children -id "$w" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')"
        [[ "$parent" == "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ]] && break
        w="$parent"
    done
    echo "$w"
}
# The root's children from the top of the stack down.
stacking() { xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'; }

problems=()
# check WHAT BUTTON_X BUTTON_Y: rests the pointer on the button (client coordinates of the bands window).
check() {
    local what="$1" px py tip x y w h focus_before
    read -r wx wy <<<"$(e2e_client_origin "$bands")"
    px=$((wx + $2))
    py=$((wy + $3))
    focus_before="$(xdotool getwindowfocus)"
    e2e_glide "$px" "$py"
    if ! e2e_wait 3 tooltip_shown; then
        problems+=("$what: no tooltip window while the pointer rests on the greyed button at $px,$py")
        return
    fi
    tip="$(tooltip_window)"
    read -r x y w h <<<"$(placed "$tip")"
    echo "$what: pointer $px,$py; tooltip ${w}x$h at $x,$y"
    ((x >= 0 && y >= 0 && x + w <= screen_w && y + h <= screen_h)) ||
        problems+=("$what: the tooltip ${w}x$h+$x+$y is not wholly on the ${screen_w}x$screen_h screen")
    ((px >= x && px < x + w && py >= y && py < y + h)) &&
        problems+=("$what: the tooltip ${w}x$h+$x+$y lies under the pointer at $px,$py")
    # Near the pointer: its nearest edge within 40 points of the pointer each way.
    local dx=0 dy=0
    ((px < x)) && dx=$((x - px))
    ((px >= x + w)) && dx=$((px - x - w))
    ((py < y)) && dy=$((y - py))
    ((py >= y + h)) && dy=$((py - y - h))
    ((dx <= 40 && dy <= 40)) || problems+=("$what: the tooltip ${w}x$h+$x+$y is ${dx},${dy} away from the pointer")
    local order tip_rank bands_rank
    order="$(stacking)"
    tip_rank="$(grep -nx "$(top_level "$tip")" <<<"$order" | cut -d: -f1 || true)"
    bands_rank="$(grep -nx "$(top_level "$bands")" <<<"$order" | cut -d: -f1 || true)"
    ((${tip_rank:-99} < ${bands_rank:-0})) || problems+=("$what: the tooltip is not above the bands window")
    xwininfo -id "$tip" | grep -q 'Override Redirect State: yes' ||
        problems+=("$what: the window manager manages the tooltip (it could frame, focus or list it)")
    [[ "$(xdotool getwindowfocus)" == "$focus_before" ]] ||
        problems+=("$what: the keyboard focus moved from $focus_before to $(xdotool getwindowfocus)")
    # Resting, the tooltip window is not drawn again (its picture stays as it is).
    sleep 1.5
    local drawn_before drawn_after
    drawn_before="$(tooltip_drawn)"
    sleep 2.5
    drawn_after="$(tooltip_drawn)"
    [[ -n "$drawn_before" && "$drawn_before" == "$drawn_after" ]] ||
        problems+=("$what: the resting tooltip was built or drawn again (bodies and pictures $drawn_before, then $drawn_after)")
    # Gone when the pointer leaves the button for an empty part of the window.
    e2e_glide $((wx + 290)) $((wy + 40))
    e2e_wait 3 tooltip_gone || problems+=("$what: the tooltip stays after the pointer left the button")
}

# The bands tab's first row (160 m on the left, 20 m on the right), greyed on the IC-9700.
check "160 m, window at its default place" 44 79

# The pointer jumps onto the tooltip, where the 12 m button (greyed too) lies beneath it: the pointer reaches
# that button through the tooltip, which moves beside it, the same window all along (one that took the
# pointer would be left by the bands window, closed and opened anew).
read -r wx wy <<<"$(e2e_client_origin "$bands")"
e2e_glide $((wx + 44)) $((wy + 79))
e2e_wait 3 tooltip_shown || e2e_fail "no tooltip on the 160 m button"
first="$(tooltip_window)"
read -r x y w h <<<"$(placed "$first")"
px=$((wx + 155))
py=$((wy + 111))
((px >= x && px < x + w && py >= y && py < y + h)) || e2e_fail "the 12 m button is not under the tooltip ${w}x$h+$x+$y"
e2e_point "$px" "$py"
moved_beside() {
    local x y w h
    read -r x y w h <<<"$(placed "$first")"
    ((px < x || px >= x + w || py < y || py >= y + h))
}
e2e_wait 3 moved_beside || problems+=("through the tooltip: it did not move beside the pointer on the 12 m button")
sleep 0.5
[[ "$(tooltip_window)" == "$first" ]] ||
    problems+=("through the tooltip: the tooltip window was closed and opened anew ($first, then $(tooltip_window))")
e2e_glide $((wx + 290)) $((wy + 40))
e2e_wait 3 tooltip_gone || e2e_fail "the tooltip stays after the pointer left the buttons"
# The window moved so that the 20 m button lies at the screen's bottom right corner: no room below the
# pointer nor right of it.
before="$(e2e_client_origin "$bands")"
xdotool windowmove "$bands" $((screen_w - 266 - 30)) $((screen_h - 79 - 34))
e2e_wait 5 eval '[[ "$(e2e_client_origin "$bands")" != "$before" ]]' || e2e_fail "the bands window was not moved"
sleep 0.5
read -r wx wy <<<"$(e2e_client_origin "$bands")"
((wx + 266 > screen_w - 60 && wy + 79 > screen_h - 60)) ||
    e2e_fail "the bands window's 20 m button is at $((wx + 266)),$((wy + 79)), not at the screen's corner"
check "20 m at the screen's bottom right corner" 266 79

printf '%s\n' "${problems[@]}"
((${#problems[@]} == 0)) || e2e_fail "${#problems[@]} fault(s) of the greyed button's tooltip, listed above"
e2e_close_window "$(e2e_main_bar)"
e2e_wait_app_exit 10
echo "PASS"
