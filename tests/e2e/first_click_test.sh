#!/usr/bin/env bash
# The first click on the main bar's Connect button is taken, one click and no second try, however early it
# comes once the bar is on the screen:
#   the pointer already resting where the button appears, clicked as soon as the renderer is named;
#   the program held still (as a loaded machine leaves it) from the moment its bar is mapped, before its
#   first frame, until after the click;
#   another window of the program holding the keyboard, the pointer moved onto the button and clicked at once.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/civ_sim_lib.sh"
e2e_start_display

sim_start
# The bar opens at the top-left corner; its client area starts inside the frame, so the button's place is
# known before the bar is mapped. The VFO window is the other window.
sim_seed show_mid_window=0 show_right_window=0
said() { grep -q "$1" "$e2e_dir/stdout" 2>/dev/null; }
connected() { said "Port série physique local"; }

# Starts the program with the pointer at X Y and waits for its bar to be mapped.
start_with_pointer_at() {
    e2e_point "$1" "$2"
    (cd "$e2e_work" && exec "$e2e_binary" >"$e2e_dir/stdout" 2>"$e2e_dir/stderr") &
    e2e_app_pid=$!
    e2e_wait 20 e2e_window_exists "$e2e_main_bar_pattern" || e2e_fail "the main bar did not appear"
}
stop_app() {
    e2e_close_window "$(e2e_main_bar)"
    e2e_wait_app_exit 10
}

# Where Connect is, read from a first start's bar: the bar's client origin, then the button at its right end.
start_with_pointer_at 1900 1070
read -r -a connect <<<"$(e2e_connect_button)"
e2e_wait 15 said "Moteur de rendu" || e2e_fail "the renderer did not start"
stop_app

for case in resting held_still unfocused; do
    case "$case" in
    resting)
        start_with_pointer_at "${connect[@]}"
        e2e_wait 15 said "Moteur de rendu" || e2e_fail "$case: the renderer did not start"
        xdotool click 1
        ;;
    held_still)
        start_with_pointer_at 1900 1070
        kill -STOP "$e2e_app_pid"
        e2e_click_at "${connect[@]}"
        sleep 0.3
        kill -CONT "$e2e_app_pid"
        ;;
    unfocused)
        start_with_pointer_at 1900 1070
        e2e_wait 10 e2e_window_exists 'Double VFO' || e2e_fail "$case: no VFO window"
        # Once the start has raised the windows and given the bar the keyboard, the VFO window takes it.
        e2e_wait 10 e2e_has_focus "$(e2e_main_bar)" || e2e_fail "$case: the bar never had the keyboard"
        vfo="$(e2e_find_window 'Double VFO')"
        xdotool windowactivate --sync "$vfo" >/dev/null 2>&1 || true
        e2e_wait 5 e2e_has_focus "$vfo" || e2e_fail "$case: the VFO window never had the keyboard"
        e2e_point "${connect[@]}"
        xdotool click 1
        ;;
    esac
    e2e_wait 5 connected || e2e_fail "$case: the first click on Connect was not taken"
    echo "$case: the first click connected"
    stop_app
done
echo "PASS"
