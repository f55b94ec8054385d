#!/usr/bin/env bash
# Another program holds "memories.db" locked (a second connection, readers shut out too) while tavirex starts
# and runs: the main bar is drawn within a few seconds and says the store is locked, the program ends at once
# when asked to, and the settings it could not read are not overwritten by its defaults.
# Then, the store free at start: a 3 s drag of a gain slider writes at most 4 settings saves (counted by a
# trigger on the table), the last with the level let go at; and with the store write-locked for 30 s by
# another program, SIGTERM ends the program at most 2 s later than a close with nothing to save, and the
# console says the settings were not saved.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display

db="$e2e_work/memories.db"
sqlite3 "$db" "PRAGMA journal_mode = WAL; CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
               INSERT INTO settings VALUES ('af_gain', '200');" >/dev/null
e2e_hold_store holder "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO settings VALUES ('held', '1');"
store_locked() { ! sqlite3 "$db" "SELECT COUNT(*) FROM settings;" >/dev/null 2>&1; }
e2e_wait 10 store_locked || e2e_fail "the second connection did not shut readers out"

start=$(date +%s%N)
e2e_start_app
bar="$(e2e_main_bar)"
read -r bx by _ _ <<<"$(e2e_client_origin "$bar")"
# The bar's panel colour in its top margin: the bar has been drawn.
e2e_wait 10 e2e_pixel_is $((bx + 895)) $((by + 3)) "20,20,25" || e2e_fail "the main bar was not drawn"
drawn=$(date +%s%N)
echo "start with a locked store: main bar drawn after $(((drawn - start) / 1000000)) ms"
(((drawn - start) / 1000000 < 8000)) || e2e_fail "the main bar took $(((drawn - start) / 1000000)) ms"
grep -q "verrouillée par un autre programme" "$e2e_dir/stderr" || e2e_fail "the lock is not named"
# The status text is the bar's error colour (255, 82, 82) while the store is unusable.
e2e_wait 5 e2e_colour_at_least 5 "#FF5252" "$bx" "$by" 900 45 || e2e_fail "the main bar does not show the store error"

# How long this machine takes now to end the program with nothing to save: the control of the close below.
start=$(date +%s%N)
kill -TERM "$e2e_app_pid"
e2e_wait_app_exit 5
plain_close=$((($(date +%s%N) - start) / 1000000))
echo "SIGTERM with nothing to save: ended after $plain_close ms"
e2e_let_go # its transaction is rolled back
[[ "$(sqlite3 "$db" "SELECT value FROM settings WHERE key = 'af_gain';")" == "200" ]] ||
    e2e_fail "the stored settings were overwritten: af_gain $(sqlite3 "$db" "SELECT value FROM settings WHERE key = 'af_gain';")"

# Every save writes af_gain; the trigger counts them.
sqlite3 "$db" "CREATE TABLE saves (n INTEGER);
               CREATE TRIGGER counted AFTER UPDATE ON settings WHEN NEW.key = 'af_gain'
               BEGIN INSERT INTO saves VALUES (1); END;"
e2e_seed show_vfo_window=0 show_mid_window=0 show_right_window=0 show_gains_window=1
e2e_start_app
e2e_wait 10 e2e_window_exists 'Gains' || e2e_fail "no gains window"
read -r gx gy <<<"$(e2e_client_origin "$(e2e_find_window 'Gains')")"
said() { grep -q "$1" "$e2e_dir/stdout"; }
e2e_wait 15 said "Moteur de rendu" || e2e_fail "the renderer did not start"
saves() { sqlite3 -cmd ".timeout 5000" "$db" "SELECT COUNT(*) FROM saves;"; }
before="$(saves)"
# The AF slider's bar, pressed at its left end and dragged to its right end over 3 s, then let go.
bar_y=$((gy + 34))
e2e_point $((gx + 20)) "$bar_y"
sleep 0.2
xdotool mousedown 1
# The pointer follows the time, however long each move takes on this machine: 3 s from press to release.
drag_from=$(date +%s%N)
while true; do
    elapsed=$((($(date +%s%N) - drag_from) / 1000000))
    ((elapsed < 3000)) || break
    xdotool mousemove $((gx + 20 + 280 * elapsed / 3000)) "$bar_y"
    sleep 0.03
done
xdotool mousemove $((gx + 300)) "$bar_y" mouseup 1
sleep 1.5
drag_saves=$(($(saves) - before))
echo "3 s slider drag: $drag_saves settings saves, af_gain $(e2e_setting af_gain)"
((drag_saves >= 1 && drag_saves <= 4)) || e2e_fail "a 3 s slider drag wrote $drag_saves settings saves"
(($(e2e_setting af_gain) > 200)) || e2e_fail "the level let go at was not saved: af_gain $(e2e_setting af_gain)"

# Another program write-locks the store (readers still read) for 30 s.
e2e_hold_store writer "BEGIN IMMEDIATE; INSERT INTO settings VALUES ('held', '1');"
start=$(date +%s%N)
kill -TERM "$e2e_app_pid"
e2e_wait_app_exit 10
ended=$((($(date +%s%N) - start) / 1000000))
echo "SIGTERM with the store write-locked: ended after $ended ms"
# The close's save waits at most 2 s for the lock; the rest is the plain close measured above (with a second
# for the load to change in between).
((ended < 2000 + plain_close + 1000)) ||
    e2e_fail "the program ended $ended ms after SIGTERM, more than 2 s beyond a plain close ($plain_close ms)"
grep "Réglages non enregistrés" "$e2e_dir/stderr" | grep -q "verrouillée" ||
    e2e_fail "the console does not say the settings were not saved"
(($(grep -c "Réglages non enregistrés" "$e2e_dir/stderr") == 1)) || e2e_fail "not one line about the settings"
e2e_let_go
echo "PASS"
