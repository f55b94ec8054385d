# shellcheck shell=bash
# Sourced after e2e_lib.sh and civ_sim_lib.sh by the tests that key the emulated radio through the real
# program and end or stop it: starting and connecting the program (Local or Server mode), keying it by the
# VFO window's button or the keyer, a CAT program on a proxy port, and the delay from a door to the radio's
# release.

app_gone() { ! kill -0 "$e2e_app_pid" 2>/dev/null; }

# delays MARK COUNT PATTERN... signal PID NAME, or delays MARK COUNT PATTERN... run COMMAND...: sends the signal
# (or runs the command: the input it gives has reached the X server once it returns), then watches the radio's
# record for the first line after MARK ending in each " E0 PATTERN FD"; prints each delay in milliseconds from
# the signal or the command's end, one a line (fails unless all come within 3 s). One process for both, so the
# figures are the program's, not the shell's.
delays() {
    python3 - "$sim_record" "$@" <<'PY'
import os, signal, subprocess, sys, time
record, mark, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
patterns, how, rest = sys.argv[4:4 + count], sys.argv[4 + count], sys.argv[5 + count:]
start = time.monotonic()
if how == "signal":
    os.kill(int(rest[0]), getattr(signal, "SIG" + rest[1]))
else:
    subprocess.run(rest, check=True)
    start = time.monotonic()
seen = {}
while time.monotonic() - start < 3 and len(seen) < len(patterns):
    with open(record) as f:
        fresh = f.read().split("\n")[mark:]
    for p in patterns:
        if p not in seen and any(line.endswith(f" E0 {p} FD") for line in fresh):
            seen[p] = int((time.monotonic() - start) * 1000)
    time.sleep(0.001)
if len(seen) < len(patterns):
    sys.exit(1)
for p in patterns:
    print(seen[p])
PY
}
# release_time MARK signal PID NAME, or release_time MARK run COMMAND...: the delay to the radio's first PTT off.
release_time() { delays "$1" 1 "1C 00 00" "${@:2}"; }
# signal_and_time MARK PID SIGNAL
signal_and_time() { release_time "$1" signal "$2" "$3"; }
# act_and_time MARK COMMAND...
act_and_time() { release_time "$1" run "${@:2}"; }


# As e2e_start_app, with SIGINT and SIGQUIT at their defaults as a terminal starts a program (a background
# job of a script starts with both ignored, and the program keeps a signal ignored from its start).
start_app() {
    e2e_point 1900 1070
    (cd "$e2e_work" && exec env --default-signal=INT,QUIT "$e2e_binary" >"$e2e_dir/stdout" 2>"$e2e_dir/stderr") &
    e2e_app_pid=$!
    e2e_wait 20 e2e_window_exists "$e2e_main_bar_pattern" || e2e_fail "the main bar did not appear"
}

# Starts the program on the current display, connects it and waits for the state push.
start_connected() {
    start_app
    local bar bx by
    bar="$(e2e_main_bar)"
    read -r bx by <<<"$(e2e_client_origin "$bar")"
    e2e_wait 10 e2e_window_exists 'Double VFO' || e2e_fail "no VFO window"
    sim_connect
    bar_x=$bx
    bar_y=$by
}

click_client() {
    local window x y
    window="$(e2e_find_window "$1")"
    read -r x y <<<"$(e2e_client_origin "$window")"
    e2e_click_at $((x + $2)) $((y + $3))
}

# Keys the radio as the row says and waits until it is keyed.
key_radio() {
    local mark
    mark="$(sim_mark)"
    case "$1" in
    button) click_client 'Double VFO' 150 510 ;;
    keyer)
        e2e_wait 10 e2e_window_exists 'Keyer vocal' || e2e_fail "the keyer window did not open"
        click_client 'Keyer vocal' 275 322
        ;;
    esac
    e2e_wait 5 sim_has "$mark" '^1C 00 01$' || sim_fail "$1: the radio was not keyed"
    if [[ "$1" == keyer ]]; then sim_has "$mark" '^1A 06 01 01$' || sim_fail "keyer: DATA was not on"; fi
    sleep 0.5 # well inside the key
}


# A CAT program on a virtual port pair whose other end is $cat_port: on SIGUSR1 it sends a PTT on signed
# with the controller address $1; on SIGUSR2 it sends one every 2 ms; on SIGALRM it sends the bytes of the
# file $cat_send in one write; on SIGTERM it ends and its end closes.
cat_port="$e2e_dir/cat-port"
cat_send="$e2e_dir/cat-send"
start_cat_program() {
    rm -f "$e2e_dir/cat.ready"
    python3 - "$cat_port" "$1" "$e2e_dir/cat.ready" "$cat_send" <<'PY' &
import os, select, signal, sys, tty
link, signer, ready, send = sys.argv[1:5]
master, slave = os.openpty()
tty.setraw(slave)
if os.path.lexists(link):
    os.unlink(link)
os.symlink(os.ttyname(slave), link)
frame = bytes.fromhex(f"FE FE 94 {signer} 1C 00 01 FD")
state = {"key": False, "flood": False, "send": False}
signal.signal(signal.SIGUSR1, lambda *_: state.update(key=True))
signal.signal(signal.SIGALRM, lambda *_: state.update(send=True))
signal.signal(signal.SIGUSR2, lambda *_: state.update(flood=True))
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
open(ready, "w").close()
while True:
    if state["send"]:
        state["send"] = False
        with open(send, "rb") as f:
            os.write(master, f.read())
    if state["key"] or state["flood"]:
        state["key"] = False
        try:
            os.write(master, frame)
        except OSError:
            pass
    if select.select([master], [], [], 0.002 if state["flood"] else 0.05)[0]:
        try:
            os.read(master, 4096)
        except OSError:
            pass
PY
    cat_pid=$!
    e2e_pids+=("$cat_pid")
    e2e_wait 5 test -e "$e2e_dir/cat.ready" || e2e_fail "the CAT program did not start"
}

says() { grep -q "$2" "$1" 2>/dev/null; }
# Starts the program in Server mode on the radio's port PORT (and any SETTING=VALUE given), with the CAT
# program's port as its proxy port, connects it and waits for the proxy port (settings seeded before stay).
start_server_on() {
    local port
    port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    sim_seed connection_mode=Server network_server_port="$port" proxy_port_name="$cat_port" show_vfo_window=0 \
        "port_name=$1" "${@:2}"
    rm -f "$e2e_dir/stdout" "$e2e_dir/stderr"
    start_app
    read -r bar_x bar_y <<<"$(e2e_client_origin "$(e2e_main_bar)")"
    e2e_click_connect
    e2e_wait 10 says "$e2e_dir/stdout" "Port proxy virtuel local .* ouvert sur le serveur" ||
        e2e_fail "the server did not open the proxy port"
}
# The same on the emulated radio, waiting until the server has opened it.
start_server() {
    start_server_on "$sim_link" "$@"
    e2e_wait 10 says "$e2e_dir/stdout" "Port série physique .* ouvert" || e2e_fail "the server did not open the radio"
}
