#!/usr/bin/env bash
# The Vulkan renderer against the OpenGL one, and the program's own drawing against the OpenGL driver's: the
# VFO window in each theme looks the same with each (within a small pixel tolerance), the waterfall's texture
# shows the emulated radio's sweeps, and a Vulkan that cannot be had (no driver) falls back to OpenGL with one
# line. Screenshots are left in the output folder.
# Usage: renderer_test.sh path/to/tavirex path/to/civ-sim OUTPUT_FOLDER
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
shots="${3:?usage: $0 path/to/tavirex path/to/civ-sim OUTPUT_FOLDER}"
e2e_start_display
for tool in import compare; do
    command -v "$tool" >/dev/null || e2e_skip "ImageMagick's $tool is not installed"
done
mkdir -p "$shots"

# Pixels farther apart than the fuzz, out of the 460 x 548 window: antialiasing may differ a little.
max_differing=1200

# shoot NAME [ARGS...]: starts tavirex with ARGS, screenshots the VFO window into NAME.png, closes it.
shoot() {
    local name="$1" vfo vx vy
    shift
    e2e_start_app "$@"
    e2e_wait 10 e2e_window_exists 'Double VFO' || e2e_fail "$name: no VFO window"
    vfo="$(e2e_find_window 'Double VFO')"
    e2e_expect_geometry "$vfo" "40 100 460 548" "$name: VFO window"
    read -r vx vy <<<"$(e2e_client_origin "$vfo")"
    sleep 1 # the window's first pictures are drawn
    import -window root -crop "460x548+$vx+$vy" "$shots/$name.png" || e2e_fail "$name: no screenshot"
    e2e_close_window "$(e2e_main_bar)"
    e2e_wait_app_exit 10
}

renderer_is() { grep -qx "Moteur de rendu : $1.*" "$e2e_dir/stdout"; }

# expect_same A B: the two screenshots differ in at most max_differing pixels.
expect_same() {
    local differing
    differing="$(compare -metric AE -fuzz 3% "$shots/$1.png" "$shots/$2.png" "$shots/$1-vs-$2.png" 2>&1 >/dev/null ||
        true)"
    [[ "$differing" =~ ^[0-9]+$ ]] || e2e_fail "$1 against $2: compare said '$differing'"
    ((differing <= max_differing)) || e2e_fail "$1 against $2: $differing pixels differ (at most $max_differing)"
}

sqlite3 "$e2e_work/memories.db" "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT OR REPLACE INTO settings VALUES ('show_mid_window', '0'), ('show_right_window', '0');"
# Where OpenGL is only a software rasteriser (as under Xvfb) the program draws the windows itself; the driver's
# own pictures (TAVIREX_SOFTWARE_DRAWING=0) are the reference it must match.
painter_line() { grep -q '^Moteur de rendu : OpenGL (pilote logiciel llvmpipe.* : dessin par le programme)$' "$e2e_dir/stdout"; }
for theme in Dark MediumDark Colorful Light; do
    sqlite3 "$e2e_work/memories.db" "INSERT OR REPLACE INTO settings VALUES ('selected_theme', '$theme');"
    shoot "opengl_$theme"
    renderer_is OpenGL || e2e_fail "$theme: the console does not name OpenGL"
    painter_line || e2e_fail "$theme: the console does not say the program draws over a software driver"
    TAVIREX_SOFTWARE_DRAWING=0 shoot "gldriver_$theme"
    grep -qx 'Moteur de rendu : OpenGL' "$e2e_dir/stdout" || e2e_fail "$theme: the OpenGL driver did not draw"
    expect_same "opengl_$theme" "gldriver_$theme"
    shoot "vulkan_$theme" --vulkan
    renderer_is Vulkan || e2e_fail "$theme: the console does not name Vulkan"
    expect_same "vulkan_$theme" "opengl_$theme"
done

# The stored choice selects Vulkan as the switch does.
sqlite3 "$e2e_work/memories.db" "INSERT OR REPLACE INTO settings VALUES ('graphics_renderer', 'Vulkan');"
shoot vulkan_stored
renderer_is Vulkan || e2e_fail "graphics_renderer=Vulkan: the console does not name Vulkan"
sqlite3 "$e2e_work/memories.db" "DELETE FROM settings WHERE key = 'graphics_renderer';"

# No Vulkan driver: one line on standard error, then the same window drawn with OpenGL.
VK_ICD_FILENAMES="$e2e_dir/no-such-driver.json" shoot vulkan_fallback --vulkan
renderer_is OpenGL || e2e_fail "without a Vulkan driver: the console does not name OpenGL"
(($(grep -c 'Rendu Vulkan impossible' "$e2e_dir/stderr") == 1)) ||
    e2e_fail "without a Vulkan driver: expected one fallback line on standard error"
grep -q 'rendu OpenGL utilisé' "$e2e_dir/stderr" || e2e_fail "the fallback line does not say OpenGL runs"
expect_same vulkan_fallback opengl_Light

# The waterfall with Vulkan: once connected, the radio's sweeps reach the texture and colour its rows.
sim_start --scope-rate 20
sim_seed scope_show_window=1 scope_enabled=1
e2e_start_app --vulkan
# The line comes once the first window exists, which may be after the main bar is seen.
e2e_wait 15 renderer_is Vulkan || e2e_fail "scope: the console does not name Vulkan"
e2e_click_connect
xdotool mousemove 1900 1070
e2e_wait 5 grep -q "Port série physique local" "$e2e_dir/stdout" || e2e_fail "scope: the Connect click was not taken"
e2e_wait 10 e2e_window_exists 'Analyseur de Spectre' || e2e_fail "no scope window"
read -r sx sy <<<"$(e2e_client_origin "$(e2e_find_window 'Analyseur de Spectre')")"
# Bright pixels of the waterfall band (the lower part of the window), the signal's trace in the rows.
bright_rows() {
    import -window root -crop "580x120+$((sx + 10))+$((sy + 240))" -depth 8 txt:- |
        sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
        awk '$2 > 150 && $3 > 100 { n++ } END { print n + 0 }'
}
waterfall_drawn() { (($(bright_rows) >= 150)); }
e2e_wait 15 waterfall_drawn || {
    import -window root "$shots/vulkan_waterfall.png"
    sim_fail "the waterfall shows $(bright_rows) bright pixels with Vulkan"
}
import -window root -crop "604x390+$sx+$sy" "$shots/vulkan_waterfall.png"
e2e_close_window "$(e2e_main_bar)"
e2e_wait_app_exit 10
echo "PASS: screenshots in $shots"
