#!/usr/bin/env bash
# The transmitter's edges beyond the program's end, each timed at the emulated radio: the power button while
# the keyer keys with DATA on (PTT off, DATA off, then the power-off); the power button behind a CAT program's
# backlog of 80 frames (the release within 50 ms); SIGTERM while the window thread stalls 5 s under the
# keyer's key (PTT and DATA off within 100 ms); Server mode, a CAT program's key, SIGSTOP for 4 s then
# SIGCONT (the bridge says the guard released, holds no key, and a new key goes through at once); Server mode
# with the radio's port absent (a CAT key is refused naming the port). Each row's figure is printed.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/keying_lib.sh"
e2e_start_display
for tool in lame sox pactl; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
done
[[ -n "${PULSE_SERVER:-}" ]] && pactl info >/dev/null 2>&1 || e2e_skip "no test sound server (run through scripts/test)"
sox -n -r 44100 -c 1 -b 16 "$e2e_dir/tone.wav" synth 8 sine 1000 vol 0.5
lame --quiet -b 128 "$e2e_dir/tone.wav" "$e2e_work/cq.mp3" || e2e_fail "lame could not make the sound"

sim_start
sim_pid="${e2e_pids[-1]}"
seed() { # KEYER_WINDOW SETTING=VALUE...
    sqlite3 "$e2e_work/memories.db" "DELETE FROM settings WHERE key = 'proxy_port_name'" 2>/dev/null || true
    sim_seed connection_mode=Local show_mid_window=0 show_right_window=0 show_vfo_window=1 vfo_window_x=40 \
        vfo_window_y=100 vfo_window_width=460 vfo_window_height=548 tx_lock=0 show_keyer_window="$1" \
        keyer_window_x=520 keyer_window_y=200 keyer_window_width=717 keyer_window_height=412 \
        keyer_mp3path_0=cq.mp3 keyer_duration_0=8 keyer_interval_0=2 keyer_datamode_0=1 "${@:2}"
}
# The main bar's power button, left of the layout reset and the connect button.
power_x=612
click_power() { click_client "$e2e_main_bar_pattern" "$power_x" 22; }
# The setting frames after MARK, in order, of the release and the power: "1C 00 00,1A 06 00 00,18 00,".
release_order() {
    sim_settings_sent "$1" | grep -E '^(1C 00 0[01]|1A 06 0[01].*|18 0[01])$' | tr '\n' ','
}
end_app() {
    if ! app_gone; then kill -TERM "$e2e_app_pid"; fi
    e2e_wait 10 app_gone || e2e_fail "$1: the program did not end"
    wait "$e2e_app_pid" || true
    e2e_app_pid=""
    if [[ -n "${cat_pid:-}" ]]; then kill -TERM "$cat_pid" 2>/dev/null || true; wait "$cat_pid" 2>/dev/null || true; fi
    cat_pid=""
}
# The power rows leave the radio switched off: a new emulated radio, switched on, for the next row.
power_radio_on() {
    exec 7>&-
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    rm -f "$e2e_dir/sim.in" "$sim_link"
    sim_start
    sim_pid="${e2e_pids[-1]}"
}
results=()

# The power button while the keyer keys with DATA on: PTT off, DATA off, then the power-off, nothing keyed
# again.
seed 1
start_connected
key_radio keyer
mark="$(sim_mark)"
click_power
e2e_wait 5 sim_has "$mark" '^18 00$' || sim_fail "power + keyer: the radio was not switched off"
order="$(release_order "$mark")"
[[ "$order" == "1C 00 00,1A 06 00 00,18 00," ]] ||
    sim_fail "power + keyer: the radio received '$order', not PTT off, DATA off, then the power-off"
results+=("$(printf '%-28s %s' "power + keyer's DATA" "$order")")
end_app "power + keyer"
power_radio_on

# The power button behind a CAT program's backlog: 80 frames (VFO selects and frequencies, none merging)
# queued, then the click; the release jumps them.
seed 0 proxy_port_name="$cat_port"
start_cat_program E0
start_connected
key_radio button
python3 - "$cat_send" <<'PY'
import sys
frames = b""
for i in range(40):
    hz = f"{7_000_000 + 1000 * i:010d}"
    bcd = bytes(int(hz[j:j + 2]) // 10 * 16 + int(hz[j:j + 2]) % 10 for j in range(8, -1, -2))
    frames += bytes.fromhex(f"FE FE 94 E0 07 0{i % 2} FD") + bytes.fromhex("FE FE 94 E0 05") + bcd + b"\xfd"
open(sys.argv[1], "wb").write(frames)
PY
kill -ALRM "$cat_pid"
sleep 0.2
mark="$(sim_mark)"
window="$(e2e_find_window "$e2e_main_bar_pattern")"
read -r bx by <<<"$(e2e_client_origin "$window")"
e2e_point $((bx + power_x)) $((by + 22))
sleep 0.15
delay="$(act_and_time "$mark" xdotool click 1)" || sim_fail "power + backlog: the radio was left keyed"
e2e_wait 5 sim_has "$mark" '^18 00$' || sim_fail "power + backlog: the radio was not switched off"
# The backlog's frequencies the radio received after the release: it still waited when the release went.
waiting="$(sim_settings_sent "$mark" | awk '/^1C 00 00$/ { released = 1 } released && /^05 / { n++ } END { print n + 0 }')"
((waiting > 0)) || sim_fail "power + backlog: no backlog waited behind the release"
results+=("$(printf '%-28s %5d ms (%s backlog frequencies after)' "power + 80-frame backlog" "$delay" "$waiting")")
((delay < 50)) || sim_fail "power + backlog: the release came $delay ms after the click"
sim_has "$mark" '^1C 00 01$' && sim_fail "power + backlog: keyed again"
end_app "power + backlog"
power_radio_on

# SIGTERM while the window thread stalls 5 s under the keyer's key: PTT and DATA off from the link.
seed 1
TAVIREX_TEST_WINDOW_STALL_MS=5000 start_connected
mark="$(sim_mark)"
click_client 'Keyer vocal' 275 322
e2e_wait 5 sim_has "$mark" '^1C 00 01$' || sim_fail "stall + TERM: the keyer did not key"
sleep 0.5 # inside the stall, well before the window watch's 2 s
mark="$(sim_mark)"
mapfile -t edge < <(delays "$mark" 2 '1C 00 00' '1A 06 00 00' signal "$e2e_app_pid" TERM) ||
    sim_fail "stall + TERM: the radio was left keyed or in DATA"
((${#edge[@]} == 2)) || sim_fail "stall + TERM: the radio was left keyed or in DATA"
results+=("$(printf '%-28s PTT off %d ms, DATA off %d ms' "stall 5 s + TERM (keyer)" "${edge[0]}" "${edge[1]}")")
((edge[0] < 100 && edge[1] < 100)) || sim_fail "stall + TERM: PTT off after ${edge[0]} ms, DATA off after ${edge[1]} ms"
end_app "stall + TERM"

# Server mode: a CAT program keys, the program is stopped 4 s (SIGSTOP: the guard releases at 2 s) and
# continued; the bridge says so once, writes the release again, holds no key, and a new key goes at once.
start_cat_program E0
seed 0
start_server
mark="$(sim_mark)"
kill -USR1 "$cat_pid"
e2e_wait 5 sim_has "$mark" '^1C 00 01$' || sim_fail "server + STOP: the CAT program's key did not reach the radio"
sleep 0.3
mark="$(sim_mark)"
kill -STOP "$e2e_app_pid"
sleep 4
sim_has "$mark" '^1C 00 00$' || sim_fail "server + STOP: the guard did not release the stopped program's key"
kill -CONT "$e2e_app_pid"
resumed() { says "$e2e_dir/stderr" "Programme suspendu pendant l'émission du programme CAT (port proxy"; }
e2e_wait 2 resumed || e2e_fail "server + STOP: the bridge did not say the guard released the radio"
sleep 0.3
(($(grep -c "Programme suspendu pendant l'émission" "$e2e_dir/stderr") == 1)) ||
    e2e_fail "server + STOP: the release after the stop was not said once"
mark="$(sim_mark)"
started="$(date +%s%N)"
kill -USR1 "$cat_pid"
e2e_wait 3 sim_has "$mark" '^1C 00 01$' || sim_fail "server + STOP: a new CAT key did not reach the radio"
taken=$((($(date +%s%N) - started) / 1000000))
results+=("$(printf '%-28s new CAT key at the radio %d ms after it was sent' "server + STOP 4 s + CONT" "$taken")")
((taken < 500)) || sim_fail "server + STOP: the new key took $taken ms"
mark="$(sim_mark)"
delay="$(signal_and_time "$mark" "$e2e_app_pid" TERM)" || sim_fail "server + STOP: the new key was left on"
end_app "server + STOP"

# Server mode with the radio's port absent: the CAT key is refused, naming the port.
start_cat_program E0
seed 0
absent="$e2e_dir/no-such-radio"
start_server_on "$absent"
kill -USR1 "$cat_pid"
refused() { says "$e2e_dir/stderr" "PTT refusé : port série de la radio $absent non ouvert"; }
e2e_wait 3 refused || e2e_fail "absent port: the refusal does not name the port"
says "$e2e_dir/stderr" "aucune garde PTT active" && e2e_fail "absent port: refused as if no guard ran"
results+=("$(printf '%-28s %s' "server, radio port absent" "$(grep -o 'PTT refusé : [^,]*' "$e2e_dir/stderr" | head -n 1)")")
end_app "absent port"

printf '%s\n' "${results[@]}"
echo "PASS"
