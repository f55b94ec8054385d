#!/usr/bin/env bash
# Another program holds "memories.db" locked (a second connection, readers shut out too) while tavirex starts
# and runs: the main bar is drawn within a few seconds and says the store is locked, the program ends at once
# when asked to, and the settings it could not read are not overwritten by its defaults.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display

db="$e2e_work/memories.db"
sqlite3 "$db" "PRAGMA journal_mode = WAL; CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
               INSERT INTO settings VALUES ('af_gain', '200');" >/dev/null
mkfifo "$e2e_dir/holder"
sqlite3 "$db" <"$e2e_dir/holder" >/dev/null 2>&1 &
e2e_pids+=($!)
exec 3>"$e2e_dir/holder"
# The holder waits for the probe below if the two meet, instead of failing its BEGIN while the probe reads.
echo ".timeout 5000" >&3
echo "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO settings VALUES ('held', '1');" >&3
store_locked() { ! sqlite3 "$db" "SELECT COUNT(*) FROM settings;" >/dev/null 2>&1; }
e2e_wait 10 store_locked || e2e_fail "the second connection did not lock the store"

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

kill -TERM "$e2e_app_pid"
e2e_wait_app_exit 5
exec 3>&- # the other program lets go: its transaction is rolled back
store_free() { sqlite3 "$db" "SELECT COUNT(*) FROM settings;" >/dev/null 2>&1; }
e2e_wait 10 store_free || e2e_fail "the store stayed locked"
[[ "$(sqlite3 "$db" "SELECT value FROM settings WHERE key = 'af_gain';")" == "200" ]] ||
    e2e_fail "the stored settings were overwritten: af_gain $(sqlite3 "$db" "SELECT value FROM settings WHERE key = 'af_gain';")"
echo "PASS"
