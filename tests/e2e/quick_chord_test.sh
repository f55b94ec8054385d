#!/usr/bin/env bash
# Ctrl+A sent as one quick chord (the four key events within a millisecond, as xdotool and remote-desktop
# clients send them) selects the whole text of a field, every time: what is typed next replaces it. Twenty
# rounds in the configuration window's « Port manuel » field, each checked by what the field saves when it
# loses the focus.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display

e2e_seed show_config_window=1 show_vfo_window=0 show_mid_window=0 show_right_window=0 config_window_x=40 \
    config_window_y=100 config_window_width=533 config_window_height=742 port_name=/dev/ttyUSB0
e2e_start_app
e2e_wait 10 e2e_window_exists 'Param' || e2e_fail "the configuration window did not open"
config="$(e2e_find_window 'Param')"
e2e_expect_geometry "$config" "40 100 533 742" "configuration window"
read -r wx wy <<<"$(e2e_client_origin "$config")"
said() { grep -q "$1" "$e2e_dir/stdout"; }
e2e_wait 15 said "Moteur de rendu" || e2e_fail "the renderer did not start"

click_at() {
    e2e_glide $((wx + $1)) $((wy + $2))
    e2e_press
}
port_field=(290 106)
empty_place=(470 190) # right of the language choice: clicking there takes the focus from the field
saved_is() { [[ "$(e2e_setting port_name)" == "$1" ]]; }

for ((round = 1; round <= 20; round++)); do
    click_at "${port_field[@]}"
    xdotool key --delay 0 ctrl+a
    xdotool type --delay 30 "/dev/ttyS$round"
    click_at "${empty_place[@]}"
    e2e_wait 5 saved_is "/dev/ttyS$round" ||
        e2e_fail "round $round: the field saved '$(e2e_setting port_name)', expected '/dev/ttyS$round'"
done
echo "PASS"
