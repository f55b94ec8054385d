#!/usr/bin/env bash
# Does a bridge keep real time? On the test sound server of scripts/test-services (started here unless
# PULSE_SERVER names one), a bridge is held by bench_audio_bridge_hold while a tone is played into its
# capture side and the far side's monitor is recorded, together with the feed's own monitor (the reference):
#   RX: receiver_feed -> usb_codec_capture (remap source) -> bridge -> pc_speakers, recorded on its monitor;
#   TX: pc_microphone_feed -> pc_microphone (remap source) -> bridge -> usb_codec_playback's monitor;
#   blocks: module-sine-source (a source that delivers its sound in blocks) -> bridge -> pc_speakers.
# Each recording is made by bench_audio_record, which dates its first sample from the server's reported
# latency, so the delay does not assume two recordings that start together.
# Printed per case: the samples of the tone that arrived, the samples the bridge's queue dropped (full) and
# skipped (fill bound) after the settling time (the first SETTLE seconds of the hold, while an idle null sink
# delivers its first block), the jumps (clicks) and the gaps longer than 5 ms after the tone's first second,
# and the delay at each second's marker. A case fails when anything was dropped or skipped after settling,
# or the tone has a jump or a gap; the script then ends with status 1. Targets besides: at least 99.5 %
# arrived, the delay under 60 ms and not growing; the block source heard whole.
#   bench/audio_realtime.sh [--seconds S] [--hold BINARY] [--cases "rx tx blocks"]
# --hold runs another build's bench_audio_bridge_hold (its build dir's or a path), to measure before a change.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVIREX_BUILD_DIR:-$root/build}"
hold="$build/bench/bench_audio_bridge_hold"
recorder="$build/bench/bench_audio_record"
seconds=60
settle=6
cases="rx tx blocks"
while (($#)); do
    case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --hold) hold="$2"; shift 2 ;;
    --cases) cases="$2"; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
[[ -x "$hold" && -x "$recorder" ]] || { echo "no $hold or $recorder: build first" >&2; exit 1; }
analyse="$root/bench/audio_realtime_analyse.py"

if [[ -z "${PULSE_SERVER:-}" ]]; then
    # shellcheck source=scripts/test-services
    source "$root/scripts/test-services"
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/audio-realtime.XXXXXX")"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

record() { # SOURCE FILE: a dated recording in the background, its pid in $!
    "$recorder" "$1" "$2" &
    pids+=($!)
}

failed=()
# The hold's queue counts after the settling time, then the analysis; the case fails on a loss or a click.
verdict() { # NAME HOLD_LOG ANALYSIS_OUTPUT
    local name="$1" log="$2" analysis="$3"
    local at_settle at_end
    at_settle="$(awk -v t="t=$settle" '$1 == t { print $2, $3 }' "$log")"
    at_end="$(awk '/^dropped_full=/ { print $1, $2 }' "$log")"
    local dropped skipped
    read -r dropped skipped < <(awk -v a="$at_settle" -v b="$at_end" 'BEGIN {
        split(a, s, /[ =]/); split(b, e, /[ =]/); print e[2] - s[2], e[4] - s[4] }')
    echo "$analysis"
    echo "after ${settle} s of settling: dropped ${dropped} samples (full queue), skipped ${skipped}"
    local line
    line="$(grep '^result:' <<<"$analysis" || echo 'result: arrived=0 gaps=1 jumps=1')"
    local arrived gaps jumps delay
    arrived="$(sed -n 's/.*arrived=\([0-9]*\).*/\1/p' <<<"$line")"
    gaps="$(sed -n 's/.*gaps=\([0-9]*\).*/\1/p' <<<"$line")"
    jumps="$(sed -n 's/.*jumps=\([0-9]*\).*/\1/p' <<<"$line")"
    delay="$(sed -n 's/.*delay_median_ms=\([0-9.]*\).*/\1/p' <<<"$line")"
    echo "$name: arrived ${arrived} samples, dropped ${dropped}, skipped ${skipped}, jumps ${jumps}, gaps ${gaps}, delay ${delay:-n/a} ms"
    if ((dropped > 0 || skipped > 0 || jumps > 0 || gaps > 0)); then
        echo "$name: FAILED"
        failed+=("$name")
    fi
}

python3 "$analyse" tone "$work/tone.wav" "$seconds"

# Holds the bridge, lets the null sinks settle, records both monitors while the tone plays into FEED.
tone_case() { # NAME rx|tx FEED HEARD_MONITOR
    local name="$1" kind="$2" feed="$3" heard="$4"
    echo "== $name: $seconds s of tone into $feed, heard on $heard"
    "$hold" "$kind" "$((seconds + 11))" >/dev/null 2>"$work/$name.hold" &
    local bridge=$!
    pids+=("$bridge")
    # An idle null sink delivers its first block late and at once: the settling time.
    sleep "$settle"
    record "$feed.monitor" "$work/$name.ref.raw"
    local ref=$!
    record "$heard" "$work/$name.heard.raw"
    local out=$!
    sleep 0.5
    paplay --device="$feed" "$work/tone.wav"
    sleep 1
    kill "$ref" "$out"
    wait "$bridge" || true
    verdict "$name" "$work/$name.hold" "$(python3 "$analyse" measure "$work/$name.ref.raw" "$work/$name.heard.raw" "$seconds")"
}

blocks_case() {
    echo "== blocks: module-sine-source through the RX bridge for $seconds s, heard on pc_speakers.monitor"
    local module
    module="$(pactl load-module module-sine-source source_name=sine_blocks rate=48000 frequency=1000)"
    local description
    description="$(pactl list sources | awk '/Name: sine_blocks$/ { found = 1 } found && /Description:/ { sub(/^[^:]*: /, ""); print; exit }')"
    "$hold" rx "$((seconds + settle + 1))" "$description" "Built-in Audio Analog Stereo" >/dev/null 2>"$work/blocks.hold" &
    local bridge=$!
    pids+=("$bridge")
    sleep "$settle"
    record pc_speakers.monitor "$work/blocks.heard.raw"
    local out=$!
    sleep "$seconds"
    kill "$out"
    wait "$bridge" || true
    pactl unload-module "$module"
    verdict blocks "$work/blocks.hold" "$(python3 "$analyse" steady "$work/blocks.heard.raw")"
}

for c in $cases; do
    case "$c" in
    rx) tone_case rx rx receiver_feed pc_speakers.monitor ;;
    tx) tone_case tx tx pc_microphone_feed usb_codec_playback.monitor ;;
    blocks) blocks_case ;;
    esac
done
if ((${#failed[@]})); then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "PASS"
