#!/usr/bin/env bash
# The voice keyer never keys without its sound card, and closing the program while it transmits unkeys the
# radio and ends. Each case runs the real program against the emulated radio and a sound server of its own
# (so its sinks can be unloaded without disturbing other tests):
#   no device: a server with no sink at all: the program starts, the keyer keys nothing;
#   codec gone: the codec's sink unloaded during a transmit phase (the speakers remain): PTT off at once,
#     then DATA off, and no later phase;
#   last sink: the only sink unloaded during a transmit phase: the same;
#   close: the main bar closed during a transmit phase: PTT off, then DATA off, and the process ends in 2 s.
# With no input at all, the keyer window's countdown moves during the phase and, within a second of a loss,
# the window shows the stopped loop and the reason in place of the transmit row.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
e2e_start_display
for tool in lame sox pactl pulseaudio; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
done

sox -n -r 44100 -c 1 -b 16 "$e2e_dir/tone.wav" synth 3 sine 1000 vol 0.5
lame --quiet -b 128 "$e2e_dir/tone.wav" "$e2e_work/cq.mp3" || e2e_fail "lame could not make the sound"

# A sound server in DIR whose configuration is the native socket and the given lines; PULSE_SERVER names it.
sound_server() {
    local dir="$1"
    shift
    mkdir -p "$dir"
    {
        echo "load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/native"
        printf '%s\n' "$@"
    } >"$dir/default.pa"
    HOME="$dir" XDG_RUNTIME_DIR="$dir" PULSE_RUNTIME_PATH="$dir" PULSE_STATE_PATH="$dir" \
        pulseaudio -n -F "$dir/default.pa" --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no --log-target="file:$dir/pulseaudio.log" >"$dir/stderr.log" 2>&1 &
    e2e_pids+=($!)
    export PULSE_SERVER="unix:$dir/native"
    e2e_wait 15 pactl info >/dev/null || e2e_fail "the sound server in $dir did not start"
}
codec_sink='load-module module-null-sink sink_name=usb_codec_playback rate=48000 channels=1 sink_properties=device.description="USB\ Audio\ CODEC\ Analog\ Stereo"'
speakers_sink='load-module module-null-sink sink_name=pc_speakers sink_properties=device.description="Built-in\ Audio\ Analog\ Stereo"'
sink_module() { pactl list short modules | awk -v name="sink_name=$1" '$0 ~ name { print $1; exit }'; }

sim_start
sim_seed show_vfo_window=0 show_mid_window=0 show_right_window=0 show_keyer_window=1 keyer_window_x=300 \
    keyer_window_y=200 keyer_window_width=717 keyer_window_height=412 keyer_mp3path_0=cq.mp3 keyer_duration_0=6 \
    keyer_interval_0=2 keyer_datamode_0=1

# The program started and connected, its keyer window found; the loop's start/stop button is at $start_x $start_y.
start_connected() {
    e2e_start_app
    local keyer kx ky
    e2e_wait 10 e2e_window_exists 'Keyer vocal' || e2e_fail "the keyer window did not open"
    keyer="$(e2e_find_window 'Keyer vocal')"
    read -r kx ky <<<"$(e2e_client_origin "$keyer")"
    sim_connect
    start_x=$((kx + 275))
    start_y=$((ky + 322))
    # The loop's state and error rows, below the start/stop button.
    status_area="$((kx + 180)) $((ky + 340)) 530 70"
}

# Pixels of the transmit row's label (any theme) and of the error line in the status area.
transmit_pixels() { e2e_colour_count '#EF5350\|#B71C1C' $status_area; }
error_pixels() { e2e_colour_count '#FF9800' $status_area; }
shows_the_stop() { (($(transmit_pixels) == 0 && $(error_pixels) > 0)); }

click_start() {
    e2e_click_at "$start_x" "$start_y"
}

# The radio's PTT and DATA frames after MARK, one "seconds payload" line each.
keying_frames() {
    tail -n +$(($1 + 1)) "$sim_record" | awk '/ E0 1C 00 0[01] FD$| E0 1A 06 / { print }'
}
count_frames() { keying_frames "$1" | grep -c "$2" || true; }
keyed() { (($(count_frames "$1" ' 1C 00 01 FD$') > 0)); }

stop_app() {
    e2e_close_window "$(e2e_main_bar)"
    e2e_wait_app_exit 10
}

# A transmit phase on the given server: keyed, then SERVER_ACTION, then the radio unkeyed with DATA off
# within a second and never keyed again.
loss_case() {
    local name="$1" action="$2"
    start_connected
    local mark
    mark="$(sim_mark)"
    click_start
    e2e_wait 5 keyed "$mark" || sim_fail "$name: the keyer never keyed the radio"
    # The pointer leaves the windows; from now on nothing but the program changes what they show.
    xdotool mousemove 0 0
    sleep 0.5
    (($(transmit_pixels) > 0)) || e2e_fail "$name: the keyer window shows no transmit row"
    local before after
    before="$(e2e_shot $status_area)"
    sleep 0.3
    after="$(e2e_shot $status_area)"
    [[ "$before" != "$after" ]] || e2e_fail "$name: the countdown did not move in 0.3 s"
    sleep 0.2
    eval "$action"
    e2e_wait 1 shows_the_stop || e2e_fail "$name: the window did not show the stop within a second" || e2e_fail "$name: the window did not show the stop within a second"
    sleep 7 # longer than the rest of the phase and the wait: a next phase would have keyed again
    kill -0 "$e2e_app_pid" 2>/dev/null || e2e_fail "$name: the program ended: $(tail -n 5 "$e2e_dir/stderr")"
    local frames
    frames="$(keying_frames "$mark")"
    (($(grep -c ' 1C 00 01 FD$' <<<"$frames") == 1)) || sim_fail "$name: the radio was keyed again: $frames"
    local on off data_off after_key
    on="$(awk '/ 1C 00 01 FD$/ { print $1; exit }' <<<"$frames")"
    # What the phase's loss sent: the frames after the key (the connection's state push, which also sends
    # PTT off and DATA off, may still be ending when the loop starts).
    after_key="$(awk 'keyed; / 1C 00 01 FD$/ { keyed = 1 }' <<<"$frames")"
    off="$(awk '/ 1C 00 00 FD$/ { print $1; exit }' <<<"$after_key")"
    data_off="$(awk '/ 1A 06 00 / { print $1; exit }' <<<"$after_key")"
    [[ -n "$off" && -n "$data_off" ]] || sim_fail "$name: no PTT off and DATA off after the loss: $frames"
    awk -v a="$off" -v b="$data_off" 'BEGIN { exit !(a <= b) }' || sim_fail "$name: DATA went off before PTT"
    # The loss comes 2 to 3 s into the 6 s phase (after the window's checks): an unkey at the phase's end
    # would come 6 s after the key.
    awk -v a="$on" -v b="$off" 'BEGIN { exit !(b - a < 5) }' ||
        sim_fail "$name: PTT went off at $off, keyed at $on: not at the loss"
    stop_app
}

# No device at all: the program starts and the keyer keys nothing.
sound_server "$e2e_dir/none"
start_connected
mark="$(sim_mark)"
click_start
sleep 3
kill -0 "$e2e_app_pid" 2>/dev/null || e2e_fail "no device: the program ended: $(tail -n 5 "$e2e_dir/stderr")"
! keyed "$mark" || sim_fail "no device: the radio was keyed"
stop_app

sound_server "$e2e_dir/two" "$speakers_sink" "$codec_sink" "set-default-sink pc_speakers"
loss_case "codec gone" 'pactl unload-module "$(sink_module usb_codec_playback)"'

sound_server "$e2e_dir/one" "$codec_sink"
loss_case "last sink" 'pactl unload-module "$(sink_module usb_codec_playback)"'

# Closed during a phase: unkeyed (PTT, then DATA) and ended within 2 s.
sound_server "$e2e_dir/close" "$speakers_sink" "$codec_sink"
start_connected
mark="$(sim_mark)"
click_start
e2e_wait 5 keyed "$mark" || sim_fail "close: the keyer never keyed the radio"
sleep 1
xdotool windowactivate --sync "$(e2e_main_bar)" >/dev/null 2>&1 || true
e2e_wait 5 e2e_has_focus "$(e2e_main_bar)" || e2e_fail "the main bar never had the keyboard focus"
xdotool key --clearmodifiers alt+F4
e2e_wait_app_exit 2
frames="$(keying_frames "$mark")"
tail -n 2 <<<"$frames" | awk 'NR == 1 && / 1C 00 00 FD$/ { ptt = 1 } NR == 2 && / 1A 06 00 / { data = 1 }
    END { exit !(ptt && data) }' ||
    sim_fail "close: the radio did not get PTT off, then DATA off: $frames"
echo "PASS"
