#!/usr/bin/env bash
# What the operator reads, in Russian and the Light theme: the help window holding characters of other scripts
# (Greek, Romanian "ș ț", CJK, an emoji the labels do not use) has them baked into the atlas as soon as it is
# drawn, and the next start bakes them at once from the list kept beside the atlas's cache; the main menu,
# the reception and the configuration windows are shown for their screenshots, kept in the output folder.
# Usage: reading_test.sh path/to/tavirex OUTPUT_FOLDER
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
shots="${2:?usage: $0 path/to/tavirex OUTPUT_FOLDER}"
e2e_start_display
command -v import >/dev/null || e2e_skip "ImageMagick's import is not installed"
mkdir -p "$shots"
export XDG_CACHE_HOME="$e2e_dir/cache" # an atlas cache of this test's own

printf 'Ελληνικά: Καλημέρα\nRomână: știri, țară\n中文：中国国际广播电台\nEmoji: 🚀\n' >"$e2e_work/info.txt"
sqlite3 "$e2e_work/memories.db" "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT OR REPLACE INTO settings VALUES ('active_language', 'ru'), ('selected_theme', 'Light'),
        ('show_info_window', '1'), ('show_menu_window', '1'), ('show_vfo_window', '0'), ('show_right_window', '0'),
        ('wiki_window_x', '300'), ('wiki_window_y', '60'), ('menu_window_x', '40'), ('menu_window_y', '60'),
        ('mid_window_x', '860'), ('mid_window_y', '60');"

# The visible window whose title (_NET_WM_NAME, UTF-8) holds TEXT.
titled() {
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [[ "$(xprop -id "$id" _NET_WM_NAME 2>/dev/null)" == *"$1"* ]] && { echo "$id"; return 0; }
    done
    return 1
}
shown() { titled "$1" >/dev/null; }

# shoot TEXT NAME: the window whose title holds TEXT, into NAME.png.
shoot() {
    e2e_wait 10 shown "$1" || e2e_fail "no window titled with '$1'"
    local id x y w h
    id="$(titled "$1")"
    read -r x y <<<"$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' ')"
    read -r w h <<<"$(xwininfo -id "$id" | sed -n 's/.*\(Width\|Height\): *//p' | tr '\n' ' ')"
    import -window root -crop "${w}x${h}+$x+$y" "$shots/$2.png" || e2e_fail "no screenshot of $2"
}

e2e_start_app
e2e_wait 10 grep -q "Polices : atlas refait avec" "$e2e_dir/stdout" ||
    e2e_fail "the help text's characters were not baked"
chars="$XDG_CACHE_HOME/tavirex/font_atlas_chars.txt"
for c in ș ț Κ 中 🚀; do
    grep -qF "$c" "$chars" || e2e_fail "$c is not kept for the next start: $(cat "$chars" 2>/dev/null)"
done
sleep 1 # the windows drawn again with the new glyphs
shoot 'Управление Icom' help_window_ru_Light
shoot 'Настройки' menu_window_ru_Light
shoot 'Réception' reception_window_ru_Light
e2e_close_window "$(e2e_main_bar)"
e2e_wait_app_exit 10

# The next start finds the characters in the list and bakes them with the rest: no second bake.
e2e_start_app
e2e_wait 10 shown 'Управление Icom' || e2e_fail "no help window at the second start"
sleep 2
! grep -q "Polices : atlas refait" "$e2e_dir/stdout" || e2e_fail "the kept characters were baked again"
e2e_close_window "$(e2e_main_bar)"
e2e_wait_app_exit 10
sqlite3 "$e2e_work/memories.db" "INSERT OR REPLACE INTO settings VALUES ('show_config_window', '1'),
    ('show_info_window', '0'), ('config_window_x', '300'), ('config_window_y', '60');"
e2e_start_app
shoot 'Параметры связи' config_window_ru_Light
echo "PASS: screenshots in $shots"
