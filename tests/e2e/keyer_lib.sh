# Sourced by the keyer's tests, after e2e_lib.sh and civ_sim_lib.sh and sim_start: starts the program with the
# keyer window open (the settings given are seeded with the window's own), connects to the emulated radio and
# records the radio codec's sink into $e2e_dir/codec.raw. Sets kx ky (the keyer window's client origin),
# parec_pid and mark (the radio's record before the keyer starts). KEYER_RECORD_LATENCY=default records at
# the recorder's default latency, which sets the codec sink itself to a long one (as another program
# recording its monitor does); otherwise the recording asks for 20 ms.
keyer_start_recorded() { # SETTING=VALUE...
    sim_seed show_vfo_window=0 show_mid_window=0 show_right_window=0 show_keyer_window=1 keyer_window_x=300 \
        keyer_window_y=200 keyer_window_width=717 keyer_window_height=412 "$@"
    e2e_start_app
    local keyer
    e2e_wait 10 e2e_window_exists 'Keyer vocal' || e2e_fail "the keyer window did not open"
    keyer="$(e2e_find_window 'Keyer vocal')"
    read -r kx ky <<<"$(e2e_client_origin "$keyer")"

    sim_connect

    # Record the codec sink; an idle null sink's monitor needs two seconds to settle.
    local latency=(--latency-msec=20)
    [[ "${KEYER_RECORD_LATENCY:-}" == default ]] && latency=()
    parec --device=usb_codec_playback.monitor --rate=48000 --channels=1 --format=s16le --raw "${latency[@]}" \
        "$e2e_dir/codec.raw" &
    parec_pid=$!
    e2e_pids+=("$parec_pid")
    sleep 2.5
    mark="$(sim_mark)"
}

# The start/stop button of the right column, below the editor and the sound-card rows.
keyer_click_loop_button() {
    e2e_click_at $((kx + 275)) $((ky + 322))
}
