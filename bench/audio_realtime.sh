#!/usr/bin/env bash
# Does a bridge keep real time? On the test sound server of scripts/test-services (started here unless
# PULSE_SERVER names one), a bridge is held by bench_audio_bridge_hold while a tone is played into its
# capture side and the far side's monitor is recorded, together with the feed's own monitor (the reference):
#   RX: receiver_feed -> usb_codec_capture (remap source) -> bridge -> pc_speakers, recorded on its monitor;
#   TX: pc_microphone_feed -> pc_microphone (remap source) -> bridge -> usb_codec_playback's monitor;
#   blocks: module-sine-source (a source that delivers its sound in blocks) -> bridge -> pc_speakers.
# Beside each bridge, in the same run and from the same source, the sound server's own module-loopback plays
# into a null sink of the far side's format, recorded the same way: the reference line.
# Each recording is made by bench_audio_record, which dates its first sample from the server's reported
# latency, so the delay does not assume two recordings that start together.
# The tone starts once the hold says the bridge has settled (its first sound played and the capture side's
# first block gone through: an idle null sink delivers one late and at once), not after a fixed time.
# Printed per case and for the loopback beside it: the samples of the tone that arrived, the phase tracker's
# lasting shifts and glitches and the dropouts over 0.5 ms in the recorded 1 kHz sine (after its first
# second), the gaps over 5 ms, the delay at each second's marker and its growth; and the bridge's own counts
# from settling to the end: silence played on a dry queue, samples trimmed, dropped on a full queue, and the
# server's underruns and overruns (with their length), and the rate steering's ratio against the loopback's
# (its sink input's rate, read every second): their medians and means, their least and largest. A case fails
# when the bridge has any of these losses, when its median ratio, or its 5th or 95th percentile, is more than
# 0.05 % from the loopback's median, or it touched its bound of 0.5 %; the script then ends with status 1. Targets besides: at least 99.5 % arrived,
# the delay within 30 ms of the loopback's plus the playback buffer the bridge widened to, and flat.
# The case "restart" stops and starts the RX bridge every 5 s (a transmission's end) while the tone plays,
# and fails on any of the bridges' own losses (a cut of what piled up while it started).
#   bench/audio_realtime.sh [--seconds S] [--cases "rx tx blocks restart"] [--busy N] [--loopback-ms MS]
#                           [--keep DIR]
# --busy N runs N busy loops (one core each) through the cases, to see the bridge on a loaded machine.
# --keep DIR keeps each bridge's counts (its hold's lines every 100 ms: fill, ratio, losses) in DIR.
# --loopback-ms is the loopback's latency_msec: by default 75, about the bridge's own delay, so both lines
# ride out the same stalls with the same buffering.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVIREX_BUILD_DIR:-$root/build}"
hold="$build/bench/bench_audio_bridge_hold"
recorder="$build/bench/bench_audio_record"
seconds=60
cases="rx tx blocks restart"
busy=0
loopback_ms=75
keep=
while (($#)); do
    case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --cases) cases="$2"; shift 2 ;;
    --busy) busy="$2"; shift 2 ;;
    --loopback-ms) loopback_ms="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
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
modules=()
cleanup() {
    local pid module
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for module in "${modules[@]}"; do pactl unload-module "$module" 2>/dev/null || true; done
    if [[ -n "$keep" ]]; then mkdir -p "$keep" && cp "$work"/*.hold "$keep"/ 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

for ((i = 0; i < busy; i++)); do
    bash -c 'while :; do :; done' &
    pids+=($!)
done

record() { # SOURCE FILE: a dated recording in the background, its pid in $!
    "$recorder" "$1" "$2" &
    pids+=($!)
}

# The server's own loopback from SOURCE into a new null sink NAME of RATE and CHANNELS; its sink input's
# rate against SOURCE's (the loopback's own ratio) goes to $work/NAME.rates every second.
loopback() { # NAME SOURCE RATE CHANNELS
    modules+=("$(pactl load-module module-null-sink sink_name="$1" rate="$3" channels="$4" \
        sink_properties=device.description=Loopback-reference)")
    local module
    module="$(pactl load-module module-loopback source="$2" sink="$1" latency_msec="$loopback_ms" \
        source_dont_move=true sink_dont_move=true)"
    modules+=("$module")
    local sink_index source_rate
    sink_index="$(pactl list short sinks | awk -v n="$1" '$2 == n { print $1 }')"
    source_rate="$(pactl list short sources | awk -v n="$2" '$2 == n { for (i = 3; i <= NF; i++) if ($i ~ /Hz$/) { sub(/Hz$/, "", $i); print $i } }')"
    (while :; do
        pactl list short sink-inputs | awk -v s="$sink_index" -v r="$source_rate" \
            '$2 == s && $4 ~ /loopback/ { for (i = 5; i <= NF; i++) if ($i ~ /Hz$/) { sub(/Hz$/, "", $i); printf "%.6f\n", $i / r } }'
        sleep 1
    done >>"$work/$1.rates") &
    pids+=($!)
}

# Median, mean, 5th and 95th percentiles, least and largest of the numbers on standard input.
stats() {
    sort -g | awk '{ v[NR] = $1; s += $1 }
         END { if (NR) printf "median=%.6f mean=%.6f p5=%.6f p95=%.6f least=%.6f largest=%.6f n=%d\n", v[int((NR + 1) / 2)], s / NR, v[int(NR * 0.05) + 1], v[int(NR * 0.95)], v[1], v[NR], NR; else print "median= n=0" }'
}

unload_modules() {
    local module
    for module in "${modules[@]}"; do pactl unload-module "$module" 2>/dev/null || true; done
    modules=()
}

# Starts the hold of a bridge in the background (its pid in $bridge) and waits until it has settled.
hold_until_settled() { # NAME ARGS...
    local name="$1"
    shift
    "$hold" "$@" >/dev/null 2>"$work/$name.hold" &
    bridge=$!
    pids+=("$bridge")
    local tries=0
    until grep -q '^settled ' "$work/$name.hold"; do
        if ((++tries > 300)) || ! kill -0 "$bridge" 2>/dev/null; then
            echo "$name: the bridge never settled"
            cat "$work/$name.hold" | tail -3
            return 1
        fi
        sleep 0.1
    done
}

stop_hold() {
    kill "$bridge" 2>/dev/null || true
    wait "$bridge" 2>/dev/null || true
}

field() { # LINE NAME: the value of NAME=... in LINE
    sed -n "s/.*[ :]$2=\\([-+0-9.]*\\).*/\\1/p" <<<"$1"
}

failed=()
# The bridge's counts from settling to its last line, the analyses of the bridge and of the loopback.
verdict() { # NAME HOLD_LOG BRIDGE_ANALYSIS LOOPBACK_ANALYSIS
    local name="$1" log="$2" analysis="$3" reference="$4"
    local settled last
    settled="$(grep '^settled ' "$log")"
    last="$(grep -E '^(at|end) ' "$log" | tail -1)"
    local counts=() key
    for key in silence dry_outs trimmed trims dropped underruns underrun_ms overruns; do
        counts+=("$key=$(($(field "$last" "$key") - $(field "$settled" "$key")))")
    done
    echo "-- bridge:"
    echo "$analysis"
    echo "bridge's own counts after settling: ${counts[*]}"
    local ratios loop_ratios buffer
    ratios="$(sed -n '/^settled /,$p' "$log" | grep -E '^(at|end) ' | sed -n 's/.* ratio=\([0-9.]*\).*/\1/p' | stats)"
    loop_ratios="$(stats <"$work/loop_$name.rates" 2>/dev/null || echo 'mean= n=0')"
    buffer="$(field "$last" buffer_ms)"
    local widest
    widest="$(sed -n '/^settled /,$p' "$log" | sed -n 's/.* buffer_ms=\([0-9]*\).*/\1/p' | sort -n | tail -1)"
    echo "$name: bridge ratio $ratios; loopback ratio $loop_ratios; playback buffer ${widest:-?} ms at its widest, ${buffer} ms at the end"
    echo "-- module-loopback beside it (latency_msec=$loopback_ms):"
    echo "$reference"
    local line ref_line
    line="$(grep '^result:' <<<"$analysis" || echo 'result: arrived=0 gaps=1 breaks=1 glitches=1 dropouts=1')"
    ref_line="$(grep '^result:' <<<"$reference" || echo 'result: arrived=0')"
    local losses=0 c
    for c in "${counts[@]}"; do ((${c#*=} == 0)) || losses=1; done
    echo "$name: bridge arrived $(field "$line" arrived), breaks $(field "$line" breaks), glitches $(field "$line" glitches), dropouts $(field "$line" dropouts), gaps $(field "$line" gaps), delay $(field "$line" delay_median_ms) ms (growth $(field "$line" delay_growth_ms) ms), ${counts[*]}"
    echo "$name: loopback arrived $(field "$ref_line" arrived), breaks $(field "$ref_line" breaks), glitches $(field "$ref_line" glitches), dropouts $(field "$ref_line" dropouts), gaps $(field "$ref_line" gaps), delay $(field "$ref_line" delay_median_ms) ms (growth $(field "$ref_line" delay_growth_ms) ms)"
    local broke=0
    for key in breaks glitches dropouts gaps; do (($(field "$line" "$key") == 0)) || broke=1; done
    # The medians: the loopback's ratio starts far off (its first adjustments) and settles.
    local mean loop_mean
    mean="$(field " $ratios" median)" loop_mean="$(field " $loop_ratios" median)"
    if [[ -n "$mean" && -n "$loop_mean" ]]; then
        # Nine tenths of the run within 0.05 % of the loopback's median, and never at the bound.
        if ! awk -v a="$mean" -v b="$loop_mean" -v p5="$(field " $ratios" p5)" -v p95="$(field " $ratios" p95)" \
            -v lo="$(field " $ratios" least)" -v hi="$(field " $ratios" largest)" \
            'BEGIN { d = a - b; exit !((d < 0 ? -d : d) <= 0.0005 && p5 >= b - 0.0005 && p95 <= b + 0.0005 && lo > 0.99501 && hi < 1.00499) }'; then
            echo "$name: the bridge's ratio strays from the loopback's or touched its bound"
            broke=1
        fi
    fi
    # The delay: within 30 ms of the loopback's, plus what the playback buffer was widened by.
    local delay loop_delay
    delay="$(field "$line" delay_median_ms)" loop_delay="$(field "$ref_line" delay_median_ms)"
    if [[ -n "$delay" && -n "$loop_delay" && -n "$widest" ]] &&
        ! awk -v d="$delay" -v l="$loop_delay" -v w="$widest" 'BEGIN { exit !(d <= l + 30 + (w > 60 ? w - 60 : 0)) }'; then
        echo "$name: the bridge's delay is more than 30 ms over the loopback's and its widening"
        broke=1
    fi
    if ((losses || broke)); then
        echo "$name: FAILED"
        failed+=("$name")
    fi
}

python3 "$analyse" tone "$work/tone.wav" "$seconds"

# Holds the bridge until it settles, records the monitors while the tone plays into FEED.
tone_case() { # NAME rx|tx FEED SOURCE HEARD_MONITOR RATE CHANNELS
    local name="$1" kind="$2" feed="$3" source="$4" heard="$5"
    echo "== $name: $seconds s of tone into $feed, heard on $heard; module-loopback from $source beside it"
    loopback "loop_$name" "$source" "$6" "$7"
    hold_until_settled "$name" "$kind" "$((seconds + 60))" || { failed+=("$name"); unload_modules; return; }
    record "$feed.monitor" "$work/$name.ref.raw"
    local ref=$!
    record "$heard" "$work/$name.heard.raw"
    local out=$!
    record "loop_$name.monitor" "$work/$name.loop.raw"
    local loop=$!
    sleep 0.5
    paplay --device="$feed" "$work/tone.wav"
    sleep 1
    kill "$ref" "$out" "$loop"
    stop_hold
    unload_modules
    verdict "$name" "$work/$name.hold" \
        "$(python3 "$analyse" measure "$work/$name.ref.raw" "$work/$name.heard.raw" "$seconds")" \
        "$(python3 "$analyse" measure "$work/$name.ref.raw" "$work/$name.loop.raw" "$seconds")"
}

blocks_case() {
    echo "== blocks: module-sine-source through the RX bridge for $seconds s, heard on pc_speakers.monitor"
    modules+=("$(pactl load-module module-sine-source source_name=sine_blocks rate=48000 frequency=1000)")
    local description
    description="$(pactl list sources | awk '/Name: sine_blocks$/ { found = 1 } found && /Description:/ { sub(/^[^:]*: /, ""); print; exit }')"
    loopback loop_blocks sine_blocks 44100 2
    hold_until_settled blocks rx "$((seconds + 60))" "$description" "Built-in Audio Analog Stereo" ||
        { failed+=(blocks); unload_modules; return; }
    record pc_speakers.monitor "$work/blocks.heard.raw"
    local out=$!
    record loop_blocks.monitor "$work/blocks.loop.raw"
    local loop=$!
    sleep "$seconds"
    kill "$out" "$loop"
    stop_hold
    unload_modules
    verdict blocks "$work/blocks.hold" "$(python3 "$analyse" steady "$work/blocks.heard.raw")" \
        "$(python3 "$analyse" steady "$work/blocks.loop.raw")"
}

restart_case() {
    echo "== restart: the RX bridge stopped and started again every 5 s while $seconds s of tone play"
    hold_until_settled restart rx-restart "$((seconds + 60))" || { failed+=(restart); unload_modules; return; }
    paplay --device=receiver_feed "$work/tone.wav"
    stop_hold
    local settled last counts=() key losses=0
    settled="$(grep '^settled ' "$work/restart.hold")"
    last="$(grep -E '^(at|end) ' "$work/restart.hold" | tail -1)"
    for key in silence dry_outs trimmed trims dropped underruns underrun_ms overruns; do
        counts+=("$key=$(($(field "$last" "$key") - $(field "$settled" "$key")))")
        (($(field "$last" "$key") - $(field "$settled" "$key") == 0)) || losses=1
    done
    echo "restart: about $((seconds / 5)) starts; the bridges' own counts after settling: ${counts[*]}"
    if ((losses)); then
        echo "restart: FAILED"
        failed+=(restart)
    fi
}

echo "load: $(uptime)"
for c in $cases; do
    case "$c" in
    rx) tone_case rx rx receiver_feed usb_codec_capture pc_speakers.monitor 44100 2 ;;
    tx) tone_case tx tx pc_microphone_feed pc_microphone usb_codec_playback.monitor 48000 1 ;;
    blocks) blocks_case ;;
    restart) restart_case ;;
    esac
done
echo "load: $(uptime)"
if ((${#failed[@]})); then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "PASS"
