#!/usr/bin/env bash
# The memory manager against the emulated radio: opened from the main menu, a memory typed into its form is
# stored in memories.db and listed under its own category, in the manager and in the bands window's memories
# tab, where a click tunes the radio to it. Pictures of the manager (its form filled in, then its list) and of
# the memories tab are kept in the folder given third, for a person to read the labels.
# shellcheck disable=SC2046 # screen positions are handed on as separate words
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
e2e_start_display
command -v import >/dev/null || e2e_skip "ImageMagick's import is not installed"
shots="${3:-$e2e_dir/screenshots}"
mkdir -p "$shots"

# The memory to type: its category sorts before the default ones (upper-case ASCII before any emoji), so it
# is the first group of both lists.
category="Balises 20 m"
name="Balise essai"
mhz="14.2345"
hz=14234500

# The manager, the bands window and the menu side by side; the VFO and reception windows stay closed.
sim_start
sim_seed show_vfo_window=0 show_mid_window=0 menu_window_x=1150 menu_window_y=100 mem_window_x=40 \
    mem_window_y=100 mem_window_width=760 mem_window_height=560
e2e_start_app
bar="$(e2e_main_bar)"
read -r bx by <<<"$(e2e_client_origin "$bar")"

click_screen() {
    e2e_click_at "$1" "$2"
    sleep 0.2
}

sim_connect

# The main menu's button, then its memory manager switch (the second of the tools group).
click_screen $((bx + 65)) $((by + 22))
e2e_wait 10 e2e_window_exists 'glages' || e2e_fail "the main menu did not open"
read -r mx my <<<"$(e2e_client_origin "$(e2e_find_window 'glages')")"
click_screen $((mx + 17)) $((my + 61))
e2e_wait 10 e2e_window_exists 'Gestionnaire de m' || e2e_fail "the memory manager did not open"
manager="$(e2e_find_window 'Gestionnaire de m')"
e2e_expect_geometry "$manager" "40 100 760 560" "memory manager"
read -r wx wy <<<"$(e2e_client_origin "$manager")"

# Places in the manager's client area, as the window lays them out at its fonts.
at() { echo $((wx + $1)) $((wy + $2)); }
click_at() { click_screen $(at "$1" "$2"); }
category_field=(140 68)
name_field=(530 68)
frequency_field=(140 142)
mode_choice=(333 142)
usb_entry=(300 184) # in the open mode list
add_button=(66 203)
expand_all=(713 246)
first_row=(300 290) # under the first section's title, once open
away=(700 520)

# The category field holds a preset: select it all first (the chord held long enough for a frame to see it).
click_at "${category_field[@]}"
xdotool keydown ctrl
sleep 0.15
xdotool key a
sleep 0.15
xdotool keyup ctrl
sleep 0.15
xdotool type --delay 40 "$category"
click_at "${name_field[@]}"
xdotool type --delay 40 "$name"
click_at "${frequency_field[@]}"
xdotool type --delay 40 "$mhz"
click_at "${mode_choice[@]}"
sleep 0.3
click_at "${usb_entry[@]}"
e2e_point $(at "${away[@]}")
sleep 0.5
import -window root -crop "760x560+$wx+$wy" "$shots/memory_manager_form.png" || e2e_fail "no screenshot"

stored() {
    sqlite3 "$e2e_work/memories.db" "SELECT category || '|' || name || '|' || frequency || '|' || mode || '|' ||
        is_data || '|' || filter || '|' || preamp FROM memories WHERE name = '$name'"
}
stored_is() { [[ "$(stored)" == "$1" ]]; }
[[ -z "$(stored)" ]] || e2e_fail "the memory was stored before the add button"
click_at "${add_button[@]}"
e2e_wait 10 stored_is "$category|$name|$hz|USB|0|1|0" || e2e_fail "memories.db holds '$(stored)'"

# The manager's list: its own section first, the new row in it.
click_at "${expand_all[@]}"
e2e_point $(at "${away[@]}")
sleep 0.5
import -window root -crop "760x560+$wx+$wy" "$shots/memory_manager_list.png" || e2e_fail "no screenshot"
# A row's mode text, grey (lightened to read at 4.5:1 on the panel), where the next section's title stood while
# the sections were closed.
row_shown() { e2e_colour_at_least 5 "#7A7A7A" $((wx + 100)) $((wy + first_row[1] - 8)) 120 16; }
e2e_wait 5 row_shown || e2e_fail "no row under the new section"

# The bands window's memories tab: the new memory is the first row, under its own heading; a click tunes the
# radio to it, frequency and mode.
bands="$(e2e_find_window 'Bandes')"
[[ -n "$bands" ]] || e2e_fail "no bands window"
read -r rx ry <<<"$(e2e_client_origin "$bands")"
click_screen $((rx + 100)) $((ry + 26))
heading_shown() { e2e_colour_at_least 20 "#FFC864" $((rx + 15)) $((ry + 45)) 150 18; }
e2e_wait 5 heading_shown || e2e_fail "no category heading on the memories tab"
import -window root -crop "316x300+$rx+$ry" "$shots/bands_memories_tab.png" || e2e_fail "no screenshot"
mark="$(sim_mark)"
click_screen $((rx + 150)) $((ry + 75))
e2e_wait 15 sim_last_frequency_is "$mark" "$hz" ||
    sim_fail "the memory's row: the radio was last set to '$(sim_last_frequency "$mark")' Hz, expected $hz"
sim_has "$mark" '^06 01 01$' || sim_fail "the memory's row did not set USB with the first filter"

# Closing saves the frequency the memory tuned to.
e2e_close_window "$bar"
e2e_wait_app_exit 10
[[ "$(e2e_setting frequency)" == "$hz" ]] || e2e_fail "frequency saved as '$(e2e_setting frequency)'"
echo "PASS"
