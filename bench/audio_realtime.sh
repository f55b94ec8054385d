#!/usr/bin/env bash
# Does a bridge keep real time? On the test sound server of scripts/test-services (started here unless
# PULSE_SERVER names one), a bridge is held by bench_audio_bridge_hold while a tone is played into its
# capture side and the far side's monitor is recorded, together with the feed's own monitor (the reference):
#   RX: receiver_feed -> usb_codec_capture (remap source) -> bridge -> pc_speakers, recorded on its monitor;
#   TX: pc_microphone_feed -> pc_microphone (remap source) -> bridge -> usb_codec_playback's monitor;
#   blocks: module-sine-source (a source that delivers its sound in blocks) -> bridge -> pc_speakers.
# Printed per case: how much of the tone arrived, the gaps longer than 5 ms after its first second, and the
# delay at each second's marker. Targets: at least 99.5 % arrived, no gap, the delay under 60 ms and not
# growing; the block source heard whole.
#   bench/audio_realtime.sh [--seconds S] [--hold BINARY] [--cases "rx tx blocks"]
# --hold runs another build's bench_audio_bridge_hold (its build dir's or a path), to measure before a change.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVIREX_BUILD_DIR:-$root/build}"
hold="$build/bench/bench_audio_bridge_hold"
seconds=60
cases="rx tx blocks"
while (($#)); do
    case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --hold) hold="$2"; shift 2 ;;
    --cases) cases="$2"; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
[[ -x "$hold" ]] || { echo "no $hold: build first" >&2; exit 1; }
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

record() { # SOURCE FILE: parec in the background, its pid in $!
    parec --device="$1" --rate=48000 --channels=1 --format=s16le --raw --latency-msec=20 "$2" &
    pids+=($!)
}

python3 "$analyse" tone "$work/tone.wav" "$seconds"

# Holds the bridge, lets the null sinks settle, records both monitors while the tone plays into FEED.
tone_case() { # NAME rx|tx FEED HEARD_MONITOR
    local name="$1" kind="$2" feed="$3" heard="$4"
    echo "== $name: $seconds s of tone into $feed, heard on $heard"
    "$hold" "$kind" "$((seconds + 11))" >/dev/null 2>"$work/$name.hold" &
    local bridge=$!
    pids+=("$bridge")
    # An idle null sink delivers its first block late and at once: the bridge trims that standing surplus
    # three seconds later, before the tone.
    sleep 6
    record "$feed.monitor" "$work/$name.ref.raw"
    local ref=$!
    record "$heard" "$work/$name.heard.raw"
    local out=$!
    sleep 0.5
    paplay --device="$feed" "$work/tone.wav"
    sleep 1
    kill "$ref" "$out"
    wait "$bridge" || true
    cat "$work/$name.hold" | grep -v '^$' || true
    python3 "$analyse" measure "$work/$name.ref.raw" "$work/$name.heard.raw" "$seconds"
}

blocks_case() {
    echo "== blocks: module-sine-source through the RX bridge for $seconds s, heard on pc_speakers.monitor"
    local module
    module="$(pactl load-module module-sine-source source_name=sine_blocks rate=48000 frequency=1000)"
    local description
    description="$(pactl list sources | awk '/Name: sine_blocks$/ { found = 1 } found && /Description:/ { sub(/^[^:]*: /, ""); print; exit }')"
    "$hold" rx "$((seconds + 4))" "$description" "Built-in Audio Analog Stereo" >/dev/null 2>"$work/blocks.hold" &
    local bridge=$!
    pids+=("$bridge")
    sleep 3
    record pc_speakers.monitor "$work/blocks.heard.raw"
    local out=$!
    sleep "$seconds"
    kill "$out"
    wait "$bridge" || true
    pactl unload-module "$module"
    cat "$work/blocks.hold" | grep -v '^$' || true
    python3 "$analyse" steady "$work/blocks.heard.raw"
}

for c in $cases; do
    case "$c" in
    rx) tone_case rx rx receiver_feed pc_speakers.monitor ;;
    tx) tone_case tx tx pc_microphone_feed usb_codec_playback.monitor ;;
    blocks) blocks_case ;;
    esac
done
