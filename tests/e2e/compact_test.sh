#!/usr/bin/env bash
# The main bar shrinks to 75 x 45 after 10 s without pointer activity and comes back when the pointer does.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display
e2e_start_app

bar="$(e2e_main_bar)"
start=$SECONDS
e2e_expect_geometry "$bar" "0 0 900 45" "main bar at start"
bar_is() { [[ "$(e2e_geometry "$bar")" == "$1" ]]; }
e2e_wait 20 bar_is "0 0 75 45" || e2e_fail "the bar did not compact: $(e2e_geometry "$bar")"
elapsed=$((SECONDS - start))
((elapsed >= 9)) || e2e_fail "the bar compacted after only $elapsed s"

# The compact bar shows its lamp (grey while offline), not the full bar's picture cut to the new width.
command -v import >/dev/null || e2e_skip "ImageMagick's import is not installed"
lamp_pixels() {
    import -window root -crop "75x45+$1+$2" -depth 8 txt:- | grep -c '#787882' || true
}
shows_lamp() { (($(lamp_pixels "$@") >= 40)); }
read -r bx by _ _ <<<"$(xwininfo -id "$bar" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' ')"
e2e_wait 3 shows_lamp "$bx" "$by" || e2e_fail "the compact bar shows $(lamp_pixels "$bx" "$by") lamp pixels"

# Pointer back over the bar: full size again.
xdotool mousemove $((bx + 30)) $((by + 20))
e2e_wait 5 bar_is "0 0 900 45" || e2e_fail "the bar did not come back: $(e2e_geometry "$bar")"
echo "PASS"
