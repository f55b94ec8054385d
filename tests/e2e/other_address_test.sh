#!/usr/bin/env bash
# A radio set to another CI-V address (98h) than the model's (94h): it hears none of the program's frames,
# but its front panel reports reach the program, which says so once on the console and in the main bar, and
# stays unsynchronised. A screenshot of the main bar is kept in the output folder.
# Usage: other_address_test.sh path/to/tavirex path/to/civ-sim OUTPUT_FOLDER
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
shots="${3:?usage: $0 path/to/tavirex path/to/civ-sim OUTPUT_FOLDER}"
e2e_start_display
command -v import >/dev/null || e2e_skip "ImageMagick's import is not installed"
mkdir -p "$shots"

sim_start --address 0x98
sim_seed show_mid_window=0 show_right_window=0 show_vfo_window=0
e2e_start_app
bar="$(e2e_main_bar)"
read -r bx by <<<"$(e2e_client_origin "$bar")"
e2e_click_connect "$bar"
for _ in 1 2 3; do
    sleep 0.5
    sim_command "knob 100" # the front panel's reports go to all, from 98h
done
line="⚠️ CI-V : la radio répond à l'adresse 98h, réglée : 94h"
e2e_wait 10 grep -qF "$line" "$e2e_dir/stdout" || e2e_fail "no console line about the radio's address"
sim_command "knob 100"
sleep 1
(($(grep -cF "$line" "$e2e_dir/stdout") == 1)) || e2e_fail "the address was told more than once"
# Still waiting for the radio set: the bar's text stays orange (and names the address).
e2e_colour_at_least 30 "#FF9100" "$bx" "$by" 600 45 || e2e_fail "the main bar does not show a waiting link"
import -window root -crop "900x45+$bx+$by" "$shots/main_bar_other_address.png" || e2e_fail "no screenshot"
echo "PASS: screenshot in $shots"
