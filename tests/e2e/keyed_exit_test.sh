#!/usr/bin/env bash
# Whatever ends the program while it keeps the radio keyed, the radio goes back to receive within 100 ms and
# nothing is written to it afterwards. A table over the real program and the emulated radio: keyed by the VFO
# window's transmit button, or by a voice-keyer phase (DATA then PTT), then ended by SIGHUP, SIGQUIT, SIGTERM,
# SIGINT, the X server killed (a display of the row's own), SIGSEGV, SIGABRT or SIGKILL. The caught signals
# and the lost display end the program as the close does (PTT off, then DATA off, then the save); for the
# crash, the abort and the kill, the guard beside the program writes the release. Each row's delay from the
# signal to the radio's 1C 00 00 is printed.
# Then Server mode, a CAT program keying through the server's proxy port (signing E0, or E1): Disconnect, the
# main bar closed, the CAT program gone, SIGKILL, SIGTERM, each released within 100 ms; a CAT program keying
# from the moment SIGTERM is sent never reaches the radio. Local mode: the guard killed, then the program
# killed (released by the new guard); Ctrl+Z's SIGTSTP (within 100 ms) and SIGSTOP (the guard, within 2.5 s).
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
source "$(dirname "${BASH_SOURCE[0]}")/keying_lib.sh"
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

# Ends a program still running after its row (SIGTERM) and checks what every row checks.
finish_row() {
    local name="$1" mark="$2" expected="$3" status=0
    if ! app_gone; then kill -TERM "$e2e_app_pid"; fi
    e2e_wait 10 app_gone || e2e_fail "$name: the program did not end"
    wait "$e2e_app_pid" || status=$?
    e2e_app_pid=""
    ((status == expected)) || e2e_fail "$name: exit status $status, expected $expected"
    sim_has "$mark" '^1C 00 01$' && sim_fail "$name: the radio was keyed again"
    e2e_wait 3 port_free || e2e_fail "$name: the port is still held by $(port_holders)"
    if [[ -n "${cat_pid:-}" ]]; then kill -TERM "$cat_pid" 2>/dev/null || true; wait "$cat_pid" 2>/dev/null || true; fi
    cat_pid=""
}

# Server mode: the CAT program keys through the server's proxy port; then the door.
server_row() {
    local door="$1" signer="${2:-E0}" name="server + $1" mark delay expected=0
    start_cat_program "$signer"
    seed 0
    start_server
    mark="$(sim_mark)"
    kill -USR1 "$cat_pid"
    e2e_wait 5 sim_has "$mark" '^1C 00 01$' || sim_fail "$name: the CAT program's key did not reach the radio"
    sleep 0.5
    mark="$(sim_mark)"
    case "$door" in
    Disconnect)
        # The click alone is timed: the pointer is brought onto the button first, as e2e_click_at does.
        e2e_point $(e2e_connect_button)
        sleep 0.15
        delay="$(act_and_time "$mark" xdotool click 1)" || sim_fail "$name: the radio was left keyed"
        ;;
    close)
        xdotool windowactivate --sync "$(e2e_main_bar)" >/dev/null 2>&1 || true
        e2e_wait 5 e2e_has_focus "$(e2e_main_bar)" || e2e_fail "$name: no focus on the main bar"
        delay="$(act_and_time "$mark" xdotool key --clearmodifiers alt+F4)" || sim_fail "$name: the radio was left keyed"
        ;;
    CAT-gone)
        delay="$(signal_and_time "$mark" "$cat_pid" TERM)" || sim_fail "$name: the radio was left keyed"
        ;;
    *)
        delay="$(signal_and_time "$mark" "$e2e_app_pid" "$door")" || sim_fail "$name: the radio was left keyed"
        [[ "$door" == KILL ]] && expected=137
        ;;
    esac
    results+=("$(printf '%-24s %5d ms' "$name ($signer)" "$delay")")
    ((delay < 100)) || sim_fail "$name: the radio was unkeyed $delay ms after the door"
    finish_row "$name" "$mark" "$expected"
}

for door in Disconnect close CAT-gone KILL; do
    server_row "$door"
done
server_row TERM E1

# Server mode: a CAT program that keeps sending PTT on from the moment SIGTERM is sent: none reaches the radio.
start_cat_program E0
seed 0
start_server
mark="$(sim_mark)"
python3 -c 'import os, signal, sys; os.kill(int(sys.argv[1]), signal.SIGTERM); os.kill(int(sys.argv[2]), signal.SIGUSR2)' \
    "$e2e_app_pid" "$cat_pid"
e2e_wait 10 app_gone || e2e_fail "CAT key after TERM: the program did not end"
finish_row "CAT key after TERM" "$mark" 0
results+=("$(printf '%-24s %s' "CAT key after TERM" "never keyed")")

# Local mode, the guard killed first: the program sees it at once, says so and starts another, which
# releases the key when the program is killed in turn. The guard's name does not begin with the program's.
guard_of() { ps -o pid=,stat=,comm= --ppid "$e2e_app_pid" | awk '$2 !~ /^Z/ && $3 ~ /^ptt-guard/ { print $1; exit }'; }
has_new_guard() { [[ -n "$(guard_of)" && "$(guard_of)" != "$1" ]]; }
# The rows above left the Server mode in the settings.
seed_local() {
    seed 0
    sim_seed connection_mode=Local
    sqlite3 "$e2e_work/memories.db" "DELETE FROM settings WHERE key = 'proxy_port_name'"
}
seed_local
start_connected
guard="$(guard_of)"
[[ -n "$guard" ]] || e2e_fail "guard killed: no guard beside the program"
[[ "$(cat "/proc/$guard/comm")" != tavirex* ]] || e2e_fail "the guard's name begins with the program's"
kill -KILL "$guard"
e2e_wait 3 says "$e2e_dir/stderr" "Garde PTT disparue" || e2e_fail "guard killed: the lost guard is not told"
e2e_wait 3 has_new_guard "$guard" || e2e_fail "guard killed: no new guard"
key_radio button
mark="$(sim_mark)"
delay="$(signal_and_time "$mark" "$e2e_app_pid" KILL)" || sim_fail "guard killed: the radio was left keyed"
results+=("$(printf '%-24s %5d ms' "guard killed, then KILL" "$delay")")
((delay <= 2500)) || sim_fail "guard killed: the radio was unkeyed $delay ms after the kill"
finish_row "guard killed" "$mark" 137

# Local mode, the program stopped while keyed: Ctrl+Z's SIGTSTP releases first; SIGSTOP, which no program
# can catch, is released by the guard once the link has not beaten it for 2 s. Both run on after SIGCONT, and
# say once that the guard released the radio.
for door in TSTP STOP; do
    seed_local
    start_connected
    key_radio button
    mark="$(sim_mark)"
    delay="$(signal_and_time "$mark" "$e2e_app_pid" "$door")" || sim_fail "$door: the radio was left keyed"
    results+=("$(printf '%-24s %5d ms' "button + $door" "$delay")")
    limit=$([[ "$door" == TSTP ]] && echo 100 || echo 2500)
    ((delay <= limit)) || sim_fail "$door: the radio was unkeyed $delay ms after the stop"
    kill -CONT "$e2e_app_pid"
    sleep 0.5
    app_gone && e2e_fail "$door: the program did not run on"
    # Back from the stop the link takes the radio as released by the guard, and says so once.
    (($(grep -c "Programme suspendu pendant l'émission" "$e2e_dir/stdout") == 1)) ||
        e2e_fail "$door: the release during the stop was not said once"
    finish_row "button + $door" "$mark" 0
done

# The window thread stalls 3 s on the frame after the key reached the radio.
seed_local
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
