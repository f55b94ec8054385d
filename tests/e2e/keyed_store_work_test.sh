#!/usr/bin/env bash
# While the operator transmits, the store's long or blocked work never holds the release back. Keyed by the
# VFO window's transmit button against the emulated radio:
#   another program holds memories.db locked (readers shut out too): 20 frequencies tuned with the wheel (each
#   asks for the stations near it): the window keeps drawing (its frames counted), the key stays down, and the
#   release turns PTT off within 50 ms;
#   another program holds memories.db write-locked: a memory saved in the memory manager, then the release:
#   PTT off within 50 ms, and the memory is stored once the lock is gone;
#   a 64 MiB EiBi CSV import, then a 1,000,000-memory import, each started from the CSV window: the release
#   clicked during the import reaches the radio as PTT off within 50 ms, and the import completes with its
#   counts;
#   a voice-keyer phase of 2 s run during the EiBi import ends on time (with the test sound server);
#   once the memory list shows the million memories imported, a memory saved while another program holds the
#   store locked for 10 s (readers shut out too): the compact main bar comes back and says the store is locked
#   while the worker waits, and the failure shows in the memory manager within 1 s of the worker giving up,
#   the pointer left where it clicked.
# The delays are upper bounds: from the click to the frame's line seen in the radio's record.
# shellcheck disable=SC2046 # screen positions are handed on as separate words
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
e2e_start_display

# The two backups, as large as the program takes them.
awk 'BEGIN {
    print "frequency;station;time;language;target"; size = 39; limit = 64 * 1024 * 1024
    for (i = 0;; i++) {
        line = (5900000 + i % 20000000) ";Station " i ";0000-2400;E;Eu"
        if (size + length(line) + 1 > limit) break
        print line; size += length(line) + 1
    }
}' >"$e2e_work/eibi_backup.csv"
eibi_records=$(($(wc -l <"$e2e_work/eibi_backup.csv") - 1))
awk 'BEGIN { print "category;name;frequency;mode;is_data;filter;preamp"
             for (i = 0; i < 1000000; i++) print "Essai;Mémoire " i ";" (7000000 + i) ";USB;0;1;0" }' \
    >"$e2e_work/memories_backup.csv"

# The keyer's message, when the sound server is there to play it. Without one the keyer's row is left out,
# and said so; under CI, where scripts/test always starts one, that fails.
keyer=0
if [[ -n "${PULSE_SERVER:-}" ]] && command -v sox >/dev/null && command -v lame >/dev/null && pactl info >/dev/null 2>&1; then
    sox -n -r 44100 -c 1 -b 16 "$e2e_dir/tone.wav" synth 1.5 sine 1000 vol 0.5
    lame --quiet -b 128 "$e2e_dir/tone.wav" "$e2e_work/cq.mp3" && keyer=1
fi
if ((!keyer)); then
    [[ "${CI:-}" == true ]] && e2e_fail "no test sound server, sox or lame under CI (CI=true): the keyer's row cannot run"
    echo "NOTE: no test sound server (run through scripts/test), sox or lame: the keyer's phase during the import is left out"
fi

# The VFO window, the CSV window, the memory manager and the keyer side by side (the keyer's corner under the
# manager holds nothing the test clicks).
sim_start
sim_seed show_mid_window=0 show_right_window=0 tx_lock=0 show_csv_manager=1 csv_window_x=560 csv_window_y=100 \
    csv_window_width=420 csv_window_height=360 show_mem_manager=1 mem_window_x=1000 mem_window_y=100 \
    mem_window_width=760 mem_window_height=560 show_keyer_window="$keyer" keyer_window_x=560 keyer_window_y=560 \
    keyer_window_width=717 keyer_window_height=412 keyer_mp3path_0=cq.mp3 keyer_duration_0=2 keyer_interval_0=2 \
    keyer_datamode_0=0
export TAVIREX_FRAME_COUNTS="$e2e_dir/counts.txt"
e2e_start_app
bar="$(e2e_main_bar)"
read -r bx by <<<"$(e2e_client_origin "$bar")"
for title in 'Double VFO' 'CSV' 'Gestionnaire de m'; do
    e2e_wait 10 e2e_window_exists "$title" || e2e_fail "no window '$title'"
done
read -r vx vy <<<"$(e2e_client_origin "$(e2e_find_window 'Double VFO')")"
read -r cx cy <<<"$(e2e_client_origin "$(e2e_find_window 'CSV')")"
read -r mx my <<<"$(e2e_client_origin "$(e2e_find_window 'Gestionnaire de m')")"
transmit=($((vx + 200)) $((vy + 510)))
memories_import=($((cx + 107)) $((cy + 166)))
eibi_import=($((cx + 107)) $((cy + 246)))
name_field=($((mx + 530)) $((my + 68)))
frequency_field=($((mx + 140)) $((my + 142)))
add_button=($((mx + 66)) $((my + 203)))
knob=($((vx + 230)) $((vy + 278)))
if ((keyer)); then
    e2e_wait 10 e2e_window_exists 'Keyer vocal' || e2e_fail "no keyer window"
    read -r kx ky <<<"$(e2e_client_origin "$(e2e_find_window 'Keyer vocal')")"
    keyer_button=($((kx + 275)) $((ky + 322)))
fi

said() { grep -q "$1" "$e2e_dir/stdout"; }
click_screen() { e2e_click_at "$1" "$2"; }
sim_connect

key() {
    local mark
    # As an operator's: the release on screen for longer than the program's reaction time (250 ms) before the
    # next press. A press sooner is taken as aimed at the keyed picture before it, and stops rather than keys.
    sleep 0.4
    mark="$(sim_mark)"
    click_screen "${transmit[@]}"
    sim_await 3 "$mark" '^1C 00 01$' "$1: the transmit button"
}
# The release's click goes through one xdotool that stays, and the radio's record is watched as it grows, so
# that no process is started between the click and the frame seen (this machine may be loaded).
mkfifo "$e2e_dir/pointer"
xdotool - <"$e2e_dir/pointer" >/dev/null 2>&1 &
e2e_pids+=($!)
exec 8>"$e2e_dir/pointer"
: >"$e2e_dir/released"
tail -n 0 -F "$sim_record" 2>/dev/null | while IFS= read -r line; do
    if [[ "$line" == *" E0 1C 00 00 FD" ]]; then echo "$EPOCHREALTIME" >>"$e2e_dir/released"; fi
done &
e2e_pids+=($!)
released_count() { wc -l <"$e2e_dir/released"; }
released_more() { (($(released_count) > $1)); }

# Clicks the transmit button to release and prints the milliseconds from the click to the radio's PTT off (the
# frame's line seen in the record: an upper bound).
release_ms() {
    local before start seen
    e2e_point "${transmit[@]}"
    sleep 0.15
    before="$(released_count)"
    start=$EPOCHREALTIME
    echo "click 1" >&8
    e2e_wait 120 released_more "$before" || {
        echo 999999
        return
    }
    seen="$(sed -n "$((before + 1))p" "$e2e_dir/released")"
    awk -v a="$start" -v b="$seen" 'BEGIN { printf "%d", (b - a) * 1000 }'
}
# The same release with no store work, for comparison.
key "no store work"
echo "no store work: PTT off $(release_ms) ms after the release"

count() { sqlite3 -cmd ".timeout 5000" "$e2e_work/memories.db" "SELECT COUNT(*) FROM $1;"; }
count_is() { [[ "$(count "$1")" == "$2" ]]; }

# A keyer phase while the import runs: its PTT on and off 2 s apart.
keyer_phase() {
    local mark on off
    mark="$(sim_mark)"
    click_screen "${keyer_button[@]}"
    sleep 3 # the phase, and into its pause
    click_screen "${keyer_button[@]}"
    on="$(tail -n +$((mark + 1)) "$sim_record" | awk '/ E0 1C 00 01 FD$/ { print $1; exit }')"
    off="$(tail -n +$((mark + 1)) "$sim_record" | awk '/ E0 1C 00 00 FD$/ { print $1; exit }')"
    [[ -n "$on" && -n "$off" ]] || sim_fail "the keyer's phase during the import did not key and release"
    echo "keyer phase during the import: $(awk -v a="$on" -v b="$off" 'BEGIN { printf "%.3f", b - a }') s (2 s asked)"
    awk -v a="$on" -v b="$off" 'BEGIN { d = b - a - 2; exit !(d >= -0.1 && d <= 0.1) }' ||
        sim_fail "the keyer's phase during the import lasted from $on to $off, not 2 s"
}

# The CSV window's status line, in yellow: an import's progress takes two rows at this window's width, and
# its outcome, which replaces it once the job has ended (the lists read again), one.
csv_status_row() { e2e_colour_count "#FFFF00" $((cx + 4)) $((cy + $1)) 400 14; }
csv_outcome_shown() { (($(csv_status_row 278) >= 20 && $(csv_status_row 292) == 0)); }
import_ended() { count_is "$1" "$2" && csv_outcome_shown; }

# Each import: keyed, the import clicked, the release clicked while it runs; then its end as the window shows
# it (the CSV window takes one job at a time).
keyed_import() {
    local what="$1" table="$2" records="$3" button_x="$4" button_y="$5" late
    key "$what"
    click_screen "$button_x" "$button_y"
    sleep 0.5
    late="$(release_ms)"
    echo "$what: PTT off ${late} ms after the release"
    ((late < 50)) || sim_fail "$what: PTT off ${late} ms after the release"
    count_is "$table" "$records" && sim_fail "$what: the import had ended before the release (too small to tell)"
    if ((keyer)) && [[ "$table" == eibi ]]; then keyer_phase; fi
    e2e_wait 150 import_ended "$table" "$records" ||
        e2e_fail "$what: $(count "$table") rows, expected $records, or the window did not show the import's end"
}
exclusive="PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO settings VALUES ('held', '1');"

# Keyed, readers shut out: 20 frequencies tuned with the wheel, each asking for the stations near it. The
# VFO window's frames are counted from the counts the program writes once a second.
vfo_frames() { awk '$1 == "vfo_window" { print $2 }' "$e2e_dir/counts.txt"; }
e2e_hold_store tuning "$exclusive"
key "tuning, store locked"
e2e_point "${knob[@]}"
sleep 1.2
frames_before="$(vfo_frames)"
released_before="$(released_count)"
for ((i = 0; i < 20; i++)); do
    xdotool click 4
    sleep 0.15
done
sleep 1.2
frames_tuned=$(($(vfo_frames) - frames_before))
echo "20 frequencies tuned keyed, the store locked: $frames_tuned frames of the VFO window"
((frames_tuned >= 20)) || sim_fail "the VFO window drew $frames_tuned frames for 20 tunes"
(($(released_count) == released_before)) || sim_fail "the key was released while the operator tuned"
late="$(release_ms)"
echo "20 tunes with the store locked: PTT off ${late} ms after the release"
((late < 50)) || sim_fail "tuning, store locked: PTT off ${late} ms after the release"
e2e_let_go

# The memory manager's form filled in, then the store write-locked by another program.
click_screen "${name_field[@]}"
xdotool type --delay 40 "Verrou"
click_screen "${frequency_field[@]}"
xdotool type --delay 40 "14.2345"
e2e_hold_store saving "BEGIN IMMEDIATE; INSERT INTO settings VALUES ('held', '1');"
key "locked store"
click_screen "${add_button[@]}"
sleep 0.3
late="$(release_ms)"
echo "memory saved with the store locked: PTT off ${late} ms after the release"
((late < 50)) || sim_fail "locked store: PTT off ${late} ms after the release"
e2e_let_go
stored() { [[ "$(sqlite3 "$e2e_work/memories.db" "SELECT COUNT(*) FROM memories WHERE name = 'Verrou' AND frequency = 14234500")" == 1 ]]; }
e2e_wait 10 stored || e2e_fail "the memory saved while the store was locked was not stored"

keyed_import "EiBi import of 64 MiB" eibi "$eibi_records" "${eibi_import[@]}"
keyed_import "import of 1,000,000 memories" memories 1000000 "${memories_import[@]}"

# The memory manager lists the file's one category: its first row is written and the rows below it, where
# the earlier categories stood, are empty.
list_text() { e2e_colour_count "#F0F0F0" $((mx + 8)) $((my + $1)) 300 "$2"; }
one_category_listed() { (($(list_text 259 16) >= 20 && $(list_text 276 60) == 0)); }
one_category_listed || e2e_fail "the memory list does not show the imported memories"

# A memory saved against a 10 s lock that shuts readers out too: the worker gives up after 5 s, and the
# failure is drawn in the manager at once, with the pointer left where it clicked.
click_screen "${name_field[@]}"
xdotool type --delay 40 "Refus"
click_screen "${frequency_field[@]}"
xdotool type --delay 40 "14.3"
# The pointer has left the main bar alone since the Connect click: it is the compact tab now.
bar_width() { xwininfo -id "$bar" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p'; }
bar_is() { [[ "$(bar_width)" == "$1" ]]; }
e2e_wait 5 bar_is 75 || e2e_fail "the main bar is $(bar_width) wide, not the compact tab"
e2e_hold_store failing "$exclusive"
click_screen "${add_button[@]}"
saved_at=$EPOCHREALTIME
# While the worker waits, the bar comes back at full width and says the store is locked.
bar_says_locked() { bar_is 900 && e2e_colour_at_least 5 "#FF5252" "$bx" "$by" 900 45; }
e2e_wait 4 bar_says_locked || e2e_fail "the main bar does not say the store is locked (width $(bar_width))"
# The worker met the lock before the bar said so: it gives up at most 5 s after that, and the failure shows
# within a second more.
locked_at=$EPOCHREALTIME
# The notice line under the form's buttons.
manager_says() { e2e_colour_at_least 20 "#FF8C5A" "$mx" $((my + 212)) 700 40; }
e2e_wait 9 manager_says || e2e_fail "the failed memory save is not shown in the memory manager"
ms_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", (b - a) * 1000 }'; }
shown_ms="$(ms_since "$locked_at")"
echo "memory saved against a 10 s lock: failure shown $(ms_since "$saved_at") ms after the click," \
    "${shown_ms} ms after the bar said the store was locked"
((shown_ms < 6000)) ||
    e2e_fail "the failure showed ${shown_ms} ms after the bar said the store was locked (the worker gives up at 5 s)"
e2e_let_go
[[ "$(sqlite3 "$e2e_work/memories.db" "SELECT COUNT(*) FROM memories WHERE name = 'Refus'")" == 0 ]] ||
    e2e_fail "the memory saved against the lock was stored"

e2e_close_window "$bar"
e2e_wait_app_exit 10
echo "PASS"
