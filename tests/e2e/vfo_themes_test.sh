#!/usr/bin/env bash
# The VFO window in each of the four themes: the window and panel fills follow the theme, the large display
# and the active VFO row keep their own colours. A screenshot per theme is left in the output folder.
# Usage: vfo_themes_test.sh path/to/tavirex OUTPUT_FOLDER
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
shots="${2:?usage: $0 path/to/tavirex OUTPUT_FOLDER}"
e2e_start_display
command -v import >/dev/null || e2e_skip "ImageMagick's import is not installed"
mkdir -p "$shots"

# Theme, window fill (outside the panel), panel fill (non-interactive background).
themes=(
    "Dark #0C0C0E #19191E"
    "MediumDark #1E2226 #30343A"
    "Colorful #0A1018 #14202C"
    "Light #FFFFFF #E9EBEE"
)

colour_at() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1; }
colour_is() { [[ "$(colour_at "$1" "$2")" == "$3" ]]; }
count() { import -window root -crop "$4x$5+$2+$3" -depth 8 txt:- | grep -ci "$1" || true; }

sqlite3 "$e2e_work/memories.db" "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT OR REPLACE INTO settings VALUES ('show_mid_window', '0'), ('show_right_window', '0');"
for row in "${themes[@]}"; do
    read -r theme window_fill panel_fill <<<"$row"
    sqlite3 "$e2e_work/memories.db" "INSERT OR REPLACE INTO settings VALUES ('selected_theme', '$theme');"
    e2e_start_app
    e2e_wait 10 e2e_window_exists 'Double VFO' || e2e_fail "$theme: no VFO window"
    vfo="$(e2e_find_window 'Double VFO')"
    e2e_expect_geometry "$vfo" "40 100 460 548" "$theme: VFO window"
    read -r vx vy <<<"$(xwininfo -id "$vfo" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' ')"

    e2e_wait 5 colour_is $((vx + 10)) $((vy + 300)) "$window_fill" ||
        e2e_fail "$theme: window fill $(colour_at $((vx + 10)) $((vy + 300))), expected $window_fill"
    colour_is $((vx + 40)) $((vy + 30)) "$panel_fill" ||
        e2e_fail "$theme: panel fill $(colour_at $((vx + 40)) $((vy + 30))), expected $panel_fill"
    # Fixed colours whatever the theme: the display's dark green fill and its digits, the active row's
    # green border.
    (($(count "#050C08" $((vx + 50)) $((vy + 126)) 360 80) > 10000)) || e2e_fail "$theme: no display fill"
    (($(count "#78FFB4" $((vx + 50)) $((vy + 126)) 360 80) > 200)) || e2e_fail "$theme: no display digits"
    (($(count "#00E676" $((vx + 40)) $((vy + 40)) 380 40) > 300)) || e2e_fail "$theme: no active VFO row"

    import -window root -crop "460x548+$vx+$vy" "$shots/vfo_window_$theme.png" ||
        e2e_fail "$theme: no screenshot"
    e2e_close_window "$(e2e_main_bar)"
    e2e_wait_app_exit 10
done
echo "PASS: screenshots in $shots"
