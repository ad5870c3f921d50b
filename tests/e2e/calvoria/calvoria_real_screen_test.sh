#!/usr/bin/env bash
# Calvoria as a person uses it, on a real X screen (Xvfb) and a session bus of its own, with an
# empty home: real clicks open the menu and choose its items, real keys step the day field, a
# click on a day of the next month moves the calendar, "Clip" puts the date on the desktop
# clipboard, AskAlmer and a small program of the layer (desk_client) ask for a date and get the
# answer or the cancel, "Broadcast" reaches AskAlmer; closing the window (its close control, as
# a window manager sends it) ends the program and leaves the settings in the file's attributes;
# a restart finds the window where it was, a second start leaves one instance, and "Quit" and its
# shortcut end the program too; one Ctrl+1 in the compact view asks once to expand it.
# Screenshots of the compact, expanded, three-month, clock and request views are kept in
# OUTPUT_DIR for a look.
# usage: calvoria_real_screen_test.sh CALVORIA ASKALMER DESK_CLIENT CLOSE_WINDOW OUTPUT_DIR
set -uo pipefail
usage="usage: calvoria_real_screen_test.sh CALVORIA ASKALMER DESK_CLIENT CLOSE_WINDOW OUTPUT_DIR"
calvoria=${1:?$usage}
askalmer=${2:?$usage}
client=${3:?$usage}
close_window=${4:?$usage}
shots=${5:?$usage}
for tool in Xvfb xdotool xclip xwininfo import convert getfattr dbus-run-session perl; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# A session bus of our own, so that no other program on the machine takes part.
if [ -z "${CLV_E2E_OWN_BUS:-}" ]; then
  exec env CLV_E2E_OWN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
source "$(dirname "$0")/../lib.sh"
private_home home
mkdir -p "$shots"
rm -f "$shots"/calvoria-*.png
export PLATFORM_DISPLAY=sdl
# Leaks are the headless tests' business: at exit SDL unloads the X libraries it opened, and
# LeakSanitizer can then name neither them nor a suppression for what they kept.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
settings="$XDG_CONFIG_HOME/_LP_x-vnd.KZ/CLV_settings"

cal_pid=""
ask_pid=""
client_pid=""
e2e_processes=(client_pid ask_pid cal_pid)

start_screen screen

# ---- looking at the programs
expect_geometry() {
  wait_for "the window is at \"$(geometry "$1")\" (x y width height), not \"$2\"" geometry_is "$1" "$2"
}

# The open popup menu: an override-redirect window other than the main window.
menu_popup() { popup_geometry "$cal"; }

# menu_choose ITEM: opens the menu field "menMF" with a click and clicks the item: 1 to 5 are
# the first items (WindowTab, Expand View, Triple-Preview, AM/PM, Today-Now), "last" is Quit.
menu_choose() {
  click_in "$cal" 27 23
  wait_for "the menu field's click opened no menu" menu_popup
  local px py pw ph
  read -r px py pw ph <<<"$(menu_popup)"
  # Ten items and five separators (9 pixels) between paddings of 4; without mark days the
  # "MarkDays" submenu and its separator are left out.
  local item
  if (( (ph - 8 - 45) % 10 == 0 )); then
    item=$(( (ph - 8 - 45) / 10 ))
  elif (( (ph - 8 - 36) % 9 == 0 )); then
    item=$(( (ph - 8 - 36) / 9 ))
  else
    fail "the menu's height $ph fits no layout of its items"
  fi
  local y
  if [ "$1" = last ]; then
    y=$(( py + ph - 4 - item / 2 ))
  else
    y=$(( py + 4 + ($1 - 1) * item + item / 2 ))
  fi
  click_at $(( px + pw / 3 )) "$y"
  wait_for "the menu stayed open after its item was chosen" no_popup "$cal"
}

# day_cell VIEW DAY: window coordinates of the centre of that day's cell in a month view, from
# the view's frame and the month it shows (YEAR MONTH in $3 $4): Monday-first rows below the
# header, seven columns (eight with the week column of a wide view), nine rows.
day_cell() {
  local frame first
  frame=$(cal_prop Frame "$1") || fail "no month view \"$1\""
  first=$(date -u -d "$3-$4-01" +%u)
  awk -v f="$frame" -v n="$2" -v first="$first" 'BEGIN {
    split(f, r, " "); W = r[3] - r[1]; H = r[4] - r[2]
    w = (W - 12) / 7; if (w > 26) w = (W - 12) / 8
    h = H / 9; i = first - 1 + n - 1; row = 1 + int(i / 7); col = i % 7
    printf "%d %d\n", r[1] + col * w + 7 + (w - 2) / 2, r[2] + row * h + 16
  }'
}
click_day() {
  local x y
  read -r x y <<<"$(day_cell "$@")"
  click_in "$cal" "$x" "$y"
}

# grid_matches SHOT VIEW YEAR MONTH: in the screenshot, each place of the view's grid (rows 1 to
# 6) shows a day number exactly when the month has a day there. A cell left over from the
# month shown before would show a number where none belongs.
grid_matches() {
  local frame first days
  frame=$(cal_prop Frame "$2") || fail "no month view \"$2\""
  first=$(date -u -d "$3-$4-01" +%u)
  days=$(date -u -d "$3-$4-01 +1 month -1 day" +%d)
  convert "$1" -depth 8 txt:- | awk -v f="$frame" -v first="$first" -v days="$((10#$days))" \
    -v view="$2" '
    BEGIN { split(f, r, " "); W = r[3] - r[1]; H = r[4] - r[2]
      w = (W - 12) / 7; if (w > 26) w = (W - 12) / 8; h = H / 9 }
    # A number is drawn dark (or red for today): any pixel with little green inside a cell.
    NR > 1 { split($1, p, /[,:]/); x = p[1] - r[1]; y = p[2] - r[2]
      col = int((x - 7) / w); row = int((y - 8) / h)
      if (col < 0 || col > 6 || row < 1 || row > 6) next
      if (x < col * w + 9 || x > col * w + 3 + w || y < row * h + 10 || y > row * h + 22) next
      match($0, /\([0-9]+,[0-9]+,[0-9]+/); split(substr($0, RSTART + 1, RLENGTH - 1), c, ",")
      if (c[2] < 100) dark[row, col] = 1 }
    END { bad = 0
      for (row = 1; row <= 6; row++) for (col = 0; col < 7; col++) {
        n = (row - 1) * 7 + col - (first - 1) + 1; want = n >= 1 && n <= days
        if (want != ((row, col) in dark)) {
          printf "%s: row %d, column %d %s\n", view, row, col, want ? "shows no day " n : "shows a number where the month has no day"
          bad = 1 } }
      exit bad }'
}
expect_grid() { grid_matches "$@" || fail "the $2 grid in $1 does not match its month $3/$4"; }

clipboard() { xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
press_clip() {
  printf 'not yet' | xclip -i -selection clipboard
  click_in "$cal" 23 58
  wait_for "the clipboard holds \"$(clipboard)\" after Clip, not a date" \
    bash -c '[[ "$(xclip -o -selection clipboard)" =~ ^[0-9]{4}/[0-9]{2}/[0-9]{2}\ [0-9]{2}:[0-9]{2}$ ]]'
  local bytes
  bytes=$(clipboard | wc -c)
  [ "$bytes" -eq 16 ] || fail "Clip put $bytes bytes on the clipboard, not 16: \"$(clipboard | od -c)\""
  clipboard
}

shot() {
  local x y w h
  read -r x y w h <<<"$(geometry "$cal")"
  # The display thread copies the drawing to the screen on its own: a short settle before.
  sleep 0.3
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/calvoria-$1.png" || fail "no screenshot $1"
}

start_calvoria() {
  "$calvoria" >"$work/calvoria$1.out" 2>"$work/calvoria$1.err" &
  cal_pid=$!
  wait_for "Calvoria showed no window" window_of Calvoria
  cal=$(window_of Calvoria)
}

# ---- first start, empty home: compact at 130, 130
before=$(date '+%Y/%m/%d %H:%M')
start_calvoria 1
after=$(date '+%Y/%m/%d %H:%M')
[ -f "$settings" ] || fail "no settings file $settings after the first start"
expect_geometry "$cal" "130 130 321 77"
expect_cal clip Label "Clip"
expect_cal done Enabled false
expect_cal bcast Enabled true
cal_prop Frame tMon >/dev/null && fail "the compact view has a month view"
now=$(press_clip)
[ "$now" = "$before" ] || [ "$now" = "$after" ] \
  || fail "the panel starts at \"$now\", not at the time of the start ($before)"
read -r year month day hm <<<"$(tr '/' ' ' <<<"$now")"
year=$((10#$year)); month=$((10#$month))
shot compact

# ---- a shortcut fires once per press: Ctrl+1 in the compact view asks once to expand it (X
# delivers the chord as a key and as the text "1")
alerts() { xdotool search --onlyvisible --name '^Autsch$' 2>/dev/null | wc -l; }
alerts_are() { [ "$(alerts)" -eq "$1" ]; }
keys ctrl+1
wait_for "Ctrl+1 in the compact view showed no alert" alerts_are 1
alert=$(xdotool search --onlyvisible --name '^Autsch$' | head -1)
timeout 10 xdotool windowfocus --sync "$alert" 2>/dev/null || xdotool windowfocus "$alert"
xdotool key Return
wait_for "an alert is open after Enter: the first stayed, or one Ctrl+1 brought a second" alerts_are 0
# The window answers a question only after every message before it, a second Ctrl+1 included.
expect_cal done Enabled false
alerts_are 0 || fail "one Ctrl+1 showed the alert twice"

# ---- the menu, by a real click: "Expand View" gives one month
menu_choose 2
expect_geometry "$cal" "130 130 321 241"
expect_cal tMon Hidden false
cal_prop Frame pMon >/dev/null && fail "the one-month view has a previous month"

# A day of this month, then real keys on the day field: up, up, minus.
click_day tMon 10 "$year" "$month"
expect_cal day Value 10
keys Up Up minus
expect_cal day Value 11
shot expanded
expect_grid "$shots/calvoria-expanded.png" tMon "$year" "$month"

# ---- "Triple-Preview": three months; a day of the next month moves the calendar there
menu_choose 3
expect_geometry "$cal" "130 130 521 241"
expect_cal nMon Hidden false
next_month=$(( month % 12 + 1 )); next_year=$(( month == 12 ? year + 1 : year ))
click_day nMon 15 "$next_year" "$next_month"
expect_cal day Value 15
expect_cal mon Value "$next_month"
expect_cal year Value "$next_year"
picked=$(printf '%04d/%02d/%02d %s' "$next_year" "$next_month" 15 "$hm")
clipped=$(press_clip)
[ "$clipped" = "$picked" ] || fail "Clip after the day of the next month: \"$clipped\", not \"$picked\""
shot three-month

# The selected day is drawn in the middle month, now the picked one.
read -r sx sy <<<"$(day_cell tMon 15 "$next_year" "$next_month")"
pixel=$(convert "$shots/calvoria-three-month.png" -crop "1x1+$sx+$((sy - 6))" -format \
  '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
[ "$pixel" = "255,255,0" ] || fail "the picked day's cell is $pixel at $sx,$((sy - 6)), not yellow"
# Every grid was rebuilt for its new month: nothing of the months shown before remains.
after_year=$(( next_month == 12 ? next_year + 1 : next_year )); after_month=$(( next_month % 12 + 1 ))
expect_grid "$shots/calvoria-three-month.png" pMon "$year" "$month"
expect_grid "$shots/calvoria-three-month.png" tMon "$next_year" "$next_month"
expect_grid "$shots/calvoria-three-month.png" nMon "$after_year" "$after_month"

# ---- the hour field's focus shows the clock in place of the middle month
click_in "$cal" $((45 + 181)) 23
expect_cal tZeit Hidden false
expect_cal tMon Hidden true
shot clock
expect_grid "$shots/calvoria-clock.png" pMon "$year" "$month"
expect_grid "$shots/calvoria-clock.png" nMon "$after_year" "$after_month"
click_in "$cal" $((45 + 132)) 23
expect_cal tMon Hidden false
expect_cal tZeit Hidden true

# ---- the window moved by the desktop: its frame is stored at once
xdotool windowmove "$cal" 260 180
expect_geometry "$cal" "260 180 521 241"

# ---- a request from AskAlmer, answered in Calvoria's panel
"$askalmer" >"$work/askalmer.out" 2>"$work/askalmer.err" &
ask_pid=$!
wait_for "AskAlmer showed no window" window_of AskAlmer
ask=$(window_of AskAlmer)
xdotool windowmove "$ask" 620 480
expect_geometry "$ask" "620 480 301 171"
click_in "$ask" 70 27
expect_cal done Label "> send Date"
expect_cal done Enabled true
expect_cal bcast Enabled false
expect_prop "$ASKALMER_SIG" askb Enabled false
preset=$(press_clip)
[ "$preset" = "1996/05/11 10:15" ] || fail "AskAlmer's request preset the panel to \"$preset\""
keys Up
expect_cal day Value 12
click_in "$cal" 270 58
expect_prop "$ASKALMER_SIG" rdate Text " 1996/05/12 10:15 "
expect_prop "$ASKALMER_SIG" askb Enabled true
expect_cal done Label "OK"
expect_cal done Enabled false
expect_cal bcast Enabled true

# ---- requests of a program of the layer: the answer and the cancel, field by field
# ask_layer NAME PRESET OUTPUT: the client asks; waits until Calvoria's panel took the request.
ask_layer() {
  "$client" ask "$1" "$2" >"$work/$3.out" 2>"$work/$3.err" &
  client_pid=$!
  wait_for "desk_client did not ask" grep -qx asked "$work/$3.out"
  expect_cal done Label "> $1"
}
# answer_fields OUTPUT: "name type" of each field of the answer, in order, on one line.
answer_fields() { grep '^field' "$work/$1.out" | cut -d' ' -f2-3 | tr '\n' ' '; }
answered() {
  wait "$client_pid" || fail "desk_client ended with status $?"
  client_pid=""
}

# Confirmed: exactly the preset minute comes back, without the broadcast's numbers.
preset=$(date -d '2024-02-29 13:05:00' +%s)
ask_layer "e2e" "$preset" answer
expect_cal year Value 2024
expect_cal day Value 29
shot request
click_in "$cal" 270 58
answered
[ "$(answer_fields answer)" = ">time LLNG _TargetWin PNTR _TargetMsg LONG >target MSNG >stype LONG >state CSTR " ] \
  || fail "the answer's fields (name, type) are: $(answer_fields answer)"
grep -qx "field >time LLNG $preset" "$work/answer.out" || fail "the answer's >time is not $preset"
grep -qx "field >stype LONG 1" "$work/answer.out" || fail "the answer's >stype is not 1"
grep -qx "field >state CSTR send" "$work/answer.out" || fail "the answer's >state is not \"send\""
grep -qx "field _TargetWin PNTR own-targetwin" "$work/answer.out" || fail "\"_TargetWin\" did not come back"
grep -qx "field _TargetMsg LONG 7" "$work/answer.out" || fail "\"_TargetMsg\" did not come back"

# Cancelled: the request's own "_itor" comes back as "_resetPtr".
ask_layer "e2e cancel" 0 cancel
click_in "$cal" 175 58
answered
[ "$(answer_fields cancel)" = ">time LLNG _TargetWin PNTR _TargetMsg LONG >target MSNG >stype LONG >state CSTR _resetPtr PNTR " ] \
  || fail "the cancel's fields (name, type) are: $(answer_fields cancel)"
grep -qx "field >stype LONG 0" "$work/cancel.out" || fail "the cancel's >stype is not 0"
grep -qx "field >state CSTR cancel" "$work/cancel.out" || fail "the cancel's >state is not \"cancel\""
grep -qx "itor returned" "$work/cancel.out" || fail "\"_resetPtr\" is not the request's \"_itor\""
expect_cal done Enabled false
expect_cal done Label "OK"

# ---- Broadcast: AskAlmer shows the panel's date and time
shown=$(press_clip)
click_in "$cal" 90 58
expect_prop "$ASKALMER_SIG" bcSv Text "$shown (Broadcast)"

# ---- closing the window by its close control ends the program with status 0
"$close_window" "$cal" || fail "the window cannot be closed by its close control"
wait "$cal_pid"
status=$?
cal_pid=""
[ "$status" -eq 0 ] || fail "Calvoria ended with status $status"
grep -q -- "-CLV end-" "$work/calvoria1.out" || fail "no end trace"

# ---- the settings in the file's attributes
attr() { getfattr --absolute-names -e hex -n "user.$1" "$settings" 2>/dev/null | sed -n "s/^user.$1=//p"; }
bool_attr() { [ "$(attr "$1")" = "0x424f4f4c0$2" ] || fail "\"$1\" is $(attr "$1"), not BOOL $2"; }
rect=$(attr m_win_rect)
[ "${rect:0:10}" = 0x52454354 ] || fail "\"m_win_rect\" is not a RECT: $rect"
frame=$(perl -e 'print join(" ", unpack("f<4", pack("H*", $ARGV[0])))' "${rect:10}")
[ "$frame" = "260 180 780 420" ] || fail "\"m_win_rect\" holds $frame, not 260 180 780 420"
bool_attr show_expand 1
bool_attr triple_preview 1
bool_attr window_tab 1
bool_attr time_style 0
for key in days_user days_local days_global days_event days_workfree; do bool_attr "$key" 1; done
[ "$(attr html_modus)" = 0x4c4f4e4701000000 ] || fail "\"html_modus\" is $(attr html_modus)"

# ---- the restart finds the window where it was, with three months
start_calvoria 2
expect_geometry "$cal" "260 180 521 241"
expect_cal nMon Hidden false
expect_cal pMon Hidden false

# ---- a second start while it runs: it hands over and ends with status 0, one window stays
# (The limit only stops a start that never ends; it measures nothing.)
timeout 60 "$calvoria" >"$work/calvoria3.out" 2>"$work/calvoria3.err"
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
kill -0 "$cal_pid" 2>/dev/null || fail "the first Calvoria ended when the second started"
windows=$(xdotool search --onlyvisible --name '^Calvoria$' | wc -l)
[ "$windows" -eq 1 ] || fail "$windows Calvoria windows after the second start"

# "Quit" in the menu ends it as well, and so does its shortcut after the next start.
menu_choose last
wait "$cal_pid"
status=$?
cal_pid=""
[ "$status" -eq 0 ] || fail "\"Quit\" ended Calvoria with status $status"
grep -q -- "-CLV end-" "$work/calvoria2.out" || fail "no end trace after \"Quit\""
start_calvoria 4
expect_geometry "$cal" "260 180 521 241"
keys ctrl+q
wait "$cal_pid"
status=$?
cal_pid=""
[ "$status" -eq 0 ] || fail "the Quit shortcut ended Calvoria with status $status"
grep -q -- "-CLV end-" "$work/calvoria4.out" || fail "no end trace after the Quit shortcut"
echo "PASS (screenshots in $shots)"
