#!/usr/bin/env bash
# The memory manager with 1,000,000 memories in one category, against the emulated radio, keyed by the VFO
# window's transmit button: « Tout déplier », then 10 s of pointer moves over the open list: the manager keeps
# drawing at 20 frames a second at least (its frames counted by the program itself), and the key stays down
# throughout (the link never releases it because the window fell silent). Then, the key released, a click
# on a row tunes the radio to that memory within 100 ms (from the click to the frame seen in the radio's
# record: an upper bound), and « Tout replier » closes the section at once.
# shellcheck disable=SC2046 # screen positions are handed on as separate words
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
e2e_start_display

# The store as the program keeps it, a million memories in it: 10 MHz + 10 Hz × i, all USB.
memories=1000000
sqlite3 "$e2e_work/memories.db" "
CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL, name TEXT NOT NULL,
    frequency INTEGER NOT NULL, mode TEXT NOT NULL, is_data INTEGER DEFAULT 0, filter INTEGER DEFAULT 1,
    preamp INTEGER DEFAULT 0);
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $memories)
INSERT INTO memories (category, name, frequency, mode, is_data, filter, preamp)
    SELECT 'Essai', 'Mémoire ' || i, 10000000 + 10 * i, 'USB', 0, 1, 0 FROM n;"

# The VFO window where a first start puts it, the memory manager beside it; nothing else.
sim_start
sim_seed show_mid_window=0 show_right_window=0 tx_lock=0 show_mem_manager=1 mem_window_x=1000 mem_window_y=100 \
    mem_window_width=760 mem_window_height=560 frequency=14074000
export TAVIREX_FRAME_COUNTS="$e2e_dir/counts.txt"
e2e_start_app
for title in 'Double VFO' 'Gestionnaire de m'; do
    e2e_wait 20 e2e_window_exists "$title" || e2e_fail "no window '$title'"
done
read -r vx vy <<<"$(e2e_client_origin "$(e2e_find_window 'Double VFO')")"
read -r mx my <<<"$(e2e_client_origin "$(e2e_find_window 'Gestionnaire de m')")"
transmit=($((vx + 200)) $((vy + 510)))
expand_all=($((mx + 713)) $((my + 246)))
collapse_all=($((mx + 610)) $((my + 246)))
first_row=($((mx + 300)) $((my + 290)))

said() { grep -q "$1" "$e2e_dir/stdout"; }
click_screen() { e2e_click_at "$1" "$2"; }

e2e_click_connect
e2e_wait 5 said "Port série physique local" || e2e_fail "the Connect click was not taken"
e2e_wait 15 sim_has 0 '^1C 00 00$' || sim_fail "the link did not synchronise"
sleep 1 # the state push written

# The manager's own counts: "bodies renders" of its window, and the instant they were written.
counts() { awk '$1 == "seconds" { s = $2 } $1 == "mem_manager_window" { b = $2; r = $3 } END { print s, b, r }' \
    "$e2e_dir/counts.txt"; }

# Every section open: the first row's mode text (grey) shows under the section's title.
click_screen "${expand_all[@]}"
row_shown() { e2e_colour_at_least 5 "#7A7A7A" $((mx + 100)) $((first_row[1] - 8)) 120 16; }
e2e_wait 10 row_shown || e2e_fail "no row under the open section"

# Keyed, then the pointer moved over the list for 10 s through one xdotool that stays (no process started per
# move on a machine that may be loaded): down and up across the rows, 20 ms apart.
mark="$(sim_mark)"
click_screen "${transmit[@]}"
sim_await 3 "$mark" '^1C 00 01$' "the transmit button"
keyed_mark="$(sim_mark)"
mkfifo "$e2e_dir/pointer"
xdotool - <"$e2e_dir/pointer" >/dev/null 2>&1 &
e2e_pids+=($!)
exec 8>"$e2e_dir/pointer"
sleep 1.2 # a write of the counts after the key
read -r t0 b0 r0 <<<"$(counts)"
end=$((SECONDS + 10))
i=0
while ((SECONDS < end)); do
    echo "mousemove $((mx + 80 + (i * 37) % 560)) $((my + 280 + (i * 13) % 180))" >&8
    i=$((i + 1))
    sleep 0.02
done
sleep 1.2
read -r t1 b1 r1 <<<"$(counts)"
read -r rate drawn <<<"$(awk -v t0="$t0" -v t1="$t1" -v b0="$b0" -v b1="$b1" -v r0="$r0" -v r1="$r1" \
    'BEGIN { printf "%.1f %.1f", (b1 - b0) / (t1 - t0), (r1 - r0) / (t1 - t0) }')"
echo "1,000,000 memories open, pointer moved $i times over 10 s: $rate frames/s ($drawn pictures/s) of the manager"
awk -v r="$rate" 'BEGIN { exit !(r >= 20) }' || sim_fail "the manager ran $rate frames/s over its open list"
sim_has "$keyed_mark" '^1C 00 00$' && sim_fail "the key was released while the pointer moved over the list"
said "PTT relâché" && e2e_fail "the link released the key: the window fell silent"

# Released, then a click on the first row (10.000000 MHz) reaches the radio as its frequency.
mark="$(sim_mark)"
click_screen "${transmit[@]}"
sim_await 3 "$mark" '^1C 00 00$' "the release"
: >"$e2e_dir/tuned"
tail -n 0 -F "$sim_record" 2>/dev/null | while IFS= read -r line; do
    if [[ "$line" == *" E0 05 00 00 00 10 00 FD"* ]]; then echo "$EPOCHREALTIME" >>"$e2e_dir/tuned"; fi
done &
e2e_pids+=($!)
sleep 0.3
echo "mousemove ${first_row[0]} ${first_row[1]}" >&8
sleep 0.15
start=$EPOCHREALTIME
echo "click 1" >&8
tuned() { [[ -s "$e2e_dir/tuned" ]]; }
e2e_wait 10 tuned || sim_fail "the click on the first row did not tune the radio to 10 MHz"
late="$(awk -v a="$start" -v b="$(head -n 1 "$e2e_dir/tuned")" 'BEGIN { printf "%d", (b - a) * 1000 }')"
echo "click on a row of the open list: the radio tuned ${late} ms after the click"
((late < 100)) || sim_fail "the row's click reached the radio ${late} ms after the click"

# Every section closed: the rows go within a second.
click_screen "${collapse_all[@]}"
row_gone() { ! row_shown; }
e2e_wait 1 row_gone || e2e_fail "the rows stayed after « Tout replier »"
echo "PASS"
