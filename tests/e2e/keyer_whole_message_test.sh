#!/usr/bin/env bash
# A voice keyer message as long as its transmit phase (the length the duration button takes from the file) is
# heard, cycle after cycle: in the real program against the emulated radio and the test sound server, 20
# phases of a 1.5 s tone, each recorded on the radio codec's sink (the key goes down before the sound starts,
# and the phase runs from the sound). Every message's length is printed; none may be short by more than 20 ms
# (a phase counted from the key lost the 30 ms between the key and the sound, and more). The recording itself
# misses 10-15 ms at each stream's start, a plain pacat stream's too: the null sink rewinds to mix a new
# stream in, and its monitor, read in 20 ms pieces, has already sent that span.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/keyer_lib.sh"
e2e_start_display
for tool in lame sox parec pactl python3; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
done
[[ -n "${PULSE_SERVER:-}" ]] && pactl info >/dev/null 2>&1 || e2e_skip "no test sound server (run through scripts/test)"

cycles=20
sox -n -r 44100 -c 1 -b 16 "$e2e_dir/tone.wav" synth 1.5 sine 1000 vol 0.5
lame --quiet -b 128 "$e2e_dir/tone.wav" "$e2e_work/cq.mp3" || e2e_fail "lame could not make the sound"

sim_start
keyer_start_recorded keyer_mp3path_0=cq.mp3 \
    keyer_duration_0=1.5 keyer_interval_0=1 keyer_datamode_0=1

keyer_click_loop_button
# Every cycle is the phase and the wait; the stop comes in the wait after the last phase.
e2e_wait $((cycles * 4)) bash -c "(( \$(tail -n +$((mark + 1)) '$sim_record' | grep -c ' E0 1C 00 00 FD$') >= $cycles ))" ||
    sim_fail "the keyer did not finish $cycles phases"
sleep 0.5
xdotool click 1
sleep 1
kill "$parec_pid"

# The sound's runs (1 ms blocks above a twentieth of full scale, apart by more than 100 ms of silence).
python3 - "$e2e_dir/codec.raw" "$cycles" <<'PY' || e2e_fail "a keyer message was not heard whole"
import array, sys
samples = array.array("h")
samples.frombytes(open(sys.argv[1], "rb").read())
cycles = int(sys.argv[2])
loud = [max(abs(s) for s in samples[i:i + 48]) > 1638 for i in range(0, len(samples) - 48, 48)]
runs, start, quiet = [], None, 0
for i, on in enumerate(loud):
    if on:
        if start is None:
            start = i
        quiet = 0
    elif start is not None:
        quiet += 1
        if quiet > 100:
            runs.append(i - quiet + 1 - start)
            start, quiet = None, 0
if start is not None:
    runs.append(len(loud) - start)
print(f"messages heard: {len(runs)}, lengths {min(runs, default=0)} to {max(runs, default=0)} ms: {runs}")
short = [r for r in runs if r < 1480]
sys.exit(0 if len(runs) >= cycles and not short else 1)
PY
echo "PASS"
