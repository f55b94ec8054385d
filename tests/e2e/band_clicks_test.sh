#!/usr/bin/env bash
# Twelve band buttons clicked one after the other in the bands window, the link synchronised, the pointer
# brought to each by absolute moves only (as remote desktops, tablets and virtual machines move it): each
# click tunes its own band at once. The radio receives that band's frequency within half a second of the
# release, and no other frequency before the next click.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
e2e_start_display

# The bands window alone beside the bar, at its default place and size.
sim_start
sim_seed frequency=7074000 frequency_a=7074000 frequency_b=7074000 show_vfo_window=0 show_mid_window=0
e2e_start_app
bar="$(e2e_main_bar)"
read -r bx by <<<"$(e2e_client_origin "$bar")"
e2e_wait 10 e2e_window_exists 'Bandes' || e2e_fail "no bands window"
bands="$(e2e_find_window 'Bandes')"
e2e_expect_geometry "$bands" "820 100 316 488" "bands window"
read -r wx wy <<<"$(e2e_client_origin "$bands")"

sim_connect

# Each band's button centre in the window's client area (the first two rows of the bands tab) and the
# frequency its click tunes to.
declare -A button=(
    [160m]="44 79" [80m]="99 79" [40m]="155 79" [30m]="210 79" [20m]="266 79"
    [17m]="44 111" [15m]="99 111" [12m]="155 111" [10m]="210 111" [6m]="266 111"
)
declare -A tune=(
    [160m]=1840000 [80m]=3650000 [40m]=7100000 [30m]=10100000 [20m]=14200000
    [17m]=18100000 [15m]=21200000 [12m]=24900000 [10m]=28500000 [6m]=50100000
)

# The frequencies the radio was given after the mark, one a line.
frequencies_sent() { sim_settings_sent "$1" | sed -n 's/^05 //p' | while read -r bcd; do sim_bcd_hz "$bcd"; done; }
# Polls for the band's frequency for half a second from now; true when it came.
arrives_in_time() {
    local deadline
    deadline=$(($(date +%s%N) + 500000000))
    while (($(date +%s%N) < deadline)); do
        frequencies_sent "$1" | grep -qx "$2" && return 0
        sleep 0.02
    done
    frequencies_sent "$1" | grep -qx "$2"
}

report=()
declare -A wrong=()
# Checks that only the band's frequency reached the radio between its click and the next one.
only_own() {
    local others
    others="$(frequencies_sent "$1" | { grep -vx "$2" || true; } | tr '\n' ' ')"
    [[ -z "$others" ]] && return 0
    report+=("after click $3 ($4) also: $others")
    wrong[$3]=1
}

previous=()
click=0
for band in 40m 20m 160m 15m 30m 12m 80m 6m 17m 10m 40m 20m; do
    ((${#previous[@]} == 0)) || only_own "${previous[@]}"
    click=$((click + 1))
    read -r x y <<<"${button[$band]}"
    mark="$(sim_mark)"
    e2e_glide $((wx + x)) $((wy + y))
    e2e_press
    if arrives_in_time "$mark" "${tune[$band]}"; then
        report+=("click $click ($band): ${tune[$band]}")
    else
        report+=("click $click ($band): expected ${tune[$band]}, got '$(frequencies_sent "$mark" | tr '\n' ' ')'")
        wrong[$click]=1
    fi
    previous=("$mark" "${tune[$band]}" "$click" "$band")
done
sleep 0.5
only_own "${previous[@]}"
printf '%s\n' "${report[@]}"
((${#wrong[@]} == 0)) || sim_fail "${#wrong[@]} of the twelve clicks did not tune their own band at once"

e2e_close_window "$bar"
e2e_wait_app_exit 10
echo "PASS"
