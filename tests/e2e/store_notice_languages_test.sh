#!/usr/bin/env bash
# The main bar's store notice in English, German, Italian and Russian: the program started in that language,
# then another program locks "memories.db" (readers shut out too) and the main menu is shown and hidden from
# the bar, whose hiding saves the settings: the bar says in red that the store is locked while the save
# waits, then that the settings were not saved. Pictures of both are kept for each language in the output
# folder, for a person to read (the texts themselves are checked by the main bar's unit tests); the console
# says it in French.
# Usage: store_notice_languages_test.sh path/to/tavirex OUTPUT_FOLDER
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
shots="${2:?usage: $0 path/to/tavirex OUTPUT_FOLDER}"
e2e_start_display
command -v import >/dev/null || e2e_skip "ImageMagick's import is not installed"
mkdir -p "$shots"

said() { grep -q "$1" "$e2e_dir/stdout"; }
for language in en de it ru; do
    e2e_seed active_language="$language" show_vfo_window=0 show_mid_window=0 show_right_window=0
    e2e_start_app
    bar="$(e2e_main_bar)"
    read -r bx by <<<"$(e2e_client_origin "$bar")"
    e2e_wait 15 said "Moteur de rendu" || e2e_fail "$language: the renderer did not start"
    e2e_hold_store "holder_$language" \
        "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO settings VALUES ('held', '1');"
    # The menu switch: shown (nothing saved), then hidden (saved, and refused).
    for _ in 1 2; do
        e2e_click_at $((bx + 65)) $((by + 22))
        sleep 0.5
    done
    e2e_point 1900 1070
    # First the save waiting for the lock, then (the worker given up) the save refused.
    e2e_wait 10 e2e_colour_at_least 5 "#FF5252" "$bx" "$by" 900 45 ||
        e2e_fail "$language: the main bar does not say the store is locked"
    sleep 0.3
    import -window root -crop "900x45+$bx+$by" "$shots/main_bar_store_locked_$language.png" ||
        e2e_fail "no screenshot"
    waiting="$(e2e_shot "$bx" "$by" 900 45)"
    changed() { [[ "$(e2e_shot "$bx" "$by" 900 45)" != "$waiting" ]] && e2e_colour_at_least 5 "#FF5252" "$bx" "$by" 900 45; }
    e2e_wait 15 changed || e2e_fail "$language: the main bar does not show the refused save"
    sleep 0.3
    import -window root -crop "900x45+$bx+$by" "$shots/main_bar_settings_not_saved_$language.png" ||
        e2e_fail "no screenshot"
    kill -TERM "$e2e_app_pid"
    e2e_wait_app_exit 10
    grep -q "Réglages non enregistrés" "$e2e_dir/stderr" ||
        e2e_fail "$language: the console does not say in French that the settings were not saved"
    e2e_let_go
done
echo "PASS: pictures in $shots"
