#!/usr/bin/env bash
# The CSV backup window end to end: its buttons export the settings and the memories to files in the working
# folder and import edited copies back; the imported settings are the ones saved when the program closes.
# Then a close (SIGTERM) during the import of 1,000,000 memories leaves the old table, and one after its
# commit the whole new one, never a part, and the console says which.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display

# Only the backup window opens, where the test expects its buttons.
sqlite3 "$e2e_work/memories.db" "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO settings VALUES ('show_vfo_window', '0'), ('show_mid_window', '0'), ('show_right_window', '0'),
  ('show_csv_manager', '1'), ('csv_window_x', '300'), ('csv_window_y', '200'), ('csv_window_width', '420'),
  ('csv_window_height', '360'), ('af_gain', '60');"
e2e_start_app
e2e_wait 10 e2e_window_exists 'CSV' || e2e_fail "no CSV backup window"
csv="$(e2e_find_window 'CSV')"
e2e_expect_geometry "$csv" "300 200 420 360" "CSV window"

# Button centres in the window, row by row (settings, memories, EiBi); export left, import right.
export_x=42
import_x=107
settings_y=86
memories_y=166

read -r cx cy <<<"$(e2e_client_origin "$csv")"
press() { e2e_click_at $((cx + $1)) $((cy + $2)); }
file_has() { [[ -f "$e2e_work/$1" ]] && grep -qxF -- "$2" "$e2e_work/$1"; }
memories() { sqlite3 "$e2e_work/memories.db" "SELECT COUNT(*) || ' ' || group_concat(name, '|') FROM memories"; }
memories_are() { [[ "$(memories)" == "$1" ]]; }

press "$export_x" "$settings_y"
e2e_wait 5 file_has settings_backup.csv "af_gain;60" || e2e_fail "settings not exported"
[[ "$(head -n 1 "$e2e_work/settings_backup.csv")" == "key;value" ]] || e2e_fail "settings header"

press "$export_x" "$memories_y"
e2e_wait 5 file_has memories_backup.csv "⏰ SIGNAUX HORAIRES;RWM Moscou Russie;4996000;AM;0;1;0" ||
    e2e_fail "memories not exported"
(($(wc -l <"$e2e_work/memories_backup.csv") == 24)) || e2e_fail "not 23 memories and the header"

# Edited copies: another volume, and two memories of which one holds the separator.
sed -i 's/^af_gain;60$/af_gain;201/' "$e2e_work/settings_backup.csv"
printf '%s\n' "category;name;frequency;mode;is_data;filter;preamp" \
    "Mes stations;\"Balise; 20 m\";14100000;CW;0;2;0" "Mes stations;Réseau local;3600000;LSB;0;1;1" \
    >"$e2e_work/memories_backup.csv"

press "$import_x" "$settings_y"
press "$import_x" "$memories_y"
e2e_wait 5 memories_are "2 Balise; 20 m|Réseau local" || e2e_fail "memories restored as '$(memories)'"
[[ "$(e2e_setting af_gain)" == "201" ]] || e2e_fail "af_gain imported as '$(e2e_setting af_gain)'"

# The status line is drawn in yellow.
e2e_colour_at_least 20 "#FFFF00" $((cx + 8)) $((cy + 278)) 200 20 || e2e_fail "no yellow status line"

# Closing saves the running settings: the imported volume is kept, not overwritten.
e2e_close_window "$(e2e_main_bar)"
e2e_wait_app_exit 10
[[ "$(e2e_setting af_gain)" == "201" ]] || e2e_fail "af_gain saved on close as '$(e2e_setting af_gain)'"

awk 'BEGIN { print "category;name;frequency;mode;is_data;filter;preamp"
             for (i = 0; i < 1000000; i++) print "Essai;Mémoire " i ";" (7000000 + i) ";USB;0;1;0" }' \
    >"$e2e_work/memories_backup.csv"
# close_at WHEN: starts the program, imports the big file and closes it (SIGTERM) at a known point of the import:
#   running    the import holds the store, its transaction begun and not committed: the old table stays
#              and the console says the import was cancelled;
#   committed  the whole new table is in the store: it stays, and the console says nothing (the import had
#              ended and shown its counts) or that the import had ended before the close.
close_at() {
    local when="$1" table said
    e2e_start_app
    e2e_wait 10 e2e_window_exists 'CSV' || e2e_fail "no CSV backup window"
    read -r cx cy <<<"$(e2e_client_origin "$(e2e_find_window 'CSV')")"
    e2e_wait 15 grep -q "Moteur de rendu" "$e2e_dir/stdout" || e2e_fail "the renderer did not start"
    e2e_wait 10 e2e_store_free || e2e_fail "the store was locked before the import"
    press "$import_x" "$memories_y"
    case "$when" in
    running) e2e_wait 10 e2e_store_locked || e2e_fail "$when: the import never held the store" ;;
    committed) e2e_wait 120 memories_are_the_new_table || e2e_fail "$when: the import did not commit the new table" ;;
    esac
    kill -TERM "$e2e_app_pid"
    e2e_wait_app_exit 30
    table="$(sqlite3 "$e2e_work/memories.db" "SELECT COUNT(*) || ' ' || MIN(name) FROM memories")"
    said="$(grep "Fermeture pendant l'importation" "$e2e_dir/stderr" || true)"
    echo "close with the import $when: table '$table'; console: $said"
    case "$when" in
    running)
        [[ "$table" == "2 Balise; 20 m" ]] ||
            e2e_fail "a close while the import ran left the table '$table' (console: '$said')"
        [[ "$said" == *"importation annulée, table inchangée"* ]] ||
            e2e_fail "the old table stayed, but the console says '$said'"
        ;;
    committed)
        [[ "$table" == "1000000 Mémoire 0" ]] || e2e_fail "a close after the commit left the table '$table'"
        [[ -z "$said" || "$said" == *"importation terminée avant, 1000000 enregistrements"* ]] ||
            e2e_fail "the new table stands, but the console says '$said'"
        ;;
    esac
    # The next close starts from the old table again.
    sqlite3 "$e2e_work/memories.db" "DELETE FROM memories;
        INSERT INTO memories (category, name, frequency, mode) VALUES ('Mes stations', 'Balise; 20 m', 14100000, 'CW'),
        ('Mes stations', 'Réseau local', 3600000, 'LSB');"
}
memories_are_the_new_table() {
    [[ "$(sqlite3 "$e2e_work/memories.db" "SELECT COUNT(*) || ' ' || MIN(name) FROM memories" 2>/dev/null)" == \
        "1000000 Mémoire 0" ]]
}
close_at running
close_at committed
echo "PASS"
