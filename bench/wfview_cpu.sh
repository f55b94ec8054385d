# shellcheck shell=bash
# shellcheck disable=SC2154,SC2317 # the caller sets the variables; the probes are called through shell_wait_for
# Sourced by bench/connected_cpu.sh for its --wfview rounds: wfview, an independent Icom control program, as the
# reference peer, run against its own civ-sim on the same display and measured the same way as tavirex.
# Uses the caller's helpers and variables: start_radio, stop_round, process_ticks, frames_sent,
# frames_per_second, record_round, screenshot, round_pids, work, rate, settle, seconds.

# wfview_settings PORT: a settings file that makes wfview open the emulated radio's port at its start, without
# asking: the serial port instead of the network, the IC-7300's CI-V address (0x94) given so that it skips the
# identification, and no confirmation to quit.
wfview_settings() {
    cat <<EOF
[LAN]
EnableLAN=false

[Radio]
SerialPortRadio=$1
SerialPortBaud=115200
RigCIVuInt=148
CIVisRadioModel=true
polling_ms=0

[Interface]
ConfirmExit=false
EOF
}

# wfview_round N: one round of wfview connected to its own emulated radio, with its scope and waterfall shown
# (its main window always shows them). Appends "cpu rss_mb start_s" to $work/wfview.figures.
wfview_round() {
    local dir="$work/wfview.$1" wf started mapped window ticks_before ticks_after frames_before frames_after
    local t0 t1 rss_kb
    mkdir -p "$dir/home/.config/wfview" "$dir/runtime"
    chmod 700 "$dir/runtime"
    start_radio "$dir"
    wfview_settings "$dir/civ" >"$dir/home/.config/wfview/wfview.conf"

    started="$(date +%s.%N)"
    (cd "$dir" && HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_RUNTIME_DIR="$dir/runtime" \
        exec wfview -l "$dir/wfview.log") >"$dir/out.log" 2>"$dir/err.log" &
    wf=$!
    round_pids+=("$wf")
    window=""
    for ((tries = 0; tries < 1000; tries++)); do
        window="$(xdotool search --all --onlyvisible --pid "$wf" --name 'wfview' 2>/dev/null | head -n 1 || true)"
        [[ -n "$window" ]] && break
        sleep 0.02
    done
    [[ -n "$window" ]] || { echo "connected_cpu: wfview's window did not appear" >&2; cat "$dir/err.log" >&2; exit 2; }
    mapped="$(date +%s.%N)"

    # Connected once it has switched the radio's scope output on (it does so after its first polls).
    scope_asked() { grep -q ' 94 E1 27 11 01 FD$' "$dir/frames.txt" 2>/dev/null; }
    if ! shell_wait_for 20 scope_asked; then
        echo "connected_cpu: wfview did not connect to the emulated radio" >&2
        grep -v ' audio: ' "$dir/wfview.log" >&2 || true
        exit 2
    fi
    sleep "$settle"
    kill -0 "$wf" 2>/dev/null || { echo "connected_cpu: wfview ended" >&2; cat "$dir/err.log" >&2; exit 2; }

    t0="$(date +%s.%N)"
    ticks_before="$(process_ticks "$wf")"
    frames_before="$(frames_sent "$dir")"
    sleep "$seconds"
    t1="$(date +%s.%N)"
    ticks_after="$(process_ticks "$wf")"
    frames_after="$(frames_sent "$dir")"
    screenshot "wfview.$1"
    rss_kb="$(awk '/^VmRSS:/ { print $2 }' "/proc/$wf/status")"
    if ((frames_after == frames_before)); then
        echo "connected_cpu: wfview sent the radio nothing while measured" >&2
        exit 2
    fi

    echo "wfview $(wfview_version), connected, scope $rate lines/s, scope and waterfall shown," \
        "over $seconds s after $settle s"
    record_round wfview "its window"
    awk '{ printf "wfview: %.2f %% of a core, RSS %.1f MB\n", $1, $2 }' <(tail -n 1 "$work/wfview.figures")
    frames_per_second "$frames_before" "$frames_after" "$t0" "$t1"
    stop_round
}

wfview_version() {
    dpkg-query -W -f '${Version}' wfview 2>/dev/null || echo "(version unknown)"
}
