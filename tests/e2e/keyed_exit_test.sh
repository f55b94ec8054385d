#!/usr/bin/env bash
# Whatever ends the program while it keeps the radio keyed, the radio goes back to receive within 100 ms and
# nothing is written to it afterwards. A table over the real program and the emulated radio: keyed by the VFO
# window's transmit button, or by a voice-keyer phase (DATA then PTT), then ended by SIGHUP, SIGQUIT, SIGTERM,
# SIGINT, the X server killed (a display of the row's own), SIGSEGV, SIGABRT or SIGKILL. The caught signals
# and the lost display end the program as the close does (PTT off, then DATA off, then the save); for the
# crash, the abort and the kill, the guard beside the program writes the release. Each row's delay from the
# signal to the radio's 1C 00 00 is printed.
# Then a window thread stalled for 3 s (a test hook) while the transmit button keys: the link releases the
# key after 2 s and the main bar tells why once the window runs again.
# Then the rows of a keyed program whose windows are out of sight or out of reach: every window hidden by the
# desktop's "show desktop" for 30 s, keyed by the button and by the keyer (no release, the keyer's phases on
# time, the radio's knob taken in, then SIGTERM ends it within 1 s with the settings saved); a second click on
# the transmit button made while the X server is stopped for 5 s (the link releases at 2 s; the click, which
# the server delivers after, never keys again); SIGTERM then the X server killed 0-800 ms later, 20 runs, never
# a crash; the standard output's reader gone (`tavirex | head -n 1`), the program runs on.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
# A display of the test's own: the X rows start another one and kill it.
unset DISPLAY
e2e_start_display
for tool in lame sox pactl; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
done
[[ -n "${PULSE_SERVER:-}" ]] && pactl info >/dev/null 2>&1 || e2e_skip "no test sound server (run through scripts/test)"
command -v Xvfb >/dev/null || e2e_skip "Xvfb is not installed"
sox -n -r 44100 -c 1 -b 16 "$e2e_dir/tone.wav" synth 8 sine 1000 vol 0.5
lame --quiet -b 128 "$e2e_dir/tone.wav" "$e2e_work/cq.mp3" || e2e_fail "lame could not make the sound"

sim_start
sim_pid="${e2e_pids[-1]}"
main_display="$DISPLAY"
seed() {
    sim_seed show_mid_window=0 show_right_window=0 show_vfo_window=1 vfo_window_x=40 vfo_window_y=100 \
        vfo_window_width=460 vfo_window_height=548 tx_lock=0 show_keyer_window="$1" keyer_window_x=520 \
        keyer_window_y=200 keyer_window_width=717 keyer_window_height=412 keyer_mp3path_0=cq.mp3 \
        keyer_duration_0=8 keyer_interval_0=2 keyer_datamode_0=1
}

# The processes other than the emulated radio that hold the radio's port.
port_holders() {
    local port
    port="$(readlink -f "$sim_link")"
    find /proc/[0-9]*/fd -lname "$port" 2>/dev/null | cut -d/ -f3 | sort -u | grep -vx "$sim_pid" || true
}
port_free() { [[ -z "$(port_holders)" ]]; }
app_gone() { ! kill -0 "$e2e_app_pid" 2>/dev/null; }
# Sends SIGNAL to PID, then watches the radio's record for its first PTT off after the mark; prints the delay
# in milliseconds (fails after 3 s). One process for both, so the figure is the program's, not the shell's.
signal_and_time() {
    python3 - "$sim_record" "$1" "$2" "$3" <<'PY'
import os, signal, sys, time
record, mark, pid, name = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
with open(record) as f:
    lines = f.read().split("\n")[mark:]
start = time.monotonic()
os.kill(pid, getattr(signal, "SIG" + name))
while time.monotonic() - start < 3:
    with open(record) as f:
        fresh = f.read().split("\n")[mark:]
    if any(line.endswith(" E0 1C 00 00 FD") for line in fresh):
        print(int((time.monotonic() - start) * 1000))
        sys.exit(0)
    time.sleep(0.001)
sys.exit(1)
PY
}

# As e2e_start_app, with SIGINT and SIGQUIT at their defaults as a terminal starts a program (a background
# job of a script starts with both ignored, and the program keeps a signal ignored from its start).
start_app() {
    e2e_point 1900 1070
    (cd "$e2e_work" && exec env --default-signal=INT,QUIT "$e2e_binary" >"$e2e_dir/stdout" 2>"$e2e_dir/stderr") &
    e2e_app_pid=$!
    e2e_wait 20 e2e_window_exists "$e2e_main_bar_pattern" || e2e_fail "the main bar did not appear"
}

# Starts the program on the current display, connects it and waits for the state push.
start_connected() {
    start_app
    local bar bx by mark
    bar="$(e2e_main_bar)"
    read -r bx by <<<"$(e2e_client_origin "$bar")"
    e2e_wait 10 e2e_window_exists 'Double VFO' || e2e_fail "no VFO window"
    mark="$(sim_mark)"
    e2e_point $((bx + 860)) $((by + 22))
    sleep 0.15
    xdotool click 1
    e2e_wait 10 sim_has "$mark" '^1C 00 00$' || sim_fail "the link did not synchronise"
    sleep 0.5 # the rest of the state push
    bar_x=$bx
    bar_y=$by
}

click_client() {
    local window x y
    window="$(e2e_find_window "$1")"
    read -r x y <<<"$(e2e_client_origin "$window")"
    e2e_point $((x + $2)) $((y + $3))
    sleep 0.15
    xdotool click 1
}

# Keys the radio as the row says and waits until it is keyed.
key_radio() {
    local mark
    mark="$(sim_mark)"
    case "$1" in
    button) click_client 'Double VFO' 150 510 ;;
    keyer)
        e2e_wait 10 e2e_window_exists 'Keyer vocal' || e2e_fail "the keyer window did not open"
        click_client 'Keyer vocal' 275 322
        ;;
    esac
    e2e_wait 5 sim_has "$mark" '^1C 00 01$' || sim_fail "$1: the radio was not keyed"
    if [[ "$1" == keyer ]]; then sim_has "$mark" '^1A 06 01 01$' || sim_fail "keyer: DATA was not on"; fi
    sleep 0.5 # well inside the key
}

# The exit status a door ends the program with.
expected_status() {
    case "$1" in
    HUP | QUIT | TERM | INT) echo 0 ;;
    X) echo 1 ;;
    SEGV) echo 139 ;;
    ABRT) echo 134 ;;
    KILL) echo 137 ;;
    esac
}

results=()
row() {
    local keying="$1" door="$2" name="$1 + $2" row_pids=()
    seed "$([[ "$keying" == keyer ]] && echo 1 || echo 0)"
    if [[ "$door" == X ]]; then
        local -a own=()
        tavirex_start_private_display "$e2e_dir/x-$keying" own || e2e_skip "no display: $tavirex_display_error"
        row_pids=("${own[@]}")
        e2e_pids+=("${own[@]}")
    fi
    start_connected
    key_radio "$keying"
    local mark delay status
    mark="$(sim_mark)"
    if [[ "$door" == X ]]; then
        delay="$(signal_and_time "$mark" "${row_pids[0]}" KILL)" || sim_fail "$name: the radio was left keyed"
    else
        delay="$(signal_and_time "$mark" "$e2e_app_pid" "$door")" || sim_fail "$name: the radio was left keyed"
    fi
    results+=("$(printf '%-14s %5d ms' "$name" "$delay")")
    e2e_wait 10 app_gone || e2e_fail "$name: the program did not end"
    status=0
    wait "$e2e_app_pid" || status=$?
    e2e_app_pid=""
    ((status == $(expected_status "$door"))) ||
        e2e_fail "$name: exit status $status, expected $(expected_status "$door")"
    if [[ "$keying" == keyer ]]; then
        local order
        order="$(sim_settings_sent "$mark" | grep -E '^(1C 00 0[01]|1A 06 0[01].*)$' | tr '\n' ',')"
        [[ "$order" =~ ^(1C\ 00\ 00,)+1A\ 06\ 00\ 00, ]] ||
            sim_fail "$name: the release was '$order', not PTT off then DATA off"
    fi
    sim_has "$mark" '^1C 00 01$' && sim_fail "$name: the radio was keyed again"
    e2e_wait 3 port_free || e2e_fail "$name: the port is still held by $(port_holders)"
    local after
    after="$(sim_mark)"
    sleep 0.5
    (($(sim_mark) == after)) || sim_fail "$name: written to the radio after the guard was done"
    ((delay < 100)) || sim_fail "$name: the radio was unkeyed $delay ms after the signal"
    case "$door" in
    SEGV | ABRT | KILL) grep -q 'Garde PTT' "$e2e_dir/stderr" || e2e_fail "$name: the guard did not say it released" ;;
    X) grep -q 'Affichage X perdu' "$e2e_dir/stderr" || e2e_fail "$name: the lost display is not told" ;;
    esac
    if [[ "$door" == X ]]; then
        kill "${row_pids[1]}" 2>/dev/null || true
        export DISPLAY="$main_display"
    fi
}

for keying in button keyer; do
    for door in HUP QUIT TERM INT X SEGV ABRT KILL; do
        row "$keying" "$door"
    done
done

# The window thread stalls 3 s on the frame after the key reached the radio.
seed 0
e2e_start_app_stalled() {
    TAVIREX_TEST_WINDOW_STALL_MS=3000 start_connected
}
e2e_start_app_stalled
mark="$(sim_mark)"
click_client 'Double VFO' 150 510
e2e_wait 5 sim_has "$mark" '^1C 00 01$' || sim_fail "stall: the radio was not keyed"
e2e_wait 5 sim_has "$mark" '^1C 00 00$' || sim_fail "stall: the key was not released"
edge() { tail -n +$((mark + 1)) "$sim_record" | awk -v frame="$1" '$0 ~ frame { print $1; exit }'; }
held="$(awk -v a="$(edge ' E0 1C 00 01 FD$')" -v b="$(edge ' E0 1C 00 00 FD$')" 'BEGIN { printf "%d", (b - a) * 1000 }')"
results+=("$(printf '%-14s %5d ms (key to release)' "stalled window" "$held")")
((held >= 1900 && held <= 2100)) || sim_fail "stall: the key was released after $held ms, not 2 s"
grep -q "PTT relâché : la fenêtre ne répond plus depuis 2 s" "$e2e_dir/stdout" || e2e_fail "stall: no console line"
# Once the window runs again the main bar's status is orange (the release told before the link's state).
sleep 1.5
e2e_wait 5 e2e_colour_at_least 100 "#FF9100" "$bar_x" "$bar_y" 900 45 || e2e_fail "stall: the main bar does not tell the release"
sim_has "$mark" '^1C 00 01$' && [[ "$(sim_count "$mark" '^1C 00 01$')" -gt 1 ]] && sim_fail "stall: keyed again"
kill -TERM "$e2e_app_pid"
e2e_wait_app_exit 10

# Every window hidden by openbox's "show desktop" (Super+D) for 30 s while keyed.
edges() { tail -n +$((mark + 1)) "$sim_record" | awk -v frame="$1" '$0 ~ frame { print $1 }'; }
window_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
# "SECONDS on|off" for each PTT change the radio received after MARK.
ptt_edges() {
    tail -n +$(($1 + 1)) "$sim_record" |
        awk '/ E0 1C 00 01 FD$/ { print $1, "on" } / E0 1C 00 00 FD$/ { print $1, "off" }'
}
keyed_now() { [[ "$(ptt_edges 0 | tail -n 1 | cut -d' ' -f2)" == on ]]; }
hidden_row() {
    local keying="$1" name="$1 + hidden" bar vfo delay status
    sim_seed show_mid_window=0 show_right_window=0 show_vfo_window=1 vfo_window_x=40 vfo_window_y=100 \
        vfo_window_width=460 vfo_window_height=548 tx_lock=0 \
        show_keyer_window="$([[ "$keying" == keyer ]] && echo 1 || echo 0)" keyer_window_x=520 keyer_window_y=200 \
        keyer_window_width=717 keyer_window_height=412 keyer_mp3path_0=cq.mp3 keyer_duration_0=8 \
        keyer_interval_0=2 keyer_datamode_0=1
    start_connected
    bar="$(e2e_main_bar)"
    vfo="$(e2e_find_window 'Double VFO')"
    key_radio "$keying"
    mark="$(sim_mark)"
    xdotool key super+d
    e2e_wait 3 eval '! window_mapped "$bar" && ! window_mapped "$vfo"' || e2e_fail "$name: the desktop was not shown"
    sleep 5
    # The radio's own knob: its report is taken in while nothing is shown (the frequency the hide's
    # precautionary save wrote, 1 kHz up).
    local before
    before="$(e2e_setting frequency)"
    sim_command "knob 1000"
    sleep 25
    window_mapped "$bar" && e2e_fail "$name: the main bar came back by itself"
    window_mapped "$vfo" && e2e_fail "$name: the VFO window came back by itself"
    grep -q "ne répond plus" "$e2e_dir/stdout" && e2e_fail "$name: the window watch released the key"
    if [[ "$keying" == button ]]; then
        [[ -z "$(edges ' E0 1C 00 00 FD$')" ]] || sim_fail "$name: released while hidden"
    else
        # 8 s phases and 2 s waits, each edge on time within 100 ms, for the whole 30 s.
        ptt_edges "$mark" | awk -v name="$name" '
            { if (n++ && ($2 == kind || $1 - last - ($2 == "off" ? 8 : 2) > 0.1 || $1 - last - ($2 == "off" ? 8 : 2) < -0.1))
                  { print name ": " kind " at " last ", then " $2 " at " $1 > "/dev/stderr"; bad = 1 }
              last = $1; kind = $2 }
            END { exit bad || n < 5 }' || sim_fail "$name: the keyer's loop was not on time"
        e2e_wait 12 keyed_now || sim_fail "$name: the keyer stopped keying"
        sleep 0.5
    fi
    mark="$(sim_mark)"
    delay="$(signal_and_time "$mark" "$e2e_app_pid" TERM)" || sim_fail "$name: the radio was left keyed"
    e2e_wait 1 app_gone || e2e_fail "$name: the program did not end within 1 s of SIGTERM"
    status=0
    wait "$e2e_app_pid" || status=$?
    e2e_app_pid=""
    ((status == 0)) || e2e_fail "$name: exit status $status"
    ((delay < 100)) || sim_fail "$name: the radio was unkeyed $delay ms after the signal"
    (($(e2e_setting frequency) == before + 1000)) ||
        e2e_fail "$name: frequency saved as '$(e2e_setting frequency)', not 1 kHz above $before"
    results+=("$(printf '%-14s %5d ms (SIGTERM after 30 s hidden)' "$name" "$delay")")
    xdotool key super+d # the desktop's windows back for the next row
}
for keying in button keyer; do
    hidden_row "$keying"
done

# A second click on the transmit button during a real 5 s stall: the X server stopped while keyed.
row_pids=()
tavirex_start_private_display "$e2e_dir/x-stall" row_pids || e2e_skip "no display: $tavirex_display_error"
e2e_pids+=("${row_pids[@]}")
seed 0
start_connected
key_radio button
window="$(e2e_find_window 'Double VFO')"
read -r vx vy <<<"$(e2e_client_origin "$window")"
# The click goes through one xdotool connected before the stop, so the server holds it as it would a real
# click made while it was stopped, and delivers it when it runs again.
mkfifo "$e2e_dir/stall-pointer"
xdotool - <"$e2e_dir/stall-pointer" >/dev/null 2>&1 &
e2e_pids+=($!)
exec 9>"$e2e_dir/stall-pointer"
echo "mousemove $((vx + 150)) $((vy + 510))" >&9
sleep 0.3
mark="$(sim_mark)"
kill -STOP "${row_pids[0]}"
sleep 1.2 # 1.7 s after the key
echo "click 1" >&9
sleep 3.8
kill -CONT "${row_pids[0]}"
sleep 3 # the click taken in, and time for a wrong key to reach the radio
exec 9>&-
mapfile -t off < <(edges ' E0 1C 00 00 FD$')
((${#off[@]} >= 1)) || sim_fail "stalled X: the key was not released"
sim_has "$mark" '^1C 00 01$' && sim_fail "stalled X: the click made during the stall keyed again"
results+=("$(printf '%-14s no key again (released at %s s)' "stalled X" "${off[0]}")")
kill -TERM "$e2e_app_pid"
e2e_wait_app_exit 10
kill "${row_pids[1]}" 2>/dev/null || true
export DISPLAY="$main_display"

# SIGTERM, then the X server killed 0 to 800 ms later: released, saved, never a crash.
for ((run = 0; run < 20; run++)); do
    row_pids=()
    tavirex_start_private_display "$e2e_dir/x-term-$run" row_pids || e2e_skip "no display: $tavirex_display_error"
    e2e_pids+=("${row_pids[@]}")
    seed 0
    start_connected
    key_radio button
    mark="$(sim_mark)"
    gap_ms=$((run * 800 / 19))
    kill -TERM "$e2e_app_pid"
    sleep "$(awk -v ms="$gap_ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
    kill -KILL "${row_pids[0]}"
    e2e_wait 10 app_gone || e2e_fail "TERM + X after $gap_ms ms: the program did not end"
    status=0
    wait "$e2e_app_pid" || status=$?
    e2e_app_pid=""
    ((status == 0 || status == 1)) || e2e_fail "TERM + X after $gap_ms ms: exit status $status"
    e2e_wait 3 sim_has "$mark" '^1C 00 00$' || sim_fail "TERM + X after $gap_ms ms: the radio was left keyed"
    kill "${row_pids[1]}" 2>/dev/null || true
    export DISPLAY="$main_display"
done
results+=("$(printf '%-14s 20 runs, exit 0 or 1' "TERM + X")")

# The standard output's reader reads one line and goes: the program runs on, and ends as it should.
seed 0
mkfifo "$e2e_dir/out"
e2e_point 1900 1070
(cd "$e2e_work" && exec "$e2e_binary" >"$e2e_dir/out" 2>"$e2e_dir/stderr") &
e2e_app_pid=$!
head -n 1 <"$e2e_dir/out" >"$e2e_dir/first_line"
e2e_wait 20 e2e_window_exists "$e2e_main_bar_pattern" || e2e_fail "head: the main bar did not appear"
bar="$(e2e_main_bar)"
read -r bx by <<<"$(e2e_client_origin "$bar")"
mark="$(sim_mark)"
click_client "$e2e_main_bar_pattern" 860 22 # the connection writes its lines into the broken pipe
e2e_wait 10 sim_has "$mark" '^1C 00 00$' || sim_fail "head: the link did not synchronise"
sleep 2
app_gone && e2e_fail "head: the program ended when its output's reader went"
kill -TERM "$e2e_app_pid"
e2e_wait_app_exit 10
results+=("$(printf '%-14s ran on after: %s' "| head -n 1" "$(cat "$e2e_dir/first_line")")")

printf '%s\n' "${results[@]}"
echo "PASS"
