#!/usr/bin/env bash
# What a newcomer meets first, without a display: scripts/run says a display is needed before it builds
# anything, tavirex's error line says what to do, civ-sim names the one path to give the program, and every
# program text the README quotes (« … ») is one the program shows.
# Usage: newcomer_test.sh path/to/tavirex path/to/civ-sim
set -euo pipefail
tavirex="$(realpath "${1:?usage: $0 path/to/tavirex path/to/civ-sim}")"
civ_sim="$(realpath "${2:?usage: $0 path/to/tavirex path/to/civ-sim}")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/tavirex-newcomer.XXXXXX")"
sim_pid=""
cleanup() {
    if [[ -n "$sim_pid" ]]; then
        # civ-sim stops on "quit" (a signal alone waits for its standard input to end).
        echo quit >&"${SIM[1]}" 2>/dev/null || kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# scripts/run with no display: stops before setup and build, and says how to give it one.
status=0
env -u DISPLAY TAVIREX_BUILD_DIR="$work/build" TAVIREX_WORKDIR="$work/folder" "$root/scripts/run" \
    >"$work/run.out" 2>"$work/run.err" || status=$?
((status == 1)) || fail "scripts/run without a display ended with status $status"
grep -q "needs a display" "$work/run.err" || fail "scripts/run said: $(cat "$work/run.err")"
grep -q "DISPLAY=:0 scripts/run" "$work/run.err" || fail "scripts/run does not say how: $(cat "$work/run.err")"
[[ ! -e "$work/build" && ! -e "$work/folder" ]] || fail "scripts/run built or made its folder without a display"
! grep -q "^setup:" "$work/run.out" "$work/run.err" || fail "scripts/run ran the setup without a display"

# tavirex itself with no display: one Error line that says what to do.
status=0
line="$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY TAVIREX_UPDATE_SERVER=https://127.0.0.1:1 "$tavirex" 2>&1 >/dev/null)" ||
    status=$?
((status == 1)) || fail "tavirex without a display ended with status $status"
[[ "$line" == "Error: impossible d'ouvrir l'affichage X11 (DISPLAY=)"*"session de bureau"*"DISPLAY"* ]] ||
    fail "tavirex without a display said: $line"

# civ-sim: the first line is the link to type, and the line on standard error says so.
coproc SIM { "$civ_sim" 2>"$work/sim.err"; }
sim_pid=$SIM_PID
read -r -t 10 port <&"${SIM[0]}" || fail "civ-sim printed no path"
[[ "$port" == */ttyCIV && -e "$port" ]] || fail "civ-sim's first line is not its link: $port"
for _ in $(seq 50); do [[ -s "$work/sim.err" ]] && break; sleep 0.1; done
grep -qF "port à donner à tavirex $port (terminal actuel /dev/pts/" "$work/sim.err" ||
    fail "civ-sim said: $(cat "$work/sim.err")"
grep -qF "/ttyCIV\`" "$root/README.md" || fail "the README does not show the link civ-sim prints"

# The README's « … » texts: French translations, or the menu window's title as the program builds it.
mapfile -t quoted < <(grep -o '« [^»]* »' "$root/README.md" | sed 's/^« //; s/ »$//' | sort -u)
((${#quoted[@]} >= 5)) || fail "the README quotes only ${#quoted[@]} program texts"
texts="$(python3 -c '
import json, sys
fr = json.load(open(sys.argv[1]))["translations"]["fr"]
for key, value in fr.items():
    print(value)
print("📂 " + fr["menu_settings"])          # the main menu window title
print("⚙ " + fr["chk_config"])              # the main menu row
print(" 🔌 " + fr["btn_disconnect"] + " ")  # the configuration window disconnect button
' "$root/resources/languages.json")"
for text in "${quoted[@]}"; do
    grep -qxF -- "$text" <<<"$texts" || grep -qxF -- " $text " <<<"$texts" ||
        fail "the README quotes « $text », which the program does not show"
done
echo "PASS"
