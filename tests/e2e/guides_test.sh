#!/usr/bin/env bash
# The three guides in a fresh working folder: the program puts them there at start, and each of the main
# menu's guide buttons opens its own, an existing file, in the browser (xdg-open replaced by a script that
# writes down the address it was given).
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display

mkdir -p "$e2e_dir/bin"
cat >"$e2e_dir/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >>"$e2e_dir/opened"
SCRIPT
chmod +x "$e2e_dir/bin/xdg-open"
export PATH="$e2e_dir/bin:$PATH"

guides=("Tutoriel géneral.html" "Tutoriel compilation.html" "Tutoriel virtual com0com.html")
e2e_seed show_vfo_window=0 show_mid_window=0 show_right_window=0 show_menu_window=1 menu_window_x=100 \
    menu_window_y=100 menu_window_width=300 menu_window_height=720
e2e_start_app
for guide in "${guides[@]}"; do
    [[ -f "$e2e_work/$guide" ]] || e2e_fail "no '$guide' in the working folder"
    grep -q '<html lang="fr">' "$e2e_work/$guide" || e2e_fail "'$guide' is not the shipped guide"
done
e2e_wait 10 e2e_window_exists 'glages' || e2e_fail "the main menu did not open"
read -r mx my <<<"$(e2e_client_origin "$(e2e_find_window 'glages')")"
opened() { [[ -f "$e2e_dir/opened" ]] && (($(wc -l <"$e2e_dir/opened") >= $1)); }
i=0
for y in 450 470 490; do # the three guide buttons, under the « Guides » heading
    i=$((i + 1))
    e2e_click_at $((mx + 60)) $((my + y))
    e2e_wait 10 opened "$i" || e2e_fail "the guide button $i opened nothing"
done
i=0
while IFS= read -r url; do
    guide="${guides[$i]}"
    path="${url#file://}"
    path="$(printf '%b' "${path//%/\\x}")"
    [[ "$path" == "$e2e_work/$guide" ]] || e2e_fail "button $((i + 1)) opened '$url', not '$guide'"
    [[ -f "$path" ]] || e2e_fail "button $((i + 1)) opened a file that does not exist: $path"
    i=$((i + 1))
done <"$e2e_dir/opened"
((i == 3)) || e2e_fail "$i guides opened"
echo "PASS"
