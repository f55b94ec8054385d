#!/usr/bin/env bash
# First start in an empty working folder: the VFO, reception and bands windows at their default places, raised
# to their minimum sizes (and the correction reported), the other windows closed.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display
e2e_start_app

# Title fragment (the search is a plain regular expression), full title, geometry.
check_window() {
    e2e_wait 10 e2e_window_exists "$1" || e2e_fail "no window '$2'"
    local id
    id="$(e2e_find_window "$1")"
    [[ "$(xdotool getwindowname "$id")" == "$2" ]] || e2e_fail "title '$(xdotool getwindowname "$id")'"
    e2e_expect_geometry "$id" "$3" "$2"
}
check_window 'Double VFO' "🎛 Double VFO & Modes" "40 100 460 548"
check_window 'ception' "📊 Réception & Métrologie" "520 100 280 545"
check_window 'Bandes' "📋 Bandes, Mémoires & Base EiBi" "820 100 316 488"
for title in "Analyseur de Spectre" "Horloge Station"; do
    [[ -z "$(e2e_find_window "$title")" ]] || e2e_fail "'$title' is open on a first start"
done
count="$(xdotool search --onlyvisible --name . | wc -l)"
((count == 4)) || e2e_fail "$count windows open, expected the bar and three windows"
grep -q "Dimensions des viewports inférieures aux formats minima" "$e2e_dir/stdout" ||
    e2e_fail "the size correction was not reported"
echo "PASS"
