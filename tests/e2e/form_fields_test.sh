#!/usr/bin/env bash
# A form's text fields clicked one after the other, the pointer brought to each by absolute moves only (as
# remote desktops, tablets and virtual machines move it): what is typed lands in the field clicked last. The
# memory manager's name and frequency in turn; its add button then stores what each field holds.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display

# The manager open at start, alone beside the bar.
e2e_seed show_mem_manager=1 show_vfo_window=0 show_mid_window=0 show_right_window=0 mem_window_x=40 \
    mem_window_y=100 mem_window_width=760 mem_window_height=560
e2e_start_app
e2e_wait 10 e2e_window_exists 'Gestionnaire de m' || e2e_fail "the memory manager did not open"
manager="$(e2e_find_window 'Gestionnaire de m')"
e2e_expect_geometry "$manager" "40 100 760 560" "memory manager"
read -r wx wy <<<"$(e2e_client_origin "$manager")"
said() { grep -q "$1" "$e2e_dir/stdout"; }
e2e_wait 15 said "Moteur de rendu" || e2e_fail "the renderer did not start"

# Places in the manager's client area, as the window lays them out at its fonts.
click_at() {
    e2e_glide $((wx + $1)) $((wy + $2))
    e2e_press
}
name_field=(530 68)
frequency_field=(140 142)
add_button=(66 203)

# Each field is clicked three times in turn (the caret goes to the end of its text) and given one piece.
name_pieces=("Balise" " essai" " 20 m")
frequency_pieces=("14." "23" "45")
for i in 0 1 2; do
    click_at "${name_field[@]}"
    xdotool type --delay 40 "${name_pieces[i]}"
    click_at "${frequency_field[@]}"
    xdotool type --delay 40 "${frequency_pieces[i]}"
done
click_at "${add_button[@]}"
name="Balise essai 20 m"
hz=14234500

stored() { sqlite3 "$e2e_work/memories.db" "SELECT name || '|' || frequency FROM memories WHERE frequency = $hz"; }
stored_is() { [[ "$(stored)" == "$1" ]]; }
typed() {
    sqlite3 "$e2e_work/memories.db" "SELECT name || '|' || frequency FROM memories
        WHERE name LIKE '%Balise%' OR name LIKE '%14.%' OR frequency = $hz" | tr '\n' ' '
}
e2e_wait 5 stored_is "$name|$hz" || e2e_fail "the memory stored: '$(typed)', expected '$name|$hz'"
echo "PASS"
