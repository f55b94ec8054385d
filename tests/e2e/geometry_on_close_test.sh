#!/usr/bin/env bash
# A window moved by hand is saved where it was left when the main bar is closed, and opens there again.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display
e2e_start_app

vfo=""
e2e_wait 10 e2e_window_exists 'Double VFO' || e2e_fail "no VFO window"
vfo="$(e2e_find_window 'Double VFO')"
e2e_expect_geometry "$vfo" "40 100 460 548" "VFO at start"
sleep 1.2 # geometry is tracked once the operator has left the radio alone for a second
xdotool windowmove "$vfo" 333 411
e2e_expect_geometry "$vfo" "333 411 460 548" "VFO after the move"

e2e_close_window "$(e2e_main_bar)"
e2e_wait_app_exit 10
[[ "$(e2e_setting vfo_window_x)" == "333" ]] || e2e_fail "vfo_window_x saved as '$(e2e_setting vfo_window_x)'"
[[ "$(e2e_setting vfo_window_y)" == "411" ]] || e2e_fail "vfo_window_y saved as '$(e2e_setting vfo_window_y)'"
[[ "$(e2e_setting mid_window_x)" == "520" ]] || e2e_fail "mid_window_x saved as '$(e2e_setting mid_window_x)'"

e2e_start_app
e2e_wait 10 e2e_window_exists 'Double VFO' || e2e_fail "no VFO window after the restart"
e2e_expect_geometry "$(e2e_find_window 'Double VFO')" "333 411 460 548" "VFO after the restart"
echo "PASS"
