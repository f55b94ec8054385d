#!/usr/bin/env bash
# One radio model end to end: the real program, configured for MODEL, against civ-sim emulating that model.
# It connects, pushes its state and polls for a minute; then every distinct frame the radio received is
# listed, and each must be one the model takes: nothing refused (FA), the USB levels at the model's own menu
# items and nowhere else, no external preamplifier on the IC-9700, no scope command to the IC-7100, and the
# scope's line drawn across the whole width (the IC-7610's 689 points as well as the others' 475).
# Usage: model_frames_test.sh path/to/tavirex path/to/civ-sim MODEL [SCREENSHOTS]
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
model="${3:?usage: $0 path/to/tavirex path/to/civ-sim IC-7300|IC-705|IC-9700|IC-7100|IC-7610 [SCREENSHOTS]}"
shots="${4:-$e2e_dir}"
mkdir -p "$shots"

# What each model takes, written from the radios' references (never from the program's tables): VFO A and
# B where the model tunes, the USB AF and MOD menu items (none: the model has no known item), its scope.
case "$model" in
IC-7300) vfo_a=7074000 vfo_b=10136000 usb_af="00 60" usb_mod="00 65" scope=475 ;;
IC-705) vfo_a=145500000 vfo_b=7074000 usb_af="01 10" usb_mod="01 16" scope=475 ;;
IC-9700) vfo_a=145500000 vfo_b=144174000 usb_af="01 06" usb_mod="01 13" scope=475 ;;
# VFO A on 2 m, where the IC-7100 has no AMP2.
IC-7100) vfo_a=145500000 vfo_b=7074000 usb_af="" usb_mod="00 89" scope="" ;;
IC-7610) vfo_a=7074000 vfo_b=14074000 usb_af="00 82" usb_mod="00 89" scope=689 ;;
*) e2e_fail "unknown model $model" ;;
esac

# A display of its own: the five models run side by side.
for tool in xdotool xwininfo xprop sqlite3 import; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
done
tavirex_start_private_display "$e2e_dir" e2e_pids || e2e_skip "no display: $tavirex_display_error"

# The stored state asks for what differs most between the models: the attenuator and the tuner on, AMP2,
# USB levels of 120 (01 20 in BCD, which the IC-7100's item 00 65 would take as a receive filter), the scope.
sim_start --model "$model" --scope-rate 10 --scope-pattern edges
sim_seed selected_radio="$model" frequency="$vfo_a" frequency_a="$vfo_a" frequency_b="$vfo_b" mode_a=USB \
    mode_b=USB active_vfo=0 attenuator=1 preamp=2 tuner=1 usb_rx_level=120 usb_tx_level=120 \
    scope_show_window=1 scope_enabled=1 show_vfo_window=0 show_mid_window=0 show_right_window=0
e2e_start_app
e2e_click_connect
xdotool mousemove 1900 1070
e2e_wait 15 sim_has 0 '^05 ' || sim_fail "$model: the state push did not begin"

# The scope's picture once a few sweeps are in: the marked middle and right edge must be where they belong.
# The trace is found by its background; "high" pixels are the trace's red over the upper half.
scope_problem=""
check_scope_picture() {
    local id sx sy sw sh shot box
    id="$(e2e_find_window 'Analyseur de Spectre')"
    [[ -n "$id" ]] || {
        scope_problem="no scope window"
        return
    }
    read -r sx sy sw sh < <(shell_client_geometry "$id")
    shot="$e2e_dir/scope.txt"
    import -window root -crop "${sw}x${sh}+$sx+$sy" -depth 8 txt:- >"$shot"
    import -window root -crop "${sw}x${sh}+$sx+$sy" "$shots/model_scope_$model.png" 2>/dev/null || true
    # The spectrum area: the rows mostly filled with its background colour.
    box="$(awk -F'[,: ]+' '/#0A0C0A/ { n[$2]++; if (!($2 in lo) || $1 < lo[$2]) lo[$2] = $1; if ($1 > hi[$2]) hi[$2] = $1 }
        END { for (y in n) if (n[y] > 150) { if (y0 == "" || y + 0 < y0) y0 = y + 0; if (y + 0 > y1) y1 = y + 0
                                               if (x0 == "" || lo[y] < x0) x0 = lo[y]; if (hi[y] > x1) x1 = hi[y] }
              if (y0 != "") print x0, y0, x1, y1 }' "$shot")"
    [[ -n "$box" ]] || {
        scope_problem="no spectrum area in the scope window"
        return
    }
    local x0 y0 x1 y1
    read -r x0 y0 x1 y1 <<<"$box"
    # high FROM TO: high pixels in the columns from FROM to TO per mille of the width, upper half.
    high() {
        awk -F'[(),: ]+' -v x0="$x0" -v x1="$x1" -v y0="$y0" -v y1="$y1" -v from="$1" -v to="$2" '
            BEGIN { w = x1 - x0; a = x0 + w * from / 1000; b = x0 + w * to / 1000; mid = y0 + (y1 - y0) / 2 }
            $1 >= a && $1 <= b && $2 > y0 + 1 && $2 < mid && $3 > 180 && $4 < 140 && $5 < 80 { n++ }
            END { print n + 0 }' "$shot"
    }
    local right centre gap
    right="$(high 970 1000)"
    centre="$(high 490 510)"
    gap="$(high 850 920)"
    echo "scope picture: spectrum area $box; high pixels: right edge $right, middle $centre, 85-92 % $gap"
    if ((right < 10 || centre < 10 || gap > 0)); then
        scope_problem="the line is not drawn across the width: high pixels at the right edge $right (want >= 10),"
        scope_problem+=" in the middle $centre (want >= 10), at 85-92 % $gap (want 0); picture in $shots/model_scope_$model.png"
    fi
}
if [[ -n "$scope" ]]; then
    sleep 5
    check_scope_picture
fi

# A minute of polls.
sleep 60

echo "--- $model: every distinct frame the radio received (count, bytes after the addresses; FA = refused)"
sim_distinct_frames 0
received="$e2e_dir/payloads.txt"
sim_payloads 0 >"$received"
# received_matching EXTENDED_REGEX: the distinct payloads that match, on one line.
received_matching() { grep -E "$1" "$received" | sort -u | tr '\n' ' ' || true; }
problems=()
while read -r refused; do
    [[ -n "$refused" ]] && problems+=("refused by the $model (it has no such command or value): $refused")
done < <(sim_refused 0)

# The USB levels at the model's own items, set by the push and read by the polls; no other item.
while read -r item; do
    [[ -z "$item" ]] && continue
    [[ "$item" == "$usb_af" || "$item" == "$usb_mod" ]] ||
        problems+=("1A 05 $item is not a USB level on the $model (USB AF ${usb_af:-none}, USB MOD $usb_mod)")
done < <(sed -n 's/^1A 05 \([0-9A-F]\{2\} [0-9A-F]\{2\}\).*/\1/p' "$received" | sort -u)
usb_items=("$usb_mod")
[[ -n "$usb_af" ]] && usb_items+=("$usb_af")
for item in "${usb_items[@]}"; do
    grep -q "^1A 05 $item 01 20$" "$received" || problems+=("the USB level 120 was never set at 1A 05 $item")
    grep -q "^1A 05 $item$" "$received" || problems+=("the USB level at 1A 05 $item was never read")
done

case "$model" in
IC-9700)
    [[ -z "$(received_matching '^16 02 0[23]$')" ]] ||
        problems+=("the IC-9700's external preamplifier switched on: $(received_matching '^16 02 0[23]$')")
    ;;
IC-7100)
    [[ -z "$(received_matching '^27')" ]] ||
        problems+=("scope commands to the IC-7100, which has no scope: $(received_matching '^27')")
    ;;
esac
[[ -n "$scope_problem" ]] && problems+=("$model scope ($scope points): $scope_problem")

if ((${#problems[@]})); then
    printf 'FAULT: %s\n' "${problems[@]}" >&2
    e2e_fail "$model: ${#problems[@]} fault(s), listed above"
fi
e2e_close_window "$(e2e_main_bar)"
e2e_wait_app_exit 10
echo "PASS: $model"
