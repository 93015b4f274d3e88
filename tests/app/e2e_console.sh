#!/usr/bin/env bash
# The real console as a user meets it: qvmain under an X server (Xvfb) with its own session bus, on a
# fresh demo installation, logged in by hand-over (qvtbx). Checks the home page's window title, its
# board filled and its first analysis drawn; then, as a user clicks them, another analysis, a report
# from the report list and a favourite from the menu; a launch and a refresh over the bus, a second
# start that activates the first and ends, EnterQVApp from another process refused for another
# account set, the quit through the menu and the bus name released. Then searches every file the
# run wrote for the login password in the clear.
# Fails on a crash, a hang (every wait is bounded) or a wrong title.
# Controls on the page are found through the accessibility bus (a11y.py beside this script), so the
# clicks land where the layout puts them.
#
# usage (as ctest runs it): xvfb-run -a dbus-run-session -- e2e_console.sh BIN_DIR ARTEFACT_DIR
set -uo pipefail
BIN=$1
ART=$2
source "$(dirname "$0")/e2e_common.sh"
PRODUCT='宁伽QAV锐阁版曜岚报表'
TITLE="$PRODUCT - [主界面]"
A11Y="/usr/bin/python3 $(dirname "$0")/a11y.py"
PASSWORD='yaolan-admin'

one_console_script failure

# The visible top-level window whose title is exactly the given one.
window_titled() {
  local id
  for id in $(windows_of "$PRODUCT"); do
    if [ "$(xdotool getwindowname "$id")" = "$1" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
has_main_window() { alive; window_titled "$TITLE" >/dev/null; }
main_window_shows() { alive; window_titled "$PRODUCT - [$1]" >/dev/null; }
# The first series' colour of the analysis chart on screen, in pixels (a drawn chart has hundreds).
chart_pixels() {
  import -window root "$1" 2>/dev/null || return 1
  convert "$1" -alpha off -fill black +opaque 'rgb(254,203,0)' -fill white -opaque 'rgb(254,203,0)' \
    -format '%[fx:round(mean*w*h)]' info:
}
chart_drawn() { alive; [ "$(chart_pixels "$WORK/screen.png")" -ge 500 ] 2>/dev/null; }
# A figure other than 0.00 in the information board's grids.
board_filled() {
  alive
  local cells
  cells=$($A11Y cells 2>/dev/null) && grep -qE '^[0-9,]*[1-9][0-9,]*\.[0-9]{2}$' <<<"$cells"
}
showing() { alive; $A11Y has "$1" 2>/dev/null; }
# Clicks the showing control of that name where it is on screen (a message box up where none is
# expected is answered first, not clicked under).
click_on() {
  local x y
  answer_stray_box || fail "a message box stayed"
  read -r x y < <($A11Y center "$1" 2>/dev/null) && [ -n "$y" ] || fail "'$1' is not on screen"
  xdotool mousemove --sync "$x" "$y" click 1
}

# A private user: everything the console writes lands under $WORK.
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QV_CONFIG_ROOT
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 # the page's controls on the accessibility bus, for the clicks
export QAV_LOG_ENABLED=1 # the diagnostic log is written too, and searched with the rest

step "demo installation"
"$BIN/qvdemo" --out "$WORK/demo" >"$WORK/qvdemo.log" 2>&1 || { cat "$WORK/qvdemo.log"; fail "qvdemo"; }
export QAV_SYSTEM_DIR="$WORK/demo/suite" QV_APP_DIR="$WORK/demo" QV_COMPONENT_DIR="$BIN/components"
BLOCK=$(printf 'Username=Administrator;AcctID=1;Passwd=%s;' "$PASSWORD" | "$BIN/qvtbx" --alg 1) || fail "qvtbx"
touch "$WORK/started"
sleep 1 # file times are compared to the marker: what the console writes is newer

step "hand-over login, home page"
"$BIN/qvmain" "$BLOCK" >"$WORK/qvmain.log" 2>&1 &
QV_PID=$!
wait_for 60 has_main_window || fail "no main window titled '$TITLE' within 60 s"
wait_for 30 bus_owned || fail "the console does not own $SERVICE"

step "board filled, first analysis drawn"
wait_for 60 board_filled || fail "the information board shows no figures"
wait_for 60 chart_drawn || fail "the first analysis drew no chart"
cp "$WORK/screen.png" "$ART/homepage.png" || fail "screenshot"

step "another analysis"
click_on '收款付款分析'
wait_for 60 showing '币别' || fail "the receipts and payments analysis did not take the filter bar"
wait_for 60 chart_drawn || fail "the receipts and payments analysis drew no chart"

step "a report from the report list"
click_on '销售毛利润表'
wait_for 60 main_window_shows '销售毛利润表' || fail "the report from the list did not open"

step "a favourite from the menu"
# 收藏(A) -> 单据(B) -> the first favourite, 采购订单.
for attempt in 1 2 3; do
  answer_stray_box || fail "a message box stayed"
  WID=$(window_titled "$PRODUCT - [销售毛利润表]") || fail "no main window"
  xdotool windowfocus --sync "$WID" 2>/dev/null
  xdotool key --window "$WID" Escape Escape alt+a
  wait_for 5 showing '单据(B)' || continue
  xdotool key b
  wait_for 5 showing '采购订单' || continue
  xdotool key Return
  break
done
wait_for 60 main_window_shows '采购订单' || fail "the favourite did not open"

step "launch over the bus"
out=$(service_call DoCallFunc 'QAVDemoFunc.Bill' \
  "{'FUNCID': <'71'>, 'FClassName': <'QAVDemoFunc.Bill'>, 'FSubSystemID': <'cg'>, 'OTHERPARAM': <'FTranType=71'>, 'FFuncName': <'采购订单'>, 'FFuncType': <false>}") ||
  fail "DoCallFunc: $out"
out=$(service_call ExistsSubControl 'QAVDemoFunc.71' false)
[ "$out" = "(true,)" ] || fail "the launched function's window is not open: $out"
alive

step "second start"
timeout 60 "$BIN/qvmain" "$BLOCK" >"$WORK/second.log" 2>&1
rc=$?
[ $rc -eq 0 ] || { cat "$WORK/second.log"; fail "the second start ended with $rc"; }
alive

step "EnterQVApp from another process"
out=$(service_call EnterQVApp "{'AcctID': <1>}") || fail "EnterQVApp for the same account set: $out"
out=$(service_call EnterQVApp "{'AcctID': <2>}") && fail "EnterQVApp for another account set was accepted"
case "$out" in
  *"无法进入账套不同的系统中!"*) ;;
  *) fail "EnterQVApp for another account set: $out" ;;
esac
alive

step "refresh"
out=$(service_call Refresh false) || fail "Refresh: $out"
wait_for 60 has_main_window || fail "no home page after the refresh"
out=$(service_call ExistsSubControl 'QAVDemoFunc.71' false)
[ "$out" = "(false,)" ] || fail "the refresh left the launched window open: $out"

# A call of another program that comes while the exit question is up runs once the question is
# answered, never inside it: after 否 the launch opens its window and the console goes on.
LAUNCH="{'FUNCID': <'71'>, 'FClassName': <'QAVDemoFunc.Bill'>, 'FSubSystemID': <'cg'>, 'OTHERPARAM': <'FTranType=71'>, 'FFuncName': <'采购订单'>, 'FFuncType': <false>}"
# launch_in_background FILE: the launch sent without waiting; its answer goes to FILE, then "answered".
launch_in_background() {
  (service_call DoCallFunc 'QAVDemoFunc.Bill' "$LAUNCH" >"$1"; echo answered >>"$1") &
}
answered() { grep -q '^answered$' "$1" 2>/dev/null; }

step "a launch while the exit question is up, answered 否"
open_quit_question || fail "the quit question did not show"
launch_in_background "$WORK/launch-no.out"
sleep 2
answered "$WORK/launch-no.out" && fail "the launch ran inside the exit question: $(cat "$WORK/launch-no.out")"
key_in_box Escape
wait_for 60 answered "$WORK/launch-no.out" || fail "the launch was not answered after 否"
[ "$(head -1 "$WORK/launch-no.out")" = "()" ] || fail "the launch after 否: $(cat "$WORK/launch-no.out")"
out=$(service_call ExistsSubControl 'QAVDemoFunc.71' false)
[ "$out" = "(true,)" ] || fail "the launch after 否 opened no window: $out"
alive
out=$(service_call Refresh false) || fail "Refresh: $out"
wait_for 60 has_main_window || fail "no home page after the refresh"

# After 是 the console ends without running the launch that waited, and tells its caller so.
step "quit through the menu, a launch waiting"
open_quit_question || fail "the quit question did not show"
launch_in_background "$WORK/launch-yes.out"
sleep 2
key_in_box Return
ended() { ! kill -0 "$QV_PID" 2>/dev/null; }
wait_for 60 ended || fail "qvmain did not end after the quit"
wait "$QV_PID"
rc=$?
QV_PID=""
[ $rc -eq 0 ] || fail "qvmain ended with $rc"
wait_for 30 bus_released || fail "$SERVICE still owned after the quit"
wait_for 30 answered "$WORK/launch-yes.out" || fail "the waiting launch was not answered"
grep -q '主控台正在退出，未执行该调用' "$WORK/launch-yes.out" || fail "the waiting launch: $(cat "$WORK/launch-yes.out")"

step "password search"
# Every file written since the start, under the private home, the installation and this run's
# artefacts, and what the console printed: none holds the password in UTF-8 or UTF-16.
found=""
while IFS= read -r -d '' file; do
  if grep -aqF "$PASSWORD" "$file" ||
     LC_ALL=C grep -aqP "$(printf '%s' "$PASSWORD" | iconv -t UTF-16LE | od -An -tx1 | tr -s ' \n' ' ' | sed 's/ *$//; s/ /\\x/g')" "$file"; then
    found="$found $file"
  fi
done < <(find "$WORK" "$ART" -type f -newer "$WORK/started" -print0)
[ -z "$found" ] || fail "the password is written in the clear in:$found"
echo "searched: $(find "$WORK" "$ART" -type f -newer "$WORK/started" | sed "s|^$WORK/||; s|^$ART/|artefacts/|" | tr '\n' ' ')"
echo "PASS (screenshot: $ART/homepage.png)"
