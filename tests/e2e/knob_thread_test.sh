#!/usr/bin/env bash
# With no knob plugged in, the knob thread is running and searching, says nothing on the console, and does not
# hold the program back when the main bar is closed.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display
e2e_start_app

knob_thread_running() { grep -qx 'rc28-knob' /proc/"$e2e_app_pid"/task/*/comm; }
e2e_wait 5 knob_thread_running || e2e_fail "no knob thread in the running program"
sleep 2.5 # a few searches
if grep -qi 'hid\|rc-28\|rc28\|molette' "$e2e_dir/stdout" "$e2e_dir/stderr"; then
    e2e_fail "the knob thread wrote to the console"
fi

e2e_close_window "$(e2e_main_bar)"
e2e_wait_app_exit 5
echo "PASS"
