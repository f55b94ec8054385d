# Sourced by the end-to-end tests: runs the real tavirex in a temporary working folder on an X display with a
# window manager, and reads its windows back with xwininfo/xprop, screenshots and the settings table.
# Uses the display scripts/test provides (DISPLAY set, openbox running); run alone, it starts Xvfb and openbox
# itself. Exits 77 (skipped) when no display can be had, or 1 under CI (CI=true).
set -euo pipefail

e2e_binary="$(realpath "${1:?usage: $0 path/to/tavirex}")"
e2e_dir="$(mktemp -d "${TMPDIR:-/tmp}/tavirex-e2e.XXXXXX")"
e2e_work="$e2e_dir/work"
mkdir -p "$e2e_work"
e2e_pids=()
e2e_app_pid=""
# A command that e2e_start_app runs the program under (e.g. one that drops privileges); none by default.
e2e_launcher=()
# The program's servers (the update check's download page, the EiBi schedule) are local in every test: a
# closed port refuses at once unless a test starts its own server.
export TAVIREX_UPDATE_SERVER="${TAVIREX_UPDATE_SERVER:-https://127.0.0.1:1}"
export TAVIREX_EIBI_SERVER="${TAVIREX_EIBI_SERVER:-http://127.0.0.1:1}"

e2e_cleanup() {
    local pid
    for pid in $e2e_app_pid "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in $e2e_app_pid "${e2e_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$e2e_dir"
}
trap e2e_cleanup EXIT

# Skipped (status 77); failed under CI, where a missing service is a fault of the machine's set-up.
e2e_skip() { shell_skip "$@"; }

e2e_fail() {
    echo "FAIL: $*" >&2
    if [[ -f "$e2e_dir/stdout" ]]; then
        echo "--- tavirex stdout" >&2
        cat "$e2e_dir/stdout" >&2
        echo "--- tavirex stderr" >&2
        cat "$e2e_dir/stderr" >&2
    fi
    exit 1
}

# The display tests' probes; e2e_wait SECONDS COMMAND... polls COMMAND every 0.1 s until it succeeds.
source "$(dirname "${BASH_SOURCE[0]}")/../gui/shell/display_helpers.sh"
e2e_wait() { shell_wait_for "$@"; }

e2e_start_display() {
    for tool in xdotool xwininfo xprop sqlite3; do
        command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
    done
    if [[ -n "${DISPLAY:-}" ]] && xprop -root >/dev/null 2>&1; then
        e2e_wait 5 tavirex_window_manager_ready || e2e_skip "no window manager on $DISPLAY"
        return
    fi
    tavirex_start_private_display "$e2e_dir" e2e_pids || e2e_skip "no display: $tavirex_display_error"
}

# The id of the one visible window whose title matches the pattern, once it is mapped.
e2e_find_window() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

e2e_window_exists() { [[ -n "$(e2e_find_window "$1")" ]]; }

e2e_main_bar_pattern=' - v[0-9]+\.[0-9]+\.[0-9]+$'
e2e_main_bar() { e2e_find_window "$e2e_main_bar_pattern"; }

# Starts tavirex in the working folder, the pointer parked away from its windows, and waits for the main bar.
e2e_start_app() {
    e2e_point 1900 1070
    (cd "$e2e_work" && exec "${e2e_launcher[@]}" "$e2e_binary" "$@" >"$e2e_dir/stdout" 2>"$e2e_dir/stderr") &
    e2e_app_pid=$!
    e2e_wait 20 e2e_window_exists "$e2e_main_bar_pattern" || e2e_fail "the main bar did not appear"
}

# Waits for tavirex to end; fails when it does not within SECONDS.
e2e_wait_app_exit() {
    local tries=$(($1 * 10))
    while ((tries-- > 0)); do
        if ! kill -0 "$e2e_app_pid" 2>/dev/null; then
            wait "$e2e_app_pid" || e2e_fail "tavirex exited with status $?"
            e2e_app_pid=""
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "tavirex did not end within $1 s"
}

# "X Y WIDTH HEIGHT": the outer top-left corner (client origin minus the frame extents) and the client size.
e2e_geometry() {
    local info extents x y w h left top
    info="$(xwininfo -id "$1")"
    x="$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")"
    y="$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")"
    w="$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$info")"
    h="$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$info")"
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')"
    left="${extents%%,*}"
    top="$(cut -d, -f3 <<<"$extents")"
    echo "$((x - ${left:-0})) $((y - ${top:-0})) $w $h"
}

# e2e_expect_geometry WINDOW "X Y W H" WHAT: waits up to 5 s for the geometry.
e2e_expect_geometry() {
    local tries=50 got=""
    while ((tries-- > 0)); do
        got="$(e2e_geometry "$1")"
        [[ "$got" == "$2" ]] && return 0
        sleep 0.1
    done
    e2e_fail "$3: geometry '$got', expected '$2'"
}

# The client area's top-left corner "X Y" on the screen.
e2e_client_origin() {
    xwininfo -id "$1" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' '
}

# Moves the pointer to X Y with one absolute move, as remote desktops, tablets and virtual machines do: a
# warp, no device motion. The windows learn the place from their own motion events.
e2e_point() {
    xdotool mousemove "$1" "$2"
    e2e_pointer_x=$1
    e2e_pointer_y=$2
}

# e2e_click_at X Y: shell_click_at, the pointer's place kept for e2e_glide.
e2e_click_at() {
    shell_click_at "$1" "$2"
    e2e_pointer_x=$1
    e2e_pointer_y=$2
}

# "X Y" of the main bar's (or the given bar's) Connect button.
e2e_connect_button() { shell_connect_button "${1:-$(e2e_main_bar)}"; }

# e2e_click_connect [BAR]: clicks Connect on the main bar (or the given bar), once its renderer runs.
e2e_click_connect() {
    e2e_wait 15 grep -q "Moteur de rendu" "$e2e_dir/stdout" || e2e_fail "the renderer did not start"
    # shellcheck disable=SC2046 # "X Y"
    e2e_click_at $(e2e_connect_button "${1:-}")
}

# Brings the pointer to X Y from where it is as a hand does: ten absolute moves 15 ms apart, then still for
# 250 ms. e2e_press then holds the button down for 120 ms.
e2e_pointer_x=1900
e2e_pointer_y=1070
e2e_glide() {
    local i
    for ((i = 1; i <= 10; i++)); do
        xdotool mousemove $((e2e_pointer_x + ($1 - e2e_pointer_x) * i / 10)) \
            $((e2e_pointer_y + ($2 - e2e_pointer_y) * i / 10))
        sleep 0.015
    done
    e2e_pointer_x=$1
    e2e_pointer_y=$2
    sleep 0.25
}
e2e_press() {
    xdotool mousedown 1
    sleep 0.12
    xdotool mouseup 1
}

# The colour "R,G,B" of one screen pixel.
e2e_pixel() {
    command -v import >/dev/null || e2e_skip "ImageMagick's import is not installed"
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' |
        head -n 1
}

e2e_pixel_is() { [[ "$(e2e_pixel "$1" "$2")" == "$3" ]]; }

# The pixel count of an exact colour ("#RRGGBB") in a screen rectangle X Y W H.
e2e_colour_count() {
    import -window root -crop "$4x$5+$2+$3" -depth 8 txt:- | grep -ci "$1" || true
}

# A digest of what a screen rectangle X Y W H shows.
e2e_shot() { import -window root -crop "$3x$4+$1+$2" -depth 8 rgb:- | md5sum | cut -d' ' -f1; }

# e2e_colour_at_least N COLOUR X Y W H
e2e_colour_at_least() { (($(e2e_colour_count "$2" "$3" "$4" "$5" "$6") >= $1)); }

# Whether the window (an id as xdotool prints it) has the keyboard focus.
e2e_has_focus() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]]; }

# Asks the window to close, as its frame's close button does. The keys go to the focused window: they are
# sent once the focus is on this one.
e2e_close_window() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    e2e_wait 5 e2e_has_focus "$1" || e2e_fail "window $1 never had the keyboard focus"
    xdotool key --clearmodifiers alt+F4
}

# e2e_seed KEY=VALUE...: settings the program reads at start.
e2e_seed() {
    local sql="CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);" pair
    for pair in "$@"; do
        sql+="INSERT OR REPLACE INTO settings VALUES ('${pair%%=*}', '${pair#*=}');"
    done
    sqlite3 "$e2e_work/memories.db" "$sql"
}

# Another program holding "memories.db": e2e_hold_store NAME SQL runs SQL in a sqlite3 that stays (fed
# through a pipe named NAME) and waits until the store refuses a writer; e2e_let_go ends its transaction.
# "BEGIN IMMEDIATE" write-locks the store; "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE" and a write shut
# readers out too. One holder at a time.
e2e_store_locked() { ! sqlite3 "$e2e_work/memories.db" "BEGIN IMMEDIATE; ROLLBACK;" >/dev/null 2>&1; }
e2e_store_free() { ! e2e_store_locked; }
e2e_hold_store() {
    local fifo="$e2e_dir/$1"
    mkfifo "$fifo"
    sqlite3 "$e2e_work/memories.db" <"$fifo" >/dev/null 2>&1 &
    e2e_pids+=($!)
    exec {e2e_holder_fd}>"$fifo"
    # The holder waits for a probe if the two meet, instead of failing its BEGIN.
    echo ".timeout 5000" >&"$e2e_holder_fd"
    echo "$2" >&"$e2e_holder_fd"
    e2e_wait 10 e2e_store_locked || e2e_fail "the other program did not lock the store"
}
e2e_let_go() {
    exec {e2e_holder_fd}>&-
    e2e_wait 10 e2e_store_free || e2e_fail "the store stayed locked"
}

e2e_setting() { sqlite3 "$e2e_work/memories.db" "SELECT value FROM settings WHERE key = '$1'"; }
