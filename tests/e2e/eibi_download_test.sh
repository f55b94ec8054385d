#!/usr/bin/env bash
# The EiBi tab's download against a local schedule server that holds the second half of the file until the
# test releases it: a click on the button turns it into a spinner that moves while the body arrives, the
# table is replaced only once the whole file is in, the button comes back with the final text under it, and
# a search then finds a station of the new schedule; a click on it tunes there in AM. The tab's pictures,
# during and after the download, are kept in the folder given second, for a person to read the texts.
# shellcheck disable=SC2046 # screen positions are handed on as separate words
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_start_display
for tool in python3 import md5sum; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
done
support="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)"
shots="${2:-$e2e_dir/screenshots}"
mkdir -p "$shots"

# A schedule as the real file has it: a header, then 150 stations on 5 MHz and up, one of them ours.
root="$e2e_dir/www"
mkdir -p "$root/dx"
{
    printf 'kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;Start:60;Stop:60;\r\n'
    for i in $(seq 0 148); do
        printf '%d;0000-2400;;D;Station %03d;E;Eu;;1;;\r\n' $((5000 + i * 5)) "$i"
    done
    printf '9420.5;1800-1900;;GRC;Radio Tavirex Essai;F;WEu;;1;;\r\n'
} >"$root/dx/sked-a26.csv"
station_hz=9420500
release="$e2e_dir/release"
python3 "$support/http_test_server.py" --root "$root" --port-file "$e2e_dir/port" --release-file "$release" &
e2e_pids+=($!)
e2e_wait 30 test -s "$e2e_dir/port" || e2e_fail "the schedule server did not start"
export TAVIREX_EIBI_SERVER="http://127.0.0.1:$(cat "$e2e_dir/port")/held"

# The bands window alone, at 14.074 MHz: far from the station, so only a search can list it.
sqlite3 "$e2e_work/memories.db" "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO settings VALUES ('show_vfo_window', '0'), ('show_mid_window', '0'), ('frequency', '14074000'),
    ('frequency_a', '14074000'), ('frequency_b', '14074000');"
e2e_start_app
e2e_wait 10 e2e_window_exists 'Bandes' || e2e_fail "no bands window"
bands="$(e2e_find_window 'Bandes')"
read -r wx wy <<<"$(e2e_client_origin "$bands")"

# Places in the window's client area, as the window lays them out at its default width and fonts.
at() { echo $((wx + $1)) $((wy + $2)); }
eibi_tab=(157 26)
download_row=(20 46 120 22) # the button, or the spinner in its place
status_line=(20 70 270 16)  # the download's text, under the row
search_field=(70 97)        # once a text stands under the row
first_result=(100 124)
away=(300 470) # inside the window, below the cards

click_at() { e2e_click_at $(at "$1" "$2"); }
sum_of() {
    import -window root -crop "$3x$4+$((wx + $1))+$((wy + $2))" -depth 8 rgb:- | md5sum | cut -c1-32
}
row_sum() { sum_of "${download_row[@]}"; }
status_sum() { sum_of "${status_line[@]}"; }
row_is() { [[ "$(row_sum)" == "$1" ]]; }
eibi_rows() { sqlite3 "$e2e_work/memories.db" "SELECT count(*) FROM eibi" 2>/dev/null || echo 0; }

click_at "${eibi_tab[@]}"
e2e_point $(at "${away[@]}")
sleep 0.5
button="$(row_sum)"
no_text="$(status_sum)"

# The click: a spinner in the button's place, turning while the server holds the rest of the file, and the
# first text under it. Nothing is written yet.
click_at $((download_row[0] + 40)) $((download_row[1] + 10))
e2e_point $(at "${away[@]}")
e2e_wait 10 eval '! row_is "$button"' || e2e_fail "the button did not give way to a spinner"
spinning="$(row_sum)"
e2e_wait 5 eval '! row_is "$spinning"' || e2e_fail "the spinner does not turn"
[[ "$(status_sum)" != "$no_text" ]] || e2e_fail "no text while the download runs"
[[ "$(eibi_rows)" == 0 ]] || e2e_fail "the table changed before the whole file had arrived"
import -window root -crop "316x150+$wx+$wy" "$shots/eibi_tab_downloading.png" || e2e_fail "no screenshot"

# The rest of the file: the table holds the new schedule, the button is back and the final text stays.
touch "$release"
e2e_wait 20 row_is "$button" || e2e_fail "the button did not come back"
[[ "$(eibi_rows)" == 150 ]] || e2e_fail "the table holds $(eibi_rows) rows, expected 150"
sleep 0.5
row_is "$button" || e2e_fail "the download row still moves after the end"
final_text="$(status_sum)"
[[ "$final_text" != "$no_text" ]] || e2e_fail "no final text"
import -window root -crop "316x150+$wx+$wy" "$shots/eibi_tab_downloaded.png" || e2e_fail "no screenshot"

# A search by name lists the new station; a click on it tunes there in AM (saved when the program closes).
click_at "${search_field[@]}"
xdotool type --delay 40 "Tavirex"
xdotool key Return
sleep 0.5
click_at "${first_result[@]}"
sleep 0.5
[[ "$(status_sum)" == "$final_text" ]] || e2e_fail "the final text did not stay"
e2e_close_window "$(e2e_main_bar)"
e2e_wait_app_exit 20
[[ "$(e2e_setting frequency)" == "$station_hz" ]] ||
    e2e_fail "the station's row tuned to '$(e2e_setting frequency)' Hz, expected $station_hz"
[[ "$(e2e_setting mode)" == "AM" ]] || e2e_fail "the station's row set the mode '$(e2e_setting mode)'"
echo "PASS"
