#!/usr/bin/env bash
# A Server and a Client over a real network path: the Client in a network namespace of its own, joined to the
# Server's by a veth pair, through a relay of ours that delays and loses (tests/support/tcp_relay.py). A
# blackout drops every packet both ways (nftables on each side's input): the path dies without a word.
#   - clean, 80 ms, 2 % loss, 150 ms + 0.5 % loss: the Client's tunes reach the radio in order, the last one
#     last;
#   - a 2 s blackout: the link recovers, tunes before and after arrive in order;
#   - keyed through blackouts of 5, 10, 30 and 90 s (the last two left out with TAVIREX_E2E_LONG_BLACKOUTS=0,
#     two minutes less; the whole test takes about 3 minutes): the Client's
#     status button is never lit once the radio is released, nor longer than the release + 0.5 s after the
#     blackout began; the radio is never keyed again by itself;
#   - a blackout with no return: the Client's main bar tells the lost server within 15 s.
# Needs root for the namespaces: an ordinary user skips (fails under CI=true, which runs as root).
# shellcheck disable=SC2046 # screen positions are handed on as separate words
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
relay_script="$(dirname "${BASH_SOURCE[0]}")/../support/tcp_relay.py"

# First the account: an ordinary user's PATH does not even hold the system tools (ip, nft in /usr/sbin).
((EUID == 0)) || e2e_skip "network namespaces need root (running as $(id -un))"
for tool in ip nft python3 import; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
done
ns="tvx$$"
ip netns add "$ns" 2>"$e2e_dir/netns.err" || e2e_skip "no network namespace: $(cat "$e2e_dir/netns.err")"
host_if="tvxh$$"
client_if="tvxc$$"
net_cleanup() {
    ip link del "$host_if" 2>/dev/null || true
    ip netns del "$ns" 2>/dev/null || true
    nft delete table inet "tvx$$" 2>/dev/null || true
}
# The namespace and its rules go after the programs, which the library's clean-up ends (set again once the
# radio runs: its start sets a trap of its own).
net_trap() { trap 'exec 7>&- 2>/dev/null; e2e_cleanup; net_cleanup' EXIT; }
net_trap
sub=$((($$ % 200) + 20))
while ip -br addr | grep -q "10\.231\.$sub\."; do sub=$(((sub % 250) + 1)); done
host_ip="10.231.$sub.1"
client_ip="10.231.$sub.2"
ip link add "$host_if" type veth peer name "$client_if"
ip link set "$client_if" netns "$ns"
ip addr add "$host_ip/30" dev "$host_if"
ip link set "$host_if" up
ip netns exec "$ns" ip addr add "$client_ip/30" dev "$client_if"
ip netns exec "$ns" ip link set "$client_if" up
ip netns exec "$ns" ip link set lo up
# The blackout's rules: each side drops what comes in from the other.
nft add table inet "tvx$$"
nft add chain inet "tvx$$" in "{ type filter hook input priority 0; policy accept; }"
ip netns exec "$ns" nft add table inet tvx
ip netns exec "$ns" nft add chain inet tvx in "{ type filter hook input priority 0; policy accept; }"
blackout() {
    nft add rule inet "tvx$$" in iifname "$host_if" drop
    ip netns exec "$ns" nft add rule inet tvx in iifname "$client_if" drop
}
restore() {
    nft flush chain inet "tvx$$" in
    ip netns exec "$ns" nft flush chain inet tvx in
}

e2e_start_display
now() { date +%s.%N; }
# awk's verdict on an expression of the named numbers: e.g. holds "a - b < 0.5" a=1 b=2
holds() {
    local expr="$1" vars=()
    shift
    for v in "$@"; do vars+=(-v "$v"); done
    awk "${vars[@]}" "BEGIN { exit !($expr) }"
}

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
relay_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
mkfifo "$e2e_dir/relay.ctl"
python3 "$relay_script" "$host_ip:$relay_port" "127.0.0.1:$port" "$e2e_dir/relay.ctl" >"$e2e_dir/relay.out" \
    2>"$e2e_dir/relay.err" &
e2e_pids+=($!)
exec 8<>"$e2e_dir/relay.ctl"
path() { echo "$*" >&8; }
e2e_wait 5 grep -q ready "$e2e_dir/relay.out" || e2e_fail "the relay did not start: $(cat "$e2e_dir/relay.err")"

sim_start
net_trap
sim_seed connection_mode=Server network_server_port="$port" show_vfo_window=0 show_mid_window=0 \
    show_right_window=0
# A CAT program on the Client's proxy port, on a pseudo-terminal pair: every 15 ms it reads the selected VFO
# (07), the selected VFO's frequency (03) and the selection again, and writes "SELECTION HZ" when both reads of
# the selection agree. VFO A never reads VFO B's frequency, in a push or anywhere else.
cat_port="$e2e_dir/cat-port"
python3 - "$cat_port" "$e2e_dir/cat.log" <<'PY' &
import os, select, sys, time, tty
link, log_path = sys.argv[1:3]
master, slave = os.openpty()
tty.setraw(slave)
os.symlink(os.ttyname(slave), link)
log = open(log_path, "w", buffering=1)
buffer = b""

def ask(payload):
    global buffer
    os.write(master, bytes.fromhex("FE FE 94 E0 " + payload + " FD"))
    deadline = time.monotonic() + 0.3
    while time.monotonic() < deadline:
        if select.select([master], [], [], 0.02)[0]:
            try:
                buffer += os.read(master, 4096)
            except OSError:
                return None
        while b"\xfd" in buffer:
            frame, _, buffer = buffer.partition(b"\xfd")
            frame = frame[frame.find(b"\xfe\xfe"):]
            if len(frame) >= 5 and frame[2] == 0xE0 and frame[4] == int(payload[:2], 16):
                return frame[5:]
    return None

def hz(bcd):
    return int("".join(f"{b:02x}" for b in reversed(bcd)))

while True:
    time.sleep(0.015)
    first, frequency, second = ask("07"), ask("03"), ask("07")
    if first and second and frequency and first == second and len(frequency) == 5:
        log.write(f"{first[0]} {hz(frequency)}\n")
PY
e2e_pids+=($!)
e2e_wait 5 test -L "$cat_port" || e2e_fail "the CAT program did not start"
vfo_b_hz=10100000
client_work="$e2e_dir/client"
mkdir -p "$client_work"
sqlite3 "$client_work/memories.db" "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO settings VALUES ('connection_mode', 'Client'), ('network_client_ip', '$host_ip'),
        ('network_server_port', '$relay_port'), ('frequency', '7074000'), ('frequency_a', '7074000'),
        ('frequency_b', '$vfo_b_hz'), ('vfo_step', '1000'), ('tx_lock', '1'), ('show_mid_window', '0'),
        ('show_right_window', '0'), ('proxy_port_name', '$cat_port');"

bar_of() { xdotool search --all --onlyvisible --pid "$1" --name "$e2e_main_bar_pattern" 2>/dev/null | head -n 1; }
bar_shown() { [[ -n "$(bar_of "$1")" ]]; }
says() { grep -q "$2" "$1" 2>/dev/null; }
count_of() { grep -c "$2" "$1" 2>/dev/null || true; }
# shellcheck disable=SC2046 # "X Y"
click_connect() { e2e_click_at $(e2e_connect_button "$1"); }

e2e_start_app
server_bar="$(bar_of "$e2e_app_pid")"
click_connect "$server_bar"
e2e_wait 10 says "$e2e_dir/stdout" "Port série physique .* ouvert" || e2e_fail "the server did not open the radio"
xdotool windowmove "$server_bar" 0 700
e2e_wait 5 test "$(e2e_geometry "$server_bar" | cut -d' ' -f2)" -ge 600 || e2e_fail "the server's bar did not move"

(cd "$client_work" && exec ip netns exec "$ns" "$e2e_binary" >"$e2e_dir/client.out" 2>"$e2e_dir/client.err") &
client_pid=$!
e2e_pids+=("$client_pid")
e2e_wait 20 bar_shown "$client_pid" || e2e_fail "the client's main bar did not appear"
client_fail() {
    [[ -n "${TAVIREX_E2E_SHOT:-}" ]] && import -window root "$TAVIREX_E2E_SHOT"
    {
        echo "--- relay"
        cat "$e2e_dir/relay.err"
        echo "--- client stdout"
        cat "$e2e_dir/client.out"
        echo "--- client stderr"
        cat "$e2e_dir/client.err"
    } >&2
    sim_fail "$@"
}
e2e_wait 15 says "$e2e_dir/client.out" "Moteur de rendu" || client_fail "the client's renderer did not start"
client_bar="$(bar_of "$client_pid")"
read -r cbx cby <<<"$(e2e_client_origin "$client_bar")"
vfo_of() { xdotool search --all --onlyvisible --pid "$1" --name 'Double VFO' 2>/dev/null | head -n 1; }
vfo_shown() { [[ -n "$(vfo_of "$1")" ]]; }
e2e_wait 10 vfo_shown "$client_pid" || client_fail "no VFO window on the client"
vfo="$(vfo_of "$client_pid")"
read -r vx vy <<<"$(e2e_client_origin "$vfo")"

# The status button (lit green while keyed) and the main bar's status text (orange: waiting or told).
tx_lit() { e2e_colour_at_least 1500 "#00E676" $((vx + 40)) $((vy + 496)) 280 28; }
bar_told() { e2e_colour_at_least 150 "#FF9100" $((cbx + 150)) $((cby + 8)) 560 30; }
stopped_lines() { count_of "$e2e_dir/client.out" "Client TCP arrêté"; }

# VFO A as the CAT program reads it: never VFO B's frequency.
cat_a_never_b() {
    local wrong
    wrong="$(grep -c "^0 $vfo_b_hz$" "$e2e_dir/cat.log" || true)"
    ((wrong == 0)) || client_fail "$1: the CAT port answered VFO B's frequency for VFO A $wrong times"
}

# Connects the client (again) and waits for its push to reach the radio.
connect_client() {
    local mark
    mark="$(sim_mark)"
    click_connect "$client_bar"
    e2e_point $((vx + 10)) $((vy + 300))
    e2e_wait 15 sim_has "$mark" '^1C 00 00$' || client_fail "the client's state push did not reach the radio"
    sleep 1 # the push's reports on their way, as the CAT program reads them
    cat_a_never_b "a connect's push"
}
connect_client
e2e_wait 10 test -s "$e2e_dir/cat.log" || client_fail "the CAT program read nothing on the client's proxy port"

# N wheel steps up over the VFO panel (one 1 kHz step each), then the radio must end there: every tune the
# link wrote is in order and the last is the one the window shows.
frequency_now=7074000
tune_up() {
    local steps=$1 what=$2 mark i
    mark="$(sim_mark)"
    e2e_point $((vx + 230)) $((vy + 200))
    sleep 0.3 # a frame with the pointer over the panel before the wheel
    for ((i = 0; i < steps; i++)); do
        xdotool click 4
        sleep 0.12
    done
    frequency_now=$((frequency_now + steps * 1000))
    e2e_wait 10 sim_has "$mark" "^05 $(sim_hz_bcd "$frequency_now")$" ||
        client_fail "$what: the last tune ($frequency_now Hz) did not reach the radio"
    local sent last=0 hz
    sent="$(sim_settings_sent "$mark" | sed -n 's/^05 //p')"
    while read -r bcd; do
        [[ -n "$bcd" ]] || continue
        hz="$(sim_bcd_hz "$bcd")"
        ((hz > last)) || client_fail "$what: tune $hz after $last"
        last=$hz
    done <<<"$sent"
    ((last == frequency_now)) || client_fail "$what: the radio ended on $last, not $frequency_now"
    e2e_point $((vx + 10)) $((vy + 300))
}

tune_up 4 "clean path"
path delay 80
tune_up 4 "80 ms delay"
path clean
path loss 2
tune_up 6 "2 % loss"
path delay 150
path loss 0.5
tune_up 6 "150 ms and 0.5 % loss"
# A connect over an 80 ms path: the push's reports come back after the selection moved on.
path clean
path delay 80
stops="$(stopped_lines)"
click_connect "$client_bar" # the same place holds Disconnect while connected
e2e_wait 5 test "$(stopped_lines)" -gt "$stops" || client_fail "the client's Disconnect click was not taken"
connect_client
tune_up 2 "80 ms delay after a connect"
path clean

tune_up 2 "before a 2 s blackout"
stops="$(stopped_lines)"
blackout
sleep 2
restore
# The senders' next retransmissions come up to about 1.5 s later; the link may have gone in doubt meanwhile
# and pushes the state again once it hears the radio.
sleep 4
tune_up 3 "after a 2 s blackout"
(($(stopped_lines) == stops)) || client_fail "a 2 s blackout ended the connection"

# Keyed through a blackout of SECONDS: samples the client's status button and the radio's key.
keyed_blackout() {
    local seconds=$1 mark start release="" last_lit="" t lost="" stops
    stops="$(stopped_lines)"
    mark="$(sim_mark)"
    e2e_point $((vx + 10)) $((vy + 300))
    xdotool key space
    sim_await 5 "$mark" '^1C 00 01$' "Space on the client before a ${seconds} s blackout"
    e2e_wait 3 tx_lit || client_fail "the status button is not lit while keyed"
    mark="$(sim_mark)"
    blackout
    start="$(now)"
    while holds "t - s < d" t="$(now)" s="$start" d="$seconds"; do
        if [[ -z "$release" ]] && sim_has "$mark" '^1C 00 00$'; then release="$(now)"; fi
        if tx_lit; then
            t="$(now)"
            last_lit="$t"
            [[ -n "$release" ]] && client_fail "${seconds} s blackout: TX shown $(awk -v a="$t" -v b="$release" 'BEGIN { printf "%.2f", a - b }') s after the radio was released"
        fi
        if [[ -z "$lost" ]] && (($(stopped_lines) > stops)) && bar_told; then lost="$(now)"; fi
        # Past the release and the lost server there is nothing to catch quickly.
        if [[ -n "$release" && -n "$lost" ]]; then sleep 1; fi
    done
    restore
    [[ -n "$release" ]] || client_fail "${seconds} s blackout: the server never released the radio"
    echo "${seconds} s blackout: radio released after $(awk -v a="$release" -v b="$start" 'BEGIN { printf "%.2f", a - b }') s," \
        "TX last shown $( [[ -n "$last_lit" ]] && awk -v a="$last_lit" -v b="$start" 'BEGIN { printf "%.2f s", a - b }' || echo never)," \
        "lost server told $( [[ -n "$lost" ]] && awk -v a="$lost" -v b="$start" 'BEGIN { printf "after %.2f s", a - b }' || echo never)"
    if [[ -n "$last_lit" ]]; then
        holds "l - r <= 0.5" l="$last_lit" r="$release" || client_fail "${seconds} s blackout: TX shown too long"
    fi
    if ((seconds >= 12)); then
        [[ -n "$lost" ]] || client_fail "${seconds} s blackout: the lost server was never told"
        holds "l - s <= 15" l="$lost" s="$start" || client_fail "${seconds} s blackout: the lost server told late"
    fi
    # Back on the path: the radio is never keyed again by itself.
    sleep 3
    sim_has "$mark" '^1C 00 01$' && client_fail "${seconds} s blackout: the radio was keyed again"
    if (($(stopped_lines) > stops)); then
        e2e_wait 3 bar_told || client_fail "${seconds} s blackout: the main bar does not tell the lost server"
        connect_client
    else
        # The link came back: a latched key that the server released is released here too.
        tx_lit && client_fail "${seconds} s blackout: TX shown after the link came back"
    fi
    return 0
}

keyed_blackout 5
keyed_blackout 10
if [[ "${TAVIREX_E2E_LONG_BLACKOUTS:-1}" == 1 ]]; then
    keyed_blackout 30
    keyed_blackout 90
fi

# A blackout with no return: the main bar tells the lost server within 15 s.
stops="$(stopped_lines)"
blackout
start="$(now)"
told() { (($(stopped_lines) > stops)) && bar_told; }
e2e_wait 15 told || client_fail "no lost server on the main bar 15 s into a blackout with no return"
echo "blackout with no return: lost server told after $(awk -v a="$(now)" -v b="$start" 'BEGIN { printf "%.2f", a - b }') s"
says "$e2e_dir/client.out" "Liaison TCP brute" || client_fail "no connection line"
restore
cat_a_never_b "the whole run"
echo "CAT port: $(wc -l <"$e2e_dir/cat.log") reads, $(grep -c "^1 $vfo_b_hz$" "$e2e_dir/cat.log" || true) of them" \
    "VFO B during a push; VFO A never on VFO B's frequency"
echo "CAT port reads of VFO B: $(grep '^1 ' "$e2e_dir/cat.log" | sort | uniq -c | tr '\n' ';')"
echo "PASS"
