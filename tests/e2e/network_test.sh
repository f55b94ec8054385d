#!/usr/bin/env bash
# Two instances of the program share one radio over TCP: one in Server mode on the emulated radio, one in
# Client mode on 127.0.0.1. Connect on both; the client's VFO window drives the radio; the client killed while
# it transmits leaves the radio unkeyed within 3 s.
# shellcheck disable=SC2046 # screen positions are handed on as separate words
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
e2e_start_display

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
client_work="$e2e_dir/client"
mkdir -p "$client_work"
client_pid=""

sim_start
# The server shows only its main bar, so the client's VFO window is the one on the screen.
sim_seed connection_mode=Server network_server_port="$port" show_vfo_window=0 show_mid_window=0 \
    show_right_window=0
sqlite3 "$client_work/memories.db" "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO settings VALUES ('connection_mode', 'Client'), ('network_client_ip', '127.0.0.1'),
        ('network_server_port', '$port'), ('frequency', '7074000'), ('frequency_a', '7074000'),
        ('frequency_b', '7074000'), ('tx_lock', '0'), ('show_mid_window', '0'), ('show_right_window', '0');"

# The main bar of the process PID, once it is mapped.
bar_of() { xdotool search --all --onlyvisible --pid "$1" --name "$e2e_main_bar_pattern" 2>/dev/null | head -n 1; }
bar_shown() { [[ -n "$(bar_of "$1")" ]]; }
# shellcheck disable=SC2046 # "X Y"
click_connect() { e2e_click_at $(e2e_connect_button "$1"); }
says() { grep -q "$2" "$1" 2>/dev/null; }

e2e_start_app
server_bar="$(bar_of "$e2e_app_pid")"
click_connect "$server_bar"
e2e_wait 10 says "$e2e_dir/stdout" "Serveur brut démarré et à l'écoute sur 0.0.0.0:$port" ||
    e2e_fail "the server did not start listening"
e2e_wait 10 says "$e2e_dir/stdout" "Port série physique .* ouvert" || e2e_fail "the server did not open the radio"
# Both main bars open at the top-left corner: the server's moves down, out of the client's way.
xdotool windowmove "$server_bar" 0 700
e2e_wait 5 test "$(e2e_geometry "$server_bar" | cut -d' ' -f2)" -ge 600 || e2e_fail "the server's bar did not move"

(cd "$client_work" && exec "$e2e_binary" >"$e2e_dir/client.out" 2>"$e2e_dir/client.err") &
client_pid=$!
e2e_pids+=("$client_pid")
e2e_wait 20 bar_shown "$client_pid" || e2e_fail "the client's main bar did not appear"
client_fail() {
    {
        echo "--- client stdout"
        cat "$e2e_dir/client.out"
        echo "--- client stderr"
        cat "$e2e_dir/client.err"
    } >&2
    sim_fail "$@"
}
# The renderer's line comes once the first window exists, which may be after the main bar is seen.
e2e_wait 15 says "$e2e_dir/client.out" "Moteur de rendu" || client_fail "the client's renderer did not start"
mark="$(sim_mark)"
click_connect "$(bar_of "$client_pid")"
e2e_wait 5 says "$e2e_dir/client.out" "Connexion en cours" || client_fail "the client's Connect click was not taken"
e2e_wait 10 says "$e2e_dir/client.out" "Liaison TCP brute établie vers : 127.0.0.1:$port" ||
    client_fail "the client did not connect"
e2e_wait 10 says "$e2e_dir/stdout" "Client réseau connecté : 127.0.0.1:" || client_fail "the server saw no client"
# The client is master of the radio: its state push reaches the radio through the server.
sim_await 10 "$mark" '^1C 00 00$' "the client's state push"
sim_has "$mark" "^05 $(sim_hz_bcd 7074000)$" || client_fail "the push did not tune the radio to the client's VFO"

# The client's VFO window: CW, then the Space key keys the radio.
vfo="$(xdotool search --all --onlyvisible --pid "$client_pid" --name 'Double VFO' | head -n 1)"
[[ -n "$vfo" ]] || client_fail "no VFO window on the client"
read -r vx vy <<<"$(e2e_client_origin "$vfo")"
mark="$(sim_mark)"
e2e_click_at $((vx + 305)) $((vy + 429))
sim_await 5 "$mark" '^06 03 ' "the client's CW button"

mark="$(sim_mark)"
e2e_point $((vx + 10)) $((vy + 300))
xdotool keydown space
sim_await 5 "$mark" '^1C 00 01$' "Space on the client"

# The client dies while transmitting: the server unkeys the radio for it.
mark="$(sim_mark)"
kill -9 "$client_pid"
started="$(date +%s.%N)"
e2e_wait 3 sim_has "$mark" '^1C 00 00$' || client_fail "the radio stayed keyed after the client was killed"
xdotool keyup space
awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { exit !(b - a < 3.0) }' ||
    client_fail "the radio was unkeyed later than 3 s after the client was killed"
e2e_wait 5 says "$e2e_dir/stderr" "Client perdu pendant l'émission" || client_fail "no unkey line on the server"
echo "PASS"
