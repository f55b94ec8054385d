#!/usr/bin/env bash
# A voice keyer run in the real program against the emulated radio and the test sound server: the start
# button keys the radio for each transmit phase (1C 00 01, then 1C 00 00 once the phase's 2 s have passed,
# each edge within 100 ms), waits the 2 s interval, and plays the slot's MP3 into the radio codec's sink,
# recorded with parec and measured with sox.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/keyer_lib.sh"
e2e_start_display
for tool in lame sox parec pactl; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
done
[[ -n "${PULSE_SERVER:-}" ]] && pactl info >/dev/null 2>&1 || e2e_skip "no test sound server (run through scripts/test)"

sox -n -r 44100 -c 1 -b 16 "$e2e_dir/tone.wav" synth 1.5 sine 1000 vol 0.5
lame --quiet -b 128 "$e2e_dir/tone.wav" "$e2e_work/cq.mp3" || e2e_fail "lame could not make the sound"

sim_start
keyer_start_recorded keyer_mp3path_0=cq.mp3 keyer_duration_0=2 \
    keyer_interval_0=2 keyer_datamode_0=1

keyer_click_loop_button
sleep 7 # transmit, wait, transmit, and into the second wait
xdotool click 1
sleep 1
kill "$parec_pid"

# The instants at which the radio got PTT on and off after the start.
edges() { tail -n +$((mark + 1)) "$sim_record" | awk -v frame="$1" '$0 ~ frame { print $1 }'; }
mapfile -t on < <(edges ' E0 1C 00 01 FD$')
mapfile -t off < <(edges ' E0 1C 00 00 FD$')
mapfile -t data < <(edges ' E0 1A 06 01 01 FD$')
((${#on[@]} == 2)) || sim_fail "the radio got PTT on ${#on[@]} times, expected 2"
((${#off[@]} == 3)) || sim_fail "the radio got PTT off ${#off[@]} times, expected 3 (two phases and the stop)"
((${#data[@]} == 2)) || sim_fail "the radio got DATA on ${#data[@]} times, expected 2"
within() { awk -v a="$1" -v b="$2" -v want="$3" 'BEGIN { d = b - a - want; exit !(d >= -0.1 && d <= 0.1) }'; }
within "${on[0]}" "${off[0]}" 2 || sim_fail "the first phase lasted from ${on[0]} to ${off[0]}, not 2 s"
within "${off[0]}" "${on[1]}" 2 || sim_fail "the wait lasted from ${off[0]} to ${on[1]}, not 2 s"
within "${on[1]}" "${off[1]}" 2 || sim_fail "the second phase lasted from ${on[1]} to ${off[1]}, not 2 s"
awk -v d="${data[0]}" -v p="${on[0]}" 'BEGIN { exit !(d <= p) }' || sim_fail "DATA did not go on before PTT"

# Two whole 1.5 s sounds at the file's level, silences longer than 0.2 s taken out.
stat="$(sox -t raw -r 48000 -e signed -b 16 -c 1 "$e2e_dir/codec.raw" -n silence 1 0.005 2% -1 0.2 2% stat 2>&1)"
length="$(awk '/^Length/ { print $3 }' <<<"$stat")"
rms="$(awk '/^RMS *amplitude/ { print $3 }' <<<"$stat")"
awk -v l="$length" 'BEGIN { exit !(l > 2.8 && l < 3.8) }' || e2e_fail "the codec carried ${length} s of sound, not 3"
awk -v r="$rms" 'BEGIN { exit !(r > 0.30 && r < 0.40) }' || e2e_fail "the sound's level is ${rms}, not 0.35"
echo "PASS"
