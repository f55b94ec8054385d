#!/usr/bin/env bash
# The update check at start, against a local HTTPS server with a certificate made here: a newer version
# brings the "Mise à jour disponible" box before any window; Yes hands the file's address to xdg-open (a
# stand-in that records it) and ends the program with status 0 before it reads anything; No lets the main
# bar open. Then the start time: a server that never answers delays the main bar by at most the 3 s limit,
# and with no network at all (a namespace without routes) the check costs nothing noticeable.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display
for tool in openssl python3; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
done
support="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)"

root="$e2e_dir/www"
mkdir -p "$root/download/Files/Icom 7300"
printf '<a href="setup_Tavirex_v18.1.2.exe">setup_Tavirex_v18.1.2.exe</a>\n<a href="setup_Tavirex_v18.2.0.exe">setup_Tavirex_v18.2.0.exe</a>\n' \
    >"$root/download/Files/Icom 7300/index.html"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$e2e_dir/key.pem" \
    -out "$e2e_dir/cert.pem" -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
    -addext basicConstraints=critical,CA:TRUE >/dev/null 2>&1 || e2e_fail "openssl could not make a certificate"
python3 "$support/http_test_server.py" --root "$root" --port-file "$e2e_dir/port" --cert "$e2e_dir/cert.pem" \
    --key "$e2e_dir/key.pem" &
e2e_pids+=($!)
# A port that accepts connections and never answers: the kernel completes them, nobody reads.
python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(16)
open(sys.argv[1] + ".part", "w").write(str(s.getsockname()[1])); __import__("os").rename(sys.argv[1] + ".part", sys.argv[1])
time.sleep(600)' "$e2e_dir/silent-port" &
e2e_pids+=($!)
e2e_wait 30 test -s "$e2e_dir/port" || e2e_fail "the test server did not start"
e2e_wait 30 test -s "$e2e_dir/silent-port" || e2e_fail "the silent server did not start"
server="https://127.0.0.1:$(cat "$e2e_dir/port")"
silent="https://127.0.0.1:$(cat "$e2e_dir/silent-port")"

mkdir -p "$e2e_dir/bin"
# The stand-in may still run after the program has ended: it writes the address whole, then renames.
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/opened.part" && mv "%s/opened.part" "%s/opened"\n' \
    "$e2e_dir" "$e2e_dir" "$e2e_dir" >"$e2e_dir/bin/xdg-open"
chmod +x "$e2e_dir/bin/xdg-open"

# The box has no class and a WM_NAME of a type xdotool does not read: found by its title in the tree.
box_window() { xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Mise à jour disponible".*/\1/p' | head -n 1; }
box_shown() { [[ -n "$(box_window)" ]]; }
# The box is named before it is mapped: an activation or a key sent to it then is lost. It is ready once the
# window manager shows it, and it has the keyboard once the focus is on it.
box_viewable() {
    local box
    box="$(box_window)"
    [[ -n "$box" ]] && xwininfo -id "$box" 2>/dev/null | grep -q 'Map State: IsViewable'
}
box_focused() {
    local focus
    focus="$(xdotool getwindowfocus 2>/dev/null)" || return 1
    [[ "$(printf '0x%x' "$focus")" == "$(box_window)" ]]
}

# start_with SERVER [PREFIX...]: starts tavirex asking SERVER for updates.
start_with() {
    local chosen="$1"
    shift
    (cd "$e2e_work" && exec "$@" env PATH="$e2e_dir/bin:$PATH" TAVIREX_UPDATE_SERVER="$chosen" \
        TAVIREX_UPDATE_CA_FILE="$e2e_dir/cert.pem" "$e2e_binary" >"$e2e_dir/stdout" 2>"$e2e_dir/stderr") &
    e2e_app_pid=$!
}

answer_box() {
    e2e_wait 20 box_viewable || e2e_fail "no update box"
    e2e_window_exists "$e2e_main_bar_pattern" && e2e_fail "the main bar opened before the answer"
    xdotool windowactivate --sync "$(box_window)" >/dev/null 2>&1 || true
    e2e_wait 10 box_focused || e2e_fail "the update box never had the keyboard focus"
    xdotool key --clearmodifiers "$1"
}

# Yes: the browser gets the newer file's address and the program ends at once, before reading anything.
start_with "$server"
answer_box Return
e2e_wait_app_exit 10
e2e_wait 10 test -e "$e2e_dir/opened" || e2e_fail "xdg-open was not called"
[[ "$(cat "$e2e_dir/opened" 2>/dev/null)" == "$server/download/Files/Icom%207300/setup_Tavirex_v18.2.0.exe" ]] ||
    e2e_fail "xdg-open got '$(cat "$e2e_dir/opened" 2>/dev/null)'"
[[ ! -e "$e2e_work/memories.db" ]] || e2e_fail "the database was opened after Yes"

# The main bar shows before the windows it opens (a first start's defaults, saved for the next starts), and
# each of those takes the focus as it appears: the bar is closed once they are all there.
start_windows_open() {
    local title
    for title in 'Double VFO' 'ception' 'Bandes'; do e2e_window_exists "$title" || return 1; done
}
close_program() {
    e2e_wait 20 start_windows_open || e2e_fail "the windows of the start did not open"
    e2e_close_window "$(e2e_main_bar)"
    e2e_wait_app_exit 20
}

# No: start-up goes on.
rm -f "$e2e_dir/opened"
start_with "$server"
answer_box Escape
e2e_wait 20 e2e_window_exists "$e2e_main_bar_pattern" || e2e_fail "the main bar did not appear after No"
[[ ! -e "$e2e_dir/opened" ]] || e2e_fail "No opened the browser"
close_program

# Seconds from the start to the main bar.
time_to_main_bar() {
    local started
    started="$(date +%s.%N)"
    start_with "$@"
    e2e_wait 30 e2e_window_exists "$e2e_main_bar_pattern" || e2e_fail "the main bar did not appear"
    awk -v start="$started" -v end="$(date +%s.%N)" 'BEGIN { printf "%.3f", end - start }'
    box_shown && e2e_fail "a box appeared"
    close_program
}

# The first start after a build pays for cold caches (the shader and driver files): not timed.
time_to_main_bar "https://127.0.0.1:1" >/dev/null
refused="$(time_to_main_bar "https://127.0.0.1:1")"
stalled="$(time_to_main_bar "$silent")"
printf 'start to main bar: %.2f s refused at once, %.2f s with a silent server\n' "$refused" "$stalled"
# within: A B LOW HIGH, whether B - A lies between LOW and HIGH.
within() { awk -v a="$1" -v b="$2" -v low="$3" -v high="$4" 'BEGIN { exit !(b - a >= low && b - a <= high) }'; }
within "$refused" "$stalled" 2.5 5 || e2e_fail "a silent server delayed the start from $refused s to $stalled s"
if unshare -n true 2>/dev/null; then
    offline="$(time_to_main_bar "https://downloads.tavirex.org" unshare -n)"
    printf 'start to main bar with no network route: %.2f s\n' "$offline"
    # Name resolution fails at once without a route; the margin is for a loaded machine's start times.
    within "$refused" "$offline" -100 2.5 || e2e_fail "no network delayed the start to $offline s"
fi
echo "PASS"
