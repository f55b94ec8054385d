#!/usr/bin/env bash
# The VFO window against the emulated radio: the display follows the radio's frequency, a mode button, the
# knob, the wheel, a digit click and the Space key reach the radio as CI-V frames.
# shellcheck disable=SC2046 # screen positions are handed on as separate words
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
e2e_start_display
command -v import >/dev/null || e2e_skip "ImageMagick's import is not installed"

# The program starts at 7.074 MHz, the radio at 14.074 MHz. The other default windows stay closed so none
# covers the VFO window.
sim_start
sim_seed frequency=7074000 frequency_a=7074000 frequency_b=7074000 vfo_step=10 tx_lock=0 \
    show_mid_window=0 show_right_window=0
e2e_start_app
bar="$(e2e_main_bar)"
read -r bx by <<<"$(e2e_client_origin "$bar")"
e2e_wait 10 e2e_window_exists 'Double VFO' || e2e_fail "no VFO window"
vfo="$(e2e_find_window 'Double VFO')"
e2e_expect_geometry "$vfo" "40 100 460 548" "VFO window"
read -r vx vy <<<"$(e2e_client_origin "$vfo")"

# Places in the window's client area, as the window lays them out at its default width and fonts.
at() { echo $((vx + $1)) $((vy + $2)); }
outside_panel=(10 300) # inside the window, left of the framed panel: no blinking step digit
knob=(230 278)
kilohertz_digit=(209 145 18 23) # the "4" of 07.074.000, before the second dot
tens_digit=(266 145 18 23)
cw_button=(305 420 120 20)
usb_button=(175 420 120 20)
lock_switch=(395 510)
display=(50 126 360 80) # inside the large display's frame

point() { e2e_point $(at "$1" "$2"); }
# shellcheck disable=SC2046 # "X Y"
click_at() { e2e_click_at $(at "$1" "$2"); }
region() { echo $((vx + $1)) $((vy + $2)) "$3" "$4"; }
display_sum() {
    import -window root -crop "${display[2]}x${display[3]}+$((vx + display[0]))+$((vy + display[1]))" \
        -depth 8 rgb:- | md5sum | cut -c1-32
}
display_is() { [[ "$(display_sum)" == "$1" ]]; }
display_is_not() { [[ "$(display_sum)" != "$1" ]]; }
lit() { e2e_colour_at_least 1000 "#00E676" $(region "${@}"); }

point "${outside_panel[@]}"
digits_drawn() { e2e_colour_at_least 200 "#78FFB4" $(region "${display[@]}"); }
e2e_wait 5 digits_drawn || e2e_fail "the large display shows no digits"
own_display="$(display_sum)" # 07.074.000, the program's remembered frequency

# Connect: the push holds. The radio ends on the program's frequency, the display keeps it, and the radio's
# former frequency is never sent back.
mark="$(sim_mark)"
e2e_click_connect
point "${outside_panel[@]}"
sim_await 10 "$mark" '^1C 00 00$' "state push"
sim_await_frequency "$mark" 7074000 "the state push"
sleep 2 # the push written and its hold over: the radio's reports are taken again
display_is "$own_display" || e2e_fail "the display did not keep the program's frequency after the push"
[[ "$(sim_last_frequency "$mark")" == 7074000 ]] || sim_fail "the radio's former frequency was sent back"

# The radio's own knob: the display follows it, pixel for pixel the same as the program draws 7.074 MHz,
# and nothing is sent back to the radio.
mark="$(sim_mark)"
sim_command "knob 1000"
e2e_wait 5 display_is_not "$own_display" || e2e_fail "the display did not follow the radio's knob"
sim_command "knob -1000"
e2e_wait 5 display_is "$own_display" || e2e_fail "the display did not follow the radio back to 7.074 MHz"
[[ -z "$(sim_last_frequency "$mark")" ]] || sim_fail "the radio's own knob was sent back to it"

# A mode button: SetMode with the current filter, then SetDataMode; the button lights.
sleep 0.6 # the radio's reports are taken again 500 ms after a local change
mark="$(sim_mark)"
click_at "${cw_button[0]}" $((cw_button[1] + 9))
sim_await 3 "$mark" '^1A 06 00 00$' "CW button"
mapfile -t sent < <(sim_settings_sent "$mark")
[[ "${sent[*]}" == "06 03 01 1A 06 00 00" ]] || sim_fail "the CW button sent '${sent[*]}'"
point "${outside_panel[@]}"
e2e_wait 3 lit "${cw_button[@]}" || e2e_fail "the CW button is not lit"
lit "${usb_button[@]}" && e2e_fail "the USB button is still lit"

# The on-screen knob: 50 points of drag to the right are ten steps of 10 Hz.
mark="$(sim_mark)"
point "${knob[@]}"
sleep 0.15
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    point $((knob[0] + 5 * step)) "${knob[1]}"
    sleep 0.03
done
xdotool mouseup 1
sim_await_frequency "$mark" 7074100 "knob drag"

# The wheel over the panel: one step a notch, up and down.
for button in 4 4 4 5; do
    xdotool click "$button"
    sleep 0.2
done
sim_await_frequency "$mark" 7074120 "wheel"

# A fast wheel: 50 notches 10 ms apart, several to a frame, all count (500 Hz at the 10 Hz step).
mark="$(sim_mark)"
xdotool click --repeat 50 --delay 10 4
sim_await_frequency "$mark" 7074620 "fast wheel"

# A click on the kilohertz digit makes it the step: it lights and the next notch tunes by 1 kHz.
mark="$(sim_mark)"
click_at $((kilohertz_digit[0] + 8)) $((kilohertz_digit[1] + 11))
point "${outside_panel[@]}"
step_digit() { e2e_colour_at_least 30 "#FFEB3B" $(region "$@"); }
e2e_wait 3 step_digit "${kilohertz_digit[@]}" || e2e_fail "the kilohertz digit is not the step digit"
step_digit "${tens_digit[@]}" && e2e_fail "the tens digit is still lit"
sim_has "$mark" . && sim_fail "a digit click sent '$(sim_settings_sent "$mark")'"
point "${knob[@]}"
sleep 0.15
xdotool click 4
sim_await_frequency "$mark" 7075620 "wheel after the digit click"

# Space, momentary: held (the keyboard repeats it), it keys once; released, it unkeys.
xdotool windowactivate --sync "$vfo"
point "${outside_panel[@]}"
sleep 0.2
mark="$(sim_mark)"
xdotool keydown space
sim_await 3 "$mark" '^1C 00 01$' "Space pressed"
sleep 1.2
(($(sim_count "$mark" '^1C 00 0[01]$') == 1)) || sim_fail "holding Space sent more than one key frame"
xdotool keyup space
sim_await 3 "$mark" '^1C 00 00$' "Space released"

# The lock switch: latching Space. It sends nothing itself.
mark="$(sim_mark)"
click_at "${lock_switch[@]}"
point "${outside_panel[@]}"
sleep 0.3
sim_has "$mark" . && sim_fail "the lock switch sent '$(sim_settings_sent "$mark")'"
e2e_wait 3 lit $((lock_switch[0] - 30)) $((lock_switch[1] - 12)) 60 24 || e2e_fail "the lock switch is not lit"
xdotool windowactivate --sync "$vfo"
xdotool key space
sim_await 3 "$mark" '^1C 00 01$' "Space latched on"
sleep 0.4
sim_has "$mark" '^1C 00 00$' && sim_fail "Space unkeyed on release in latching mode"
# Held past the repeat delay, it toggles once, not at the repeat rate.
mark="$(sim_mark)"
xdotool keydown space
sim_await 3 "$mark" '^1C 00 00$' "Space latched off"
sleep 1.2
xdotool keyup space
sleep 0.3
(($(sim_count "$mark" '^1C 00 0[01]$') == 1)) || sim_fail "holding Space in latching mode toggled more than once"

# What the window changed is saved with the rest on close.
e2e_close_window "$bar"
e2e_wait_app_exit 10
for expected in frequency=7075620 vfo_step=1000 mode=CW tx_lock=1; do
    got="$(e2e_setting "${expected%%=*}")"
    [[ "$got" == "${expected#*=}" ]] || e2e_fail "${expected%%=*} saved as '$got', expected '${expected#*=}'"
done
echo "PASS"
