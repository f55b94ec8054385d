#!/usr/bin/env bash
# A start with the main menu shown (its « Menu Principal » switch lit) and the VFO window over the same place,
# as a second start finds them saved: the menu window lies above the VFO window, so the switch's first click
# hides a window the operator sees. The stacking order is the window manager's own (bottom to top).
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display

e2e_seed show_menu_window=1 show_vfo_window=1 show_mid_window=0 show_right_window=0 \
    menu_window_x=200 menu_window_y=120 menu_window_width=240 menu_window_height=554 \
    vfo_window_x=100 vfo_window_y=100 vfo_window_width=460 vfo_window_height=548
e2e_start_app
e2e_wait 10 e2e_window_exists 'glages$' || e2e_fail "the menu window did not open"
e2e_wait 10 e2e_window_exists 'Double VFO' || e2e_fail "the VFO window did not open"
menu="$(e2e_find_window 'glages$')"
vfo="$(e2e_find_window 'Double VFO')"

# The position of a client window in the stacking list, bottom first.
stack_place() {
    local list i=0 id
    list="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')"
    for id in $list; do
        if (($(printf '%d' "$id") == $1)); then
            echo "$i"
            return
        fi
        i=$((i + 1))
    done
    echo -1
}
menu_above_vfo() { (($(stack_place "$menu") > $(stack_place "$vfo"))); }
e2e_wait 10 menu_above_vfo || e2e_fail "the menu window lies below the VFO window: menu $(stack_place "$menu"), vfo $(stack_place "$vfo")"
# It stays there: nothing raises the VFO window over it afterwards.
sleep 2
menu_above_vfo || e2e_fail "the VFO window came over the menu window"
echo "PASS"
