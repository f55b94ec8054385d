# shellcheck shell=bash
# Sourced after e2e_lib.sh by the tests that run tavirex against the emulated radio: starts civ-sim with its
# frame record, points the program's settings at it, and reads back what the radio received.
# Usage of a test: TEST.sh path/to/tavirex path/to/civ-sim

sim_binary="$(realpath "${2:?usage: $0 path/to/tavirex path/to/civ-sim}")"
sim_link="$e2e_dir/civ"
sim_record="$e2e_dir/frames.txt"

# Starts the radio (extra arguments go to civ-sim); its commands are written to file descriptor 7.
sim_start() {
    mkfifo "$e2e_dir/sim.in"
    "$sim_binary" --link "$sim_link" --record "$sim_record" "$@" <"$e2e_dir/sim.in" \
        >"$e2e_dir/sim.out" 2>"$e2e_dir/sim.err" &
    e2e_pids+=($!)
    exec 7>"$e2e_dir/sim.in"
    # civ-sim takes its stop signal only once its standard input has ended: close it before the clean-up.
    trap 'exec 7>&-; e2e_cleanup' EXIT
    e2e_wait 5 test -L "$sim_link" || e2e_fail "civ-sim did not start: $(cat "$e2e_dir/sim.err")"
}

sim_command() { echo "$*" >&7; }

# The last frame of the state push a connection makes: the USB TX level on the IC-7300 (a test of another
# model sets its own).
sim_push_end='^1A 05 00 65 '

# sim_connect [ARGS...]: starts the program (when it is not running; ARGS go to it), clicks Connect and waits
# until the port is open and the radio has received the whole state push: receive (1C 00 00) and the push's
# last frame. Frames from the call on only.
sim_connect() {
    local mark
    mark="$(sim_mark)"
    [[ -n "$e2e_app_pid" ]] || e2e_start_app "$@"
    e2e_click_connect
    e2e_wait 5 grep -q "Port série physique local" "$e2e_dir/stdout" || sim_fail "the Connect click was not taken"
    e2e_wait 15 sim_has "$mark" '^1C 00 00$' || sim_fail "the link did not put the radio in receive"
    e2e_wait 15 sim_has "$mark" "$sim_push_end" || sim_fail "the state push did not reach its end ($sim_push_end)"
}

# sim_seed KEY=VALUE...: the settings the program reads at start, its serial port being the radio.
sim_seed() { e2e_seed "port_name=$sim_link" "$@"; }

sim_fail() {
    {
        echo "--- last frames received by the radio (seconds, bytes)"
        tail -n 60 "$sim_record" 2>/dev/null || true
    } >&2
    e2e_fail "$@"
}

# How many frames the radio has received so far: a mark to read only what follows an action.
sim_mark() { if [[ -f "$sim_record" ]]; then wc -l <"$sim_record"; else echo 0; fi; }

# The payloads (command onwards, without the addresses and FD) of the frames received after the mark, one a
# line, e.g. "07 00" or "05 00 40 07 07 00".
sim_payloads() {
    [[ -f "$sim_record" ]] || return 0
    tail -n "+$((${1:-0} + 1))" "$sim_record" |
        sed -n 's/^[0-9.]* FE FE [0-9A-F]\{2\} [0-9A-F]\{2\} \(.*\) FD\( -> FA\)\{0,1\}$/\1/p'
}

# The same with the radio's verdict: two spaces and FA after the payload of a frame it refused ("1C 01  FA").
sim_verdicts() {
    [[ -f "$sim_record" ]] || return 0
    tail -n "+$((${1:-0} + 1))" "$sim_record" |
        sed -n 's/^[0-9.]* FE FE [0-9A-F]\{2\} [0-9A-F]\{2\} \(.*\) FD\( -> \(FA\)\)\{0,1\}$/\1  \3/p' |
        sed 's/  $//'
}

# Every distinct frame received after the mark, in the order of its first arrival, with its count and the
# radio's verdict: "    12  03", "     1  1C 01  FA".
sim_distinct_frames() {
    sim_verdicts "${1:-0}" |
        awk '!($0 in count) { order[++n] = $0 } { count[$0]++ } END { for (i = 1; i <= n; i++) printf "%6d  %s\n", count[order[i]], order[i] }'
}

# The distinct frames after the mark that the radio refused (FA), without the verdict.
sim_refused() { sim_verdicts "${1:-0}" | sed -n 's/  FA$//p' | awk '!seen[$0]++'; }

# The program's status polls (frequency, mode, VFO, split, levels, switches, meters, transmit state) and
# its read-back of the unselected VFO: the queries the link makes by itself, as opposed to the settings it
# sends.
sim_poll_pattern='^(03|04|07|0F|11|14 [0-9A-F]{2}|15 [0-9A-F]{2}|16 [0-9A-F]{2}|1C 0[01]|1A 05 00 6[05]|25 01|26 01|27 15( 00)?)$'

# The frames after the mark that set something on the radio.
sim_settings_sent() { sim_payloads "${1:-0}" | grep -Ev "$sim_poll_pattern" || true; }

# sim_has MARK EXTENDED_REGEX: a setting frame after the mark matches.
sim_has() { sim_settings_sent "$1" | grep -Eq "$2"; }

# sim_count MARK EXTENDED_REGEX: the number of setting frames after the mark that match.
sim_count() { sim_settings_sent "$1" | grep -Ec "$2" || true; }

# sim_await SECONDS MARK EXTENDED_REGEX WHAT: fails unless a matching setting frame arrives in time.
sim_await() {
    e2e_wait "$1" sim_has "$2" "$3" || sim_fail "$4: no frame matching '$3' reached the radio"
}

# The frequency field of a 05 frame ("00 40 07 07 00", five BCD bytes, least significant first) in Hz.
sim_bcd_hz() {
    local -a bytes
    read -r -a bytes <<<"$1"
    local digits="" i
    for ((i = ${#bytes[@]} - 1; i >= 0; i--)); do digits+="${bytes[i]}"; done
    echo "$((10#$digits))"
}

# The five BCD bytes of a frequency in Hz, as a 05 frame carries them.
sim_hz_bcd() {
    local digits out="" i
    digits="$(printf '%010d' "$1")"
    for ((i = 8; i >= 0; i -= 2)); do out+="${out:+ }${digits:i:2}"; done
    echo "$out"
}

# The frequency of the newest 05 frame after the mark, in Hz (empty when none).
sim_last_frequency() {
    local last
    last="$(sim_settings_sent "$1" | sed -n 's/^05 //p' | tail -n 1)"
    [[ -n "$last" ]] && sim_bcd_hz "$last"
}

sim_last_frequency_is() { [[ "$(sim_last_frequency "$1")" == "$2" ]]; }

# sim_await_frequency MARK HZ WHAT: waits until the newest frequency the radio was given is HZ.
sim_await_frequency() {
    e2e_wait 5 sim_last_frequency_is "$1" "$2" ||
        sim_fail "$3: the radio was last set to '$(sim_last_frequency "$1")' Hz, expected $2"
}
