#!/usr/bin/env bash
# Connect to a port that cannot be opened: no such port (also a path typed after an existing file's name), a
# port the account may not open, a folder. Within 2 s the main bar tells why in red and that the link keeps
# trying, the console names the port and the cause once, and the port is never said open. With a long port
# name, the whole line shows in a tooltip over the bar when the pointer rests on it. In English, German, Italian
# and Russian the bar's state is told in that language, not in French. Screenshots of the bar are kept in the
# output folder.
# Usage: port_state_test.sh path/to/tavirex OUTPUT_FOLDER
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
shots="${2:?usage: $0 path/to/tavirex OUTPUT_FOLDER}"
e2e_start_display
command -v import >/dev/null || e2e_skip "ImageMagick's import is not installed"
command -v compare >/dev/null || e2e_skip "ImageMagick's compare is not installed"
mkdir -p "$shots"

ports="$e2e_dir/ports"
mkdir -p "$ports"
: >"$ports/ttyUSB0"
# As a serial adapter's node is: the group dialout may read and write it, its owner may not (so that the
# superuser, the owner here, is refused too once it gives up its right to override file modes). An account
# outside dialout may not give its file that group: its own group stands in, and the owner, checked before the
# group, is refused all the same.
: >"$ports/ttyACM0"
port_group=dialout
chgrp "$port_group" "$ports/ttyACM0" 2>/dev/null || port_group="$(id -gn)"
chgrp "$port_group" "$ports/ttyACM0" || e2e_fail "could not give the port the group $port_group"
chmod 060 "$ports/ttyACM0"
unprivileged=()
if (($(id -u) == 0)); then
    command -v setpriv >/dev/null || e2e_skip "setpriv is not installed"
    unprivileged=(setpriv --clear-groups --bounding-set=-dac_override,-dac_read_search
                  --inh-caps=-dac_override,-dac_read_search)
fi

# bar_has COLOUR COUNT: the status text's part of the bar holds COUNT pixels of COLOUR or more.
bar_has() { e2e_colour_at_least "$2" "$1" $((bx + 230)) $((by + 8)) 380 30; }

# The program's language in the next starts.
language=fr

# try_port NAME PORT REASON [LAUNCHER...]
try_port() {
    local name="$1" port="$2" reason="$3"
    shift 3
    e2e_launcher=("$@")
    e2e_seed "port_name=$port" show_mid_window=0 show_right_window=0 show_vfo_window=0 "active_language=$language"
    e2e_start_app
    bar="$(e2e_main_bar)"
    read -r bx by <<<"$(e2e_client_origin "$bar")"
    e2e_wait 5 bar_has "#DCDCDC" 30 || e2e_fail "$name: the offline status text is not shown"
    e2e_click_connect "$bar"
    e2e_wait 2 bar_has "#FF5252" 30 || e2e_fail "$name: no red port state in the main bar within 2 s"
    local line="⚠️ Port série $port indisponible : $reason (nouvel essai toutes les 2 s)."
    e2e_wait 2 grep -qF "$line" "$e2e_dir/stdout" || e2e_fail "$name: no console line '$line'"
    # A retry more (every 2 s): the same cause is not told again, the bar keeps the reason, nothing says open.
    local i
    for i in 1 2 3; do
        sleep 1
        bar_has "#FF9100" 1 && e2e_fail "$name: the bar shows a port that waits for the radio"
        bar_has "#FF5252" 30 || e2e_fail "$name: the port's state left the main bar"
    done
    (($(grep -cF "⚠️ Port série" "$e2e_dir/stdout") == 1)) || e2e_fail "$name: the cause was told more than once"
    grep -q "Port série physique local" "$e2e_dir/stdout" && e2e_fail "$name: the port was said open"
    import -window root -crop "900x45+$bx+$by" "$shots/main_bar_port_$name.png" || e2e_fail "no screenshot"
}

stop_app() {
    kill "$e2e_app_pid"
    wait "$e2e_app_pid" 2>/dev/null || true
    e2e_app_pid=""
}

try_port missing "$ports/ttyUSB9" "port inexistant"
stop_app
try_port after_a_file "$ports/ttyUSB0/tmp/ttyUSB1" "port inexistant"
stop_app
try_port folder "$ports" "c'est un dossier, pas un port série"
stop_app
try_port denied "$ports/ttyACM0" "accès refusé, rejoindre le groupe $port_group" "${unprivileged[@]}"
stop_app

# The same missing port in the other languages: the bar's status text is no longer the French picture.
# status_of SHOT: the status text's part of a kept bar screenshot, as a file.
status_of() {
    convert "$shots/main_bar_port_$1.png" -crop "380x30+230+8" +repage "$e2e_dir/status_$1.png"
    echo "$e2e_dir/status_$1.png"
}
for language in en de it ru; do
    try_port "missing_$language" "$ports/ttyUSB9" "port inexistant"
    stop_app
    changed="$(compare -metric AE "$(status_of missing)" "$(status_of "missing_$language")" null: 2>&1 || true)"
    ((${changed%%[^0-9]*} > 500)) || e2e_fail "$language: the port's state reads as in French ($changed pixels differ)"
done
language=fr

# A by-id name as long as a real one: the bar shortens it; resting on the text shows the whole line.
long="$ports/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0"
try_port long_name "$long" "port inexistant"
e2e_point $((bx + 150)) $((by + 22)) # on the version: no tooltip
sleep 1
import -window root -crop "600x45+$bx+$by" "$shots/main_bar_port_long_name_left.png" || e2e_fail "no screenshot"
e2e_point $((bx + 400)) $((by + 22))
sleep 1.5
import -window root -crop "900x45+$bx+$by" "$shots/main_bar_port_tooltip.png" || e2e_fail "no screenshot"
import -window root -crop "600x45+$bx+$by" "$e2e_dir/tooltip_left.png" || e2e_fail "no screenshot"
changed="$(compare -metric AE "$shots/main_bar_port_long_name_left.png" "$e2e_dir/tooltip_left.png" null: 2>&1 || true)"
((${changed%%[^0-9]*} > 3000)) || e2e_fail "no tooltip over the status text ($changed pixels changed)"
echo "PASS: screenshots in $shots"
