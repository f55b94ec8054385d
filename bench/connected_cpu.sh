#!/usr/bin/env bash
# What tavirex costs while connected to the emulated radio: civ-sim streams the scope at a given rate, the
# program connects to it (its Connect button clicked) with the scope window shown, and after a settle time the
# script measures, over a window of seconds: the process's CPU, each thread's CPU (from /proc/PID/task), the
# resident memory, the wake-ups per second of the serial link thread and the frames per second of each window
# (bodies run and pictures drawn, from the counts the program writes when TAVIREX_FRAME_COUNTS names a file).
# It also prints the time from exec to the main bar being mapped.
#   bench/connected_cpu.sh [--scope-rate SWEEPS_PER_S] [--no-scope-window] [--disconnected]
#                          [--renderer opengl|vulkan] [--settle S] [--seconds S] [--wfview] [--rounds N]
#                          [--shots DIR] [--baseline BUILD_DIR] [--beside BUILD_DIR]
# --scope-rate 0 leaves the scope off on the radio. --disconnected never clicks Connect (the idle case).
# The main bar compacts 10 s after the start once the pointer has left it: --settle 12 measures the compact bar.
# --wfview measures wfview (which must be on PATH) the same way for a reference: connected over the serial port
# to its own civ-sim streaming at the same rate, its scope and waterfall shown, in rounds alternating with
# tavirex's; it then prints the medians and the ratio tavirex/wfview. --rounds N sets the number of rounds of
# each program (default 3 with --wfview, else 1). wfview is measured connected only. --shots DIR keeps a
# screenshot of the display at the end of each measure (tavirex.N.png, wfview.N.png), to see what was drawn;
# a failed run also leaves there a screenshot (failure.png) and each round's folder with its logs.
# --baseline BUILD_DIR measures the tavirex built there the same way, in rounds alternating with this one's
# (default 3 rounds), and prints the medians of both and the ratio: before and after a change on a machine
# whose speed drifts from minute to minute. --beside BUILD_DIR measures the tavirex built there in the same
# seconds instead, on a display and radio of its own (a second run of this script), round by round (default 3
# rounds): both see the same minutes of the machine, and the median of the per-round ratios is printed.
# Runs on a private Xvfb + openbox (the pointer is moved and clicked), the build in build/ or $TAVIREX_BUILD_DIR.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVIREX_BUILD_DIR:-$root/build}"
# shellcheck source=tests/gui/shell/display_helpers.sh
source "$root/tests/gui/shell/display_helpers.sh"
# shellcheck source=bench/wfview_cpu.sh
source "$root/bench/wfview_cpu.sh"

rate=30
scope_window=1
connect=1
settle=5
seconds=10
wfview=""
rounds=""
shots=""
baseline=""
beside=""
record_to="" # set by the run that --beside starts: where it leaves its figures
renderer_args=()
child_args=() # what shapes a measure, for the run --beside starts
while [[ $# -gt 0 ]]; do
    case "$1" in
    --scope-rate | --settle | --seconds | --renderer) child_args+=("$1" "$2") ;;
    --no-scope-window | --disconnected) child_args+=("$1") ;;
    esac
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
    --wfview) wfview=1; shift ;;
    --rounds) rounds="$2"; shift 2 ;;
    --shots) shots="$(mkdir -p "$2" && cd "$2" && pwd)"; shift 2 ;;
    --baseline) baseline="$(cd "$2" && pwd)"; shift 2 ;;
    --beside) beside="$(cd "$2" && pwd)"; shift 2 ;;
    --record-to) record_to="$2"; shift 2 ;;
    *) echo "connected_cpu: unknown argument $1" >&2; exit 2 ;;
    esac
done
[[ -n "$rounds" ]] || rounds=$([[ -n "$wfview" || -n "$baseline" || -n "$beside" ]] && echo 3 || echo 1)
[[ -z "$beside" || -z "$baseline" ]] || { echo "connected_cpu: --beside or --baseline, not both" >&2; exit 2; }
[[ -z "$beside" || -x "$beside/src/tavirex" ]] ||
    { echo "connected_cpu: $beside/src/tavirex is missing (build it first)" >&2; exit 2; }
[[ "$rounds" =~ ^[1-9][0-9]?$ ]] || { echo "connected_cpu: --rounds takes 1 to 99" >&2; exit 2; }
program="$build/src/tavirex"
sim="$build/tools/civ-sim/civ-sim"
baseline_program="${baseline:+$baseline/src/tavirex}"
for binary in "$program" "$sim" ${baseline_program:+"$baseline_program"}; do
    [[ -x "$binary" ]] || { echo "connected_cpu: $binary is missing (build it first)" >&2; exit 2; }
done
tools=(xdotool sqlite3)
[[ -z "$shots" ]] || tools+=(import)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "connected_cpu: $tool is not installed" >&2; exit 2; }
done
if [[ -n "$wfview" ]]; then
    command -v wfview >/dev/null || { echo "connected_cpu: wfview is not on PATH" >&2; exit 2; }
    [[ -n "$connect" ]] || { echo "connected_cpu: wfview is measured connected only" >&2; exit 2; }
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/connected-cpu.XXXXXX")"
pids=()       # the display, for the whole run
round_pids=() # the radio and the program of the round under way
stop_round() {
    local p
    for p in "${round_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${round_pids[@]}"; do wait "$p" 2>/dev/null || true; done
    round_pids=()
}
cleanup() {
    local status=$?
    # A failed run keeps what it saw beside the screenshots: the display and each round's logs and frames.
    if ((status != 0)) && [[ -n "$shots" ]]; then
        screenshot failure || true
        cp -r "$work"/tavirex.* "$work"/baseline.* "$work"/wfview.* "$shots/" 2>/dev/null || true
    fi
    stop_round
    shell_stop_started
    rm -rf "$work"
}
trap cleanup EXIT

shell_test_display "$work" private || { echo "connected_cpu: no display: $tavirex_display_error" >&2; exit 2; }
hz="$(getconf CLK_TCK)"

# start_radio DIR: an emulated IC-7300 on DIR/civ recording what it hears in DIR/frames.txt. Its commands would
# come on standard input; with none it runs until stopped.
start_radio() {
    # The rate is always given: wfview switches the scope on whatever the rate, and civ-sim's own default is 10.
    "$sim" --model IC-7300 --scope-rate "$rate" --link "$1/civ" --record "$1/frames.txt" \
        </dev/null >"$1/sim.out" 2>"$1/sim.err" &
    round_pids+=($!)
    shell_wait_for 5 test -L "$1/civ" || { echo "connected_cpu: civ-sim did not start" >&2; exit 2; }
}
process_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
frames_sent() { wc -l <"$1/frames.txt" 2>/dev/null || echo 0; }
# screenshot NAME: the whole display into $shots/NAME.png when --shots was given.
screenshot() { [[ -z "$shots" ]] || import -window root "$shots/$1.png"; }
frames_per_second() {
    awk -v b="$1" -v a="$2" -v s0="$3" -v s1="$4" \
        'BEGIN { printf "frames to the radio: %.1f per second\n", (a - b) / (s1 - s0) }'
}
# measure_span TICKS_BEFORE TICKS_AFTER T0 T1 RSS_KB START_S: "cpu_percent rss_mb start_s".
measure_span() {
    awk -v a="$2" -v b="$1" -v t="$hz" -v s0="$3" -v s1="$4" -v r="$5" -v st="$6" \
        'BEGIN { printf "%.2f %.1f %s\n", (a - b) / t / (s1 - s0) * 100, r / 1024, st }'
}

# record_round NAME WHAT: prints the start line of a round ("WHAT mapped") and appends "cpu_percent rss_mb
# start_s" to $work/NAME.figures, from the round's started, mapped, ticks_before, ticks_after, t0, t1 and rss_kb.
record_round() {
    local start
    start="$(awk -v a="$mapped" -v s="$started" 'BEGIN { printf "%.3f", a - s }')"
    echo "start: $start s from exec to $2 mapped"
    measure_span "$ticks_before" "$ticks_after" "$t0" "$t1" "$rss_kb" "$start" >>"$work/$1.figures"
}

# tavirex_round N [NAME PROGRAM]: one round of tavirex (or of PROGRAM, recorded as NAME), printed in full;
# appends "cpu rss_mb start_s" to $work/NAME.figures.
tavirex_round() {
    local name="${2:-tavirex}" exe="${3:-$program}"
    local dir="$work/$name.$1" pid started mapped bar t0 t1 ticks_before ticks_after rss_kb hwm_kb
    local frames_before frames_after
    mkdir -p "$dir/run"
    start_radio "$dir"
    local scope_on=0
    ((rate > 0)) && scope_on=1
    sqlite3 "$dir/run/memories.db" "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
        INSERT OR REPLACE INTO settings VALUES ('port_name', '$dir/civ');
        INSERT OR REPLACE INTO settings VALUES ('scope_enabled', '$scope_on');
        INSERT OR REPLACE INTO settings VALUES ('scope_show_window', '$scope_window');"

    xdotool mousemove 1900 1070
    started="$(date +%s.%N)"
    (cd "$dir/run" && TAVIREX_FRAME_COUNTS="$dir/counts.txt" exec "$exe" "${renderer_args[@]}") \
        >"$dir/out.log" 2>"$dir/err.log" &
    pid=$!
    round_pids+=("$pid")
    bar=""
    for ((tries = 0; tries < 1000; tries++)); do
        bar="$(xdotool search --all --onlyvisible --pid "$pid" --name ' - v[0-9]+\.[0-9]+\.[0-9]+$' 2>/dev/null |
            head -n 1 || true)"
        [[ -n "$bar" ]] && break
        sleep 0.02
    done
    [[ -n "$bar" ]] || { echo "connected_cpu: the main bar did not appear" >&2; cat "$dir/err.log" >&2; exit 2; }
    mapped="$(date +%s.%N)"

    if [[ -n "$connect" ]]; then
        # One click on Connect once the bar is in its place (framed by the window manager) and its renderer
        # runs; connected once the radio has received the state push's last frame (the USB TX level).
        framed() { xprop -id "$bar" _NET_FRAME_EXTENTS | grep -q ' = '; }
        drawing() { grep -q "Moteur de rendu" "$dir/out.log"; }
        shell_wait_for 15 framed && shell_wait_for 15 drawing ||
            { echo "connected_cpu: the main bar was not drawn" >&2; cat "$dir/err.log" >&2; exit 2; }
        # shellcheck disable=SC2046 # "X Y"
        shell_click_at $(shell_connect_button "$bar")
        xdotool mousemove 1900 1070
        pushed() { grep -q ' 1A 05 00 65 .* FD$' "$dir/frames.txt" 2>/dev/null; }
        if ! shell_wait_for 15 pushed; then
            echo "connected_cpu: the program did not connect" >&2
            cat "$dir/err.log" >&2
            exit 2
        fi
    fi
    sleep "$settle"
    kill -0 "$pid" 2>/dev/null || { echo "connected_cpu: tavirex ended" >&2; cat "$dir/err.log" >&2; exit 2; }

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
    counts_now() { cat "$dir/counts.txt" 2>/dev/null || echo "seconds 0"; }

    t0="$(date +%s.%N)"
    ticks_before="$(process_ticks "$pid")"
    threads >"$dir/threads.before"
    counts_now >"$dir/counts.before"
    frames_before="$(frames_sent "$dir")"
    sleep "$seconds"
    t1="$(date +%s.%N)"
    ticks_after="$(process_ticks "$pid")"
    threads >"$dir/threads.after"
    counts_now >"$dir/counts.after"
    frames_after="$(frames_sent "$dir")"
    screenshot "$name.$1"
    rss_kb="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
    hwm_kb="$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")"

    local state="connected"
    [[ -n "$connect" ]] || state="disconnected"
    echo "$name, $state, scope $rate lines/s, scope window $([[ $scope_window == 1 ]] && echo shown || echo hidden)," \
        "over $seconds s after $settle s"
    record_round "$name" "the main bar"
    awk '{ printf "total CPU: %.2f %% of a core\n", $1 }' <(tail -n 1 "$work/$name.figures")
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
            printf "%.2f\n", own >> own_file
        }' own_file="$work/$name.own" "$dir/threads.before" "$dir/threads.after"
    awk '{ printf "RSS: %.1f MB (peak %.1f MB)\n", $1 / 1024, $2 / 1024 }' <<<"$rss_kb $hwm_kb"
    frames_per_second "$frames_before" "$frames_after" "$t0" "$t1"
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
        }' "$dir/counts.before" "$dir/counts.after"
    stop_round
}

# median FILE COLUMN: the median of a column of figures.
median() {
    awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ v[NR] = $1 }
        END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# beside_start N: the build given to --beside measured in a run of this script of its own, started now; its
# figures go to $work/beside.figures and $work/beside.own.
beside_start() {
    mkdir -p "$work/beside.$1"
    TAVIREX_BUILD_DIR="$beside" bash "${BASH_SOURCE[0]}" "${child_args[@]}" --rounds 1 \
        --record-to "$work/beside.$1" >"$work/beside.$1/out.txt" 2>&1 &
    beside_pid=$!
}
beside_finish() {
    wait "$beside_pid" || { echo "connected_cpu: the run beside failed:" >&2; cat "$work/beside.$1/out.txt" >&2; exit 2; }
    cat "$work/beside.$1/tavirex.figures" >>"$work/beside.figures"
    cat "$work/beside.$1/tavirex.own" >>"$work/beside.own"
    awk '/^total CPU:/ { total = $3 } /^own threads/ { own = $7 }
        END { printf "beside, in the same seconds: total CPU %s %%, own threads %s %%\n", total, own }' \
        "$work/beside.$1/out.txt"
}

for ((round = 1; round <= rounds; round++)); do
    ((rounds == 1)) || echo "--- round $round of $rounds"
    [[ -z "$beside" ]] || beside_start "$round"
    tavirex_round "$round"
    [[ -z "$beside" ]] || beside_finish "$round"
    [[ -z "$baseline" ]] || tavirex_round "$round" baseline "$baseline_program"
    [[ -z "$wfview" ]] || wfview_round "$round"
done
if [[ -n "$record_to" ]]; then
    cp "$work/tavirex.figures" "$work/tavirex.own" "$record_to/"
fi
if ((rounds > 1)) || [[ -n "$wfview" ]]; then
    echo "--- medians over $rounds round(s), scope $rate lines/s"
    programs=(tavirex)
    [[ -z "$baseline" ]] || programs+=(baseline)
    [[ -z "$beside" ]] || programs+=(beside)
    [[ -z "$wfview" ]] || programs+=(wfview)
    for name in "${programs[@]}"; do
        own=""
        [[ ! -s "$work/$name.own" ]] || own="$(median "$work/$name.own" 1)"
        awk -v n="$name" -v c="$(median "$work/$name.figures" 1)" -v r="$(median "$work/$name.figures" 2)" \
            -v s="$(median "$work/$name.figures" 3)" -v o="$own" \
            'BEGIN { printf "%s: %.2f %% of a core%s, RSS %.1f MB, start %.3f s\n", n, c,
                     o == "" ? "" : sprintf(" (own threads %.2f %%)", o), r, s }'
    done
    if [[ -n "$beside" ]]; then
        # Round by round: both builds saw the same seconds.
        echo "ratio tavirex/beside of the own threads, median of the rounds: $(paste "$work/tavirex.own" \
            "$work/beside.own" | awk '$2 > 0 { print $1 / $2 }' | sort -g | awk '{ v[NR] = $1 }
            END { if (NR == 0) print "(none)"; else if (NR % 2) printf "%.2f\n", v[(NR + 1) / 2];
                  else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
    fi
    # ratio OTHER COLUMN: tavirex's median over OTHER's.
    ratio() {
        awk -v a="$(median "$work/tavirex.figures" "$2")" -v b="$(median "$work/$1.figures" "$2")" -v n="$1" \
            'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "(%s at 0)", n }'
    }
    for other in ${baseline:+baseline} ${wfview:+wfview}; do
        echo "ratio tavirex/$other: $(ratio "$other" 1)"
        echo "ratio tavirex/$other of the RSS: $(ratio "$other" 2), of the start: $(ratio "$other" 3)"
    done
fi
