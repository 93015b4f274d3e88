# Shared by the end-to-end scripts beside it (sourced): waiting, the console's bus name and its bus
# calls, and the windows on the X server. The scripts' X server runs without key auto-repeat (Xvfb
# -r): on a busy machine a key held between press and release would otherwise come twice.
SERVICE=com.quorvel.QAVZOLTRptMain

# A script that runs one console in the background (its pid in QV_PID, its output in
# $WORK/qvmain.log; a window manager's pid in WM_PID) and keeps its pictures in $ART:
# one_console_script SHOT makes the work folder, has the console (and window manager) killed and the
# folder removed when the script ends, and fail then reports a failure with the console's output and
# a screenshot, $ART/SHOT.png.
one_console_script() {
  FAILURE_SHOT=$1
  mkdir -p "$ART"
  WORK=$(mktemp -d)
  QV_PID=""
  WM_PID=""
  trap one_console_cleanup EXIT
}
one_console_cleanup() {
  [ -n "$QV_PID" ] && kill -9 "$QV_PID" 2>/dev/null
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  rm -rf "$WORK"
}
fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/qvmain.log" ] && { echo "--- qvmain output:" >&2; cat "$WORK/qvmain.log" >&2; }
  import -window root "$ART/$FAILURE_SHOT.png" 2>/dev/null
  exit 1
}
step() { echo "* $*"; }
alive() { kill -0 "$QV_PID" 2>/dev/null || fail "qvmain ended unexpectedly"; }

# wait_for SECONDS COMMAND...: polls the command every 0.2 s until it succeeds; false after the time.
wait_for() {
  local until=$((SECONDS + $1))
  shift
  while ! "$@"; do
    [ $SECONDS -ge $until ] && return 1
    sleep 0.2
  done
}
bus_owned() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$SERVICE" 2>/dev/null | grep -q true
}
bus_released() { ! bus_owned; }
# service_call MEMBER ARGS...: a call of the console's automation service; its answer (or error) printed.
service_call() {
  local member=$1
  shift
  gdbus call --session --timeout 120 --dest "$SERVICE" --object-path /QVMainService \
    --method "$SERVICE.QVMainService.$member" "$@" 2>&1
}

# Windows by title (an extended regular expression, as xdotool searches). A window destroyed while
# the search walks the windows ends the search with an X error and nothing found, though the one
# sought is there: such a search is made again.
windows_of() {
  local out attempt
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    out=$(xdotool search --onlyvisible --name "$1" 2>&1)
    grep -qv '^[0-9]*$' <<<"$out" || break
  done
  grep '^[0-9][0-9]*$' <<<"$out"
}
window_of() { windows_of "$1" | head -1; }
shows() { [ -n "$(window_of "$1")" ]; }
gone() { ! shows "$1"; }
# The titles of the visible windows that have one, for a failure's report.
windows_on_screen() {
  local wid
  for wid in $(windows_of '.'); do
    printf "'%s' " "$(xdotool getwindowname "$wid" 2>/dev/null)"
  done
}
# The window of that title, focused for the keys that follow (keys then go through the X server's
# input, as a user's do).
focused() {
  local wid
  wid=$(window_of "$1") && [ -n "$wid" ] || return 1
  xdotool windowfocus --sync "$wid" 2>/dev/null
  echo "$wid"
}
# A message box of the console (titled 宁伽提示) that is up where the script expects none, after a
# key delivered late or a message that came late on a busy machine, is answered with its default
# button (Return) before the script types or clicks on: never typed or clicked under. Says so.
answer_stray_box() {
  local wid
  shows '^宁伽提示$' || return 0
  echo "  (a message box the script did not expect: answered)"
  wid=$(focused '^宁伽提示$') && xdotool key --window "$wid" Return 2>/dev/null
  wait_for 10 gone '^宁伽提示$'
}
# The main window's title, as a pattern.
MAIN_TITLE='^宁伽QAV锐阁版曜岚报表 - \[主界面\]$'
# open_quit_question: 系统(S) -> 退出系统(X) in the main window, until the question "是否确认退出..."
# shows. Again while it does not show (the main window refuses to close until its home page has
# been built; a key can come before the menu is open). 0 when it shows, 1 when it never showed, 2
# when the main window is gone (a question answered late: the console is ending).
open_quit_question() {
  local attempt wid
  for attempt in 1 2 3 4 5; do
    answer_stray_box || return 1
    wid=$(focused "$MAIN_TITLE") || return 2
    xdotool key --window "$wid" Escape alt+s
    sleep 1
    xdotool key x
    wait_for 10 shows '^宁伽提示$' && return 0
  done
  return 1
}
# key_in_box KEY: the message box answered, Return for its default button (Yes, OK), Escape for No.
# The key can end the console before xdotool is done with the window: its status tells nothing.
key_in_box() {
  local wid
  wid=$(focused '^宁伽提示$') && xdotool key --window "$wid" "$1" 2>/dev/null
  return 0
}
# quit_through_menu: the question opened and answered Yes. False when it never showed.
quit_through_menu() {
  open_quit_question
  case $? in
    0) key_in_box Return ;;
    2) return 0 ;;
    *) return 1 ;;
  esac
}
