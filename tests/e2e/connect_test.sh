#!/usr/bin/env bash
# Connect against the emulated radio: the main bar goes from offline (grey text, red lamp) to connected but
# unanswered (orange text; amber lamp on the compact bar) to synchronised (green), and the radio receives
# the whole state push in order once it answers.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
e2e_start_display
command -v import >/dev/null || e2e_skip "ImageMagick's import is not installed"

# Two different VFOs, so the push shows each one's own frequency, mode and filter.
sim_start
sim_seed frequency=7074000 frequency_a=7074000 frequency_b=10136000 mode_a=USB mode_b=CW filter_a=1 \
    filter_b=2 show_mid_window=0 show_right_window=0
sim_command "silent on"
e2e_start_app
bar="$(e2e_main_bar)"
e2e_expect_geometry "$bar" "0 0 900 45" "main bar at start"
read -r bx by <<<"$(e2e_client_origin "$bar")"

# The full bar's lamp sits left of the status text; find it by its red (off) body.
lamp_box() {
    import -window root -crop "600x45+$bx+$by" -depth 8 txt:- | grep -i "#E53935" |
        awk -F'[,:]' 'NR == 1 { x0 = $1; x1 = $1; y0 = $2; y1 = $2 }
                      { if ($1 < x0) x0 = $1; if ($1 > x1) x1 = $1; if ($2 < y0) y0 = $2; if ($2 > y1) y1 = $2 }
                      END { if (NR) print x0, y0, x1 - x0 + 1, y1 - y0 + 1 }'
}
# (Looked for at each try: the bar may be mapped before its first picture is drawn.)
lamp_shown() { [[ -n "$(lamp_box)" ]]; }
e2e_wait 5 lamp_shown || e2e_fail "no red status lamp on the main bar"
read -r lx ly lw lh <<<"$(lamp_box)"
((lw <= 14 && lh <= 14)) || e2e_fail "the status lamp is ${lw} x ${lh}, larger than its 14-point cell"
lamp() { e2e_colour_at_least 10 "$1" $((bx + lx)) $((by + ly)) "$lw" "$lh"; }
# The status text runs from the lamp to the button group.
text_x=$((bx + lx + lw + 2))
status_text() { e2e_colour_at_least 30 "$1" "$text_x" $((by + 8)) $((600 - lx - lw - 2)) 30; }

e2e_wait 5 status_text "#DCDCDC" || e2e_fail "the offline status text is not grey"

# Connect (the right-most button) while the radio keeps quiet: the link runs, nothing answers.
e2e_click_connect "$bar"
e2e_wait 5 status_text "#FF9100" || e2e_fail "the status text did not turn orange after Connect"
lamp "#E53935" || e2e_fail "the lamp is not red while the radio is silent"
sim_has 0 . && sim_fail "the program sent settings to a radio that never answered"

# Left alone, the bar compacts to its large lamp: amber while the radio is silent.
xdotool mousemove 1900 1070
e2e_wait 15 e2e_colour_at_least 40 "#FFAB00" "$bx" "$by" 75 45 ||
    e2e_fail "no amber lamp on the compact bar: geometry $(e2e_geometry "$bar")"
[[ "$(e2e_geometry "$bar")" == "0 0 75 45" ]] || e2e_fail "the bar is $(e2e_geometry "$bar") with its lamp"

# The radio answers: synchronised, the lamp turns green without anyone touching the bar.
sim_command "silent off"
e2e_wait 10 e2e_colour_at_least 40 "#00E676" "$bx" "$by" 75 45 || sim_fail "the compact lamp did not turn green"

# The state push: VFO A, VFO B, the active VFO, split, levels, switches, scope, USB levels, in this order;
# and receive (1C 00 00), which leaves at the first slot after it is queued, whatever else waits.
expected=(
    "07 00" "05 $(sim_hz_bcd 7074000)" "06 01 01" "1A 06 00 00"
    "07 01" "05 $(sim_hz_bcd 10136000)" "06 03 02" "1A 06 00 00"
    "07 00" "0F 00"
    "14 01 00 60" "14 02 02 55" "14 03 00 00" "14 0B 01 28" "14 0A 02 55" "14 0E 01 28" "14 15 01 28"
    "16 02 00" "11 00" "16 12 02" "1C 01 00" "16 22 00" "16 40 00" "14 12 01 28" "14 06 01 28"
    "27 10 00" "27 11 00" "27 14 00 00" "27 15 00 00 50 02 00 00"
    "1A 05 00 60 01 28" "1A 05 00 65 01 28"
)
e2e_wait 5 sim_has 0 '^1A 05 00 65 01 28$' || sim_fail "the state push did not reach its USB TX level"
sim_has 0 '^1C 00 00$' || sim_fail "the state push did not put the radio in receive (1C 00 00)"
mapfile -t sent < <(sim_settings_sent 0 | grep -v '^1C 00 00$')
for i in "${!expected[@]}"; do
    [[ "${sent[i]:-}" == "${expected[i]}" ]] ||
        sim_fail "state push frame $((i + 1)) is '${sent[i]:-none}', expected '${expected[i]}'"
done

# Back at full size: green lamp and green status text.
e2e_point $((bx + 30)) $((by + 20))
e2e_expect_geometry "$bar" "0 0 900 45" "main bar after the pointer came back"
e2e_wait 5 lamp "#00E676" || e2e_fail "the full bar's lamp is not green once synchronised"
e2e_wait 5 status_text "#00FF00" || e2e_fail "the status text is not green once synchronised"
echo "PASS"
