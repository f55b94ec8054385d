#!/usr/bin/env bash
# What tavirex costs while connected to the emulated radio: civ-sim streams the scope at a given rate, the
# program connects to it (its Connect button clicked) with the scope window shown, and after a settle time the
# script measures, over a window of seconds: the process's CPU, each thread's CPU (from /proc/PID/task), the
# resident memory, the wake-ups per second of the serial link thread and the frames per second of each window
# (bodies run and pictures drawn, from the counts the program writes when TAVIREX_FRAME_COUNTS names a file).
# It also prints the time from exec to the main bar being mapped.
#   bench/connected_cpu.sh [--scope-rate SWEEPS_PER_S] [--no-scope-window] [--disconnected]
#                          [--renderer opengl|vulkan] [--settle S] [--seconds S]
# --scope-rate 0 leaves the scope off on the radio. --disconnected never clicks Connect (the idle case).
# The main bar compacts 10 s after the start once the pointer has left it: --settle 12 measures the compact bar.
# Runs on a private Xvfb + openbox (the pointer is moved and clicked), the build in build/ or $TAVIREX_BUILD_DIR.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVIREX_BUILD_DIR:-$root/build}"
# shellcheck source=tests/gui/shell/display_helpers.sh
source "$root/tests/gui/shell/display_helpers.sh"

rate=30
scope_window=1
connect=1
settle=5
seconds=10
renderer_args=()
while [[ $# -gt 0 ]]; do
    case "$1" in
    --scope-rate) rate="$2"; shift 2 ;;
    --no-scope-window) scope_window=0; shift ;;
    --disconnected) connect=""; shift ;;
    --settle) settle="$2"; shift 2 ;;
    --renderer)
        case "$2" in
        opengl) renderer_args=() ;;
        vulkan) renderer_args=(--vulkan) ;;
        *) echo "connected_cpu: unknown renderer '$2' (opengl or vulkan)" >&2; exit 2 ;;
        esac
        shift 2
        ;;
    --seconds) seconds="$2"; shift 2 ;;
    *) echo "connected_cpu: unknown argument $1" >&2; exit 2 ;;
    esac
done
program="$build/src/tavirex"
sim="$build/tools/civ-sim/civ-sim"
for binary in "$program" "$sim"; do
    [[ -x "$binary" ]] || { echo "connected_cpu: $binary is missing (build it first)" >&2; exit 2; }
done
for tool in xdotool sqlite3; do
    command -v "$tool" >/dev/null || { echo "connected_cpu: $tool is not installed" >&2; exit 2; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/connected-cpu.XXXXXX")"
pids=()
cleanup() {
    shell_stop_started
    rm -rf "$work"
}
trap cleanup EXIT

shell_test_display "$work" private || { echo "connected_cpu: no display: $tavirex_display_error" >&2; exit 2; }
mkdir -p "$work/run"

# The radio: its commands would come on standard input; with none it runs until stopped.
sim_args=(--link "$work/civ" --record "$work/frames.txt")
((rate > 0)) && sim_args+=(--scope-rate "$rate")
"$sim" "${sim_args[@]}" </dev/null >"$work/sim.out" 2>"$work/sim.err" &
pids+=($!)
shell_wait_for 5 test -L "$work/civ" || { echo "connected_cpu: civ-sim did not start" >&2; exit 2; }

scope_on=0
((rate > 0)) && scope_on=1
sqlite3 "$work/run/memories.db" "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT OR REPLACE INTO settings VALUES ('port_name', '$work/civ');
    INSERT OR REPLACE INTO settings VALUES ('scope_enabled', '$scope_on');
    INSERT OR REPLACE INTO settings VALUES ('scope_show_window', '$scope_window');"

xdotool mousemove 1900 1070
started="$(date +%s.%N)"
(cd "$work/run" && TAVIREX_FRAME_COUNTS="$work/counts.txt" exec "$program" "${renderer_args[@]}") >"$work/out.log" 2>"$work/err.log" &
pid=$!
pids+=("$pid")
bar=""
for ((tries = 0; tries < 1000; tries++)); do
    bar="$(xdotool search --onlyvisible --pid "$pid" --name ' - v[0-9]+\.[0-9]+\.[0-9]+$' 2>/dev/null | head -n 1 || true)"
    [[ -n "$bar" ]] && break
    sleep 0.02
done
[[ -n "$bar" ]] || { echo "connected_cpu: the main bar did not appear" >&2; cat "$work/err.log" >&2; exit 2; }
mapped="$(date +%s.%N)"

if [[ -n "$connect" ]]; then
    # Connect is the right-most button of the full bar; a relative move there and back is device motion. A
    # click the loaded machine lost is made again, but only while the radio has heard nothing (a second click
    # would disconnect).
    read -r bx by _ _ < <(shell_client_geometry "$bar")
    heard() { [[ -s "$work/frames.txt" ]]; }
    for ((click = 0; click < 5; click++)); do
        sleep 0.5
        xdotool mousemove $((bx + 860)) $((by + 22)) mousemove_relative 1 0 mousemove_relative -- -1 0
        sleep 0.15
        xdotool click 1
        xdotool mousemove 1900 1070
        shell_wait_for 3 heard && break
    done
    # Connected once the state push has reached the radio (it ends by setting receive).
    pushed() { grep -q ' 1C 00 00 FD$' "$work/frames.txt" 2>/dev/null; }
    if ! shell_wait_for 10 pushed; then
        echo "connected_cpu: the program did not connect" >&2
        cat "$work/err.log" >&2
        exit 2
    fi
fi
sleep "$settle"
kill -0 "$pid" 2>/dev/null || { echo "connected_cpu: tavirex ended" >&2; cat "$work/err.log" >&2; exit 2; }

# Snapshots: "tid name ticks switches" per thread, the process's ticks, the frame counts.
threads() {
    local task stat name key value switches
    local -a fields
    for task in /proc/"$pid"/task/*; do
        read -r stat <"$task/stat" 2>/dev/null || continue
        name="${stat#*(}"
        name="${name%)*}"
        read -r -a fields <<<"${stat##*) }"
        switches=0
        while read -r key value _; do
            [[ "$key" == *ctxt_switches: ]] && switches=$((switches + value))
        done <"$task/status"
        echo "${task##*/} ${name// /_} $((fields[11] + fields[12])) $switches"
    done
}
process_ticks() { sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
counts_now() { cat "$work/counts.txt" 2>/dev/null || echo "seconds 0"; }

t0="$(date +%s.%N)"
ticks_before="$(process_ticks)"
threads >"$work/threads.before"
counts_now >"$work/counts.before"
sleep "$seconds"
t1="$(date +%s.%N)"
ticks_after="$(process_ticks)"
threads >"$work/threads.after"
counts_now >"$work/counts.after"
rss_kb="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
hwm_kb="$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")"
hz="$(getconf CLK_TCK)"

state="connected"
[[ -n "$connect" ]] || state="disconnected"
echo "tavirex, $state, scope $rate lines/s, scope window $([[ $scope_window == 1 ]] && echo shown || echo hidden)," \
    "over $seconds s after $settle s"
awk -v a="$mapped" -v s="$started" 'BEGIN { printf "start: %.3f s from exec to the main bar mapped\n", a - s }'
awk -v a="$ticks_after" -v b="$ticks_before" -v t="$hz" -v s0="$t0" -v s1="$t1" \
    'BEGIN { printf "total CPU: %.2f %% of a core\n", (a - b) / t / (s1 - s0) * 100 }'
echo "per thread (% of a core; wake-ups per second):"
awk -v t="$hz" -v s0="$t0" -v s1="$t1" '
    NR == FNR { ticks[$1] = $3; sw[$1] = $4; next }
    {
        d = $3 - ticks[$1]; w = $4 - sw[$1]
        cpu = d / t / (s1 - s0) * 100
        printf "  %-16s %6.2f %%  %7.1f/s\n", $2, cpu, w / (s1 - s0)
        if ($2 !~ /^llvmpipe-/) own += cpu; else raster += cpu
        if ($2 == "serial-link") link = w / (s1 - s0)
    }
    END {
        printf "own threads (all but the rasteriser): %.2f %% of a core; rasteriser: %.2f %%\n", own, raster
        printf "serial link thread: %.1f wake-ups per second\n", link
    }' "$work/threads.before" "$work/threads.after"
awk '{ printf "RSS: %.1f MB (peak %.1f MB)\n", $1 / 1024, $2 / 1024 }' <<<"$rss_kb $hwm_kb"
echo "frames per second per window (bodies run, pictures drawn):"
awk '
    NR == FNR { if ($1 == "seconds") s0 = $2; else { b[$1] = $2; r[$1] = $3 }; next }
    $1 == "seconds" { s1 = $2; next }
    { name[++n] = $1; nb[n] = $2; nr[n] = $3 }
    END {
        span = s1 - s0
        if (span <= 0) { print "  (no frame counts written: no frame ran in the window)"; exit }
        for (i = 1; i <= n; i++)
            printf "  %-16s %6.1f %6.1f\n", name[i], (nb[i] - b[name[i]]) / span, (nr[i] - r[name[i]]) / span
    }' "$work/counts.before" "$work/counts.after"
