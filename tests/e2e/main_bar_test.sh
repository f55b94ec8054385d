#!/usr/bin/env bash
# The main bar: 900 x 45 at the screen's top-left corner, above other windows, in its two fills.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display
e2e_start_app

bar="$(e2e_main_bar)"
e2e_expect_geometry "$bar" "0 0 900 45" "main bar"
xprop -id "$bar" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || e2e_fail "the main bar is not kept above"
# No minimise function or button asked of the window manager (flags: functions and decorations; functions:
# resize, move, maximise, close; decorations: border, handles, title, menu, maximise), and an empty icon.
hints="$(xprop -id "$bar" _MOTIF_WM_HINTS)"
[[ "$hints" == *"= 0x3, 0x36, 0x5e, 0x0, 0x0" ]] || e2e_fail "main bar window-manager hints: $hints"
# What the window manager offers (it writes the allowed actions itself): closing and moving, never minimising.
actions="$(xprop -id "$bar" _NET_WM_ALLOWED_ACTIONS)"
[[ "$actions" == *_NET_WM_ACTION_CLOSE* && "$actions" == *_NET_WM_ACTION_MOVE* ]] ||
    e2e_fail "main bar allowed actions: $actions"
[[ "$actions" != *_NET_WM_ACTION_MINIMIZE* ]] || e2e_fail "the window manager offers to minimise the main bar"
icon="$(xprop -id "$bar" _NET_WM_ICON)"
[[ "$icon" == *"Icon (1 x 1)"* && "$icon" != *"Icon ("*"Icon ("* ]] || e2e_fail "main bar icon: $icon"

# Another window taking the focus stays below the bar.
e2e_wait 10 e2e_window_exists 'Double VFO' || e2e_fail "no VFO window"
vfo="$(e2e_find_window 'Double VFO')"
xdotool windowactivate --sync "$vfo"
stacking="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g')"
top="$(tail -n 1 <<<"$stacking")"
((top == bar)) || e2e_fail "topmost window is $top, not the main bar $bar"

# The bar's panel (20, 20, 25) in its top margin, the title strip (15, 15, 20) at its bottom.
read -r bx by _ _ <<<"$(xwininfo -id "$bar" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' ')"
e2e_wait 5 e2e_pixel_is $((bx + 895)) $((by + 3)) "20,20,25" ||
    e2e_fail "main bar fill is $(e2e_pixel $((bx + 895)) $((by + 3)))"
e2e_wait 5 e2e_pixel_is $((bx + 895)) $((by + 43)) "15,15,20" ||
    e2e_fail "title strip fill is $(e2e_pixel $((bx + 895)) $((by + 43)))"
echo "PASS"
