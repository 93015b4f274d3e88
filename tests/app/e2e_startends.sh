#!/usr/bin/env bash
# Every way the real console's start ends before its main window shows, as a user meets them: the
# login dialog left (Esc, 取消, after a refused password), a hand-over login that is refused or
# cannot be read, the missing parameter decoder, a second start while the first is still in its
# login dialog, and the login dialog left in a waiting console ("-Embedding") that a client starts
# without a login dictionary. Each end must be a clean end of the process: exit status 0, no
# sanitizer report (on the checked build a leak report makes the status non-zero), no window left
# behind and the bus name released. And the start that must not end: a waiting console started by
# a client without a login dictionary, the user logs in, the main window shows and the console goes
# on serving the bus until the user quits it; also after a client's call showed a message box while
# the console waited.
# Keys and clicks go straight to the X server: with the accessibility bridge on, Qt passes keys
# through the accessibility registry, which can deliver one late, to the next console.
#
# usage (as ctest runs it): xvfb-run -a dbus-run-session -- e2e_startends.sh BIN_DIR [CASE...]
# (every case when none is named)
set -uo pipefail
BIN=$(cd "$1" && pwd)
shift
source "$(dirname "$0")/e2e_common.sh"
PASSWORD='yaolan-admin'

WORK=$(mktemp -d)
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill -9 "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT

CASE=""
fail() {
  echo "FAIL ($CASE): $*" >&2
  echo "--- windows on screen: $(windows_on_screen)" >&2
  local log
  for log in "$WORK"/*.log; do
    [ -f "$log" ] && { echo "--- $(basename "$log"):" >&2; cat "$log" >&2; }
  done
  exit 1
}

# The login dialog's 取消 button, clicked where the layout puts it: the last button of the row at
# the bottom right, inside the dialog's margins. The pointer comes from elsewhere, so that the
# button sees it enter even where the last case's click left it.
click_cancel() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync 0 0 mousemove --sync $((X + WIDTH - 20)) $((Y + HEIGHT - 20)) click 1
}
# answer_box WHAT: the message box is answered with its default button (Return).
answer_box() {
  local wid attempt
  for attempt in 1 2 3; do
    wait_for 60 shows '^宁伽提示$' || fail "no message: $1"
    wid=$(focused '^宁伽提示$') && xdotool key --window "$wid" Return 2>/dev/null
    wait_for 10 gone '^宁伽提示$' && return 0
  done
  fail "the message stayed: $1"
}
# leave_dialog escape|cancel PID: the login dialog is left with Esc or its 取消 button, again while
# it shows until that console has ended (a key or click that comes while the window is still being
# mapped is lost; a search of the windows can miss one that is there); a message box over the dialog
# is answered first. The console's status is then for ended to check.
leave_dialog() {
  local until=$((SECONDS + 60)) wid
  wait_for 60 shows '^系统登录' || fail "no login dialog"
  while kill -0 "$2" 2>/dev/null; do
    if [ $SECONDS -ge $until ]; then
      shows '^系统登录' && fail "the login dialog stayed"
      fail "console did not end after its login dialog"
    fi
    if ! wid=$(focused '^系统登录'); then
      sleep 0.2
      continue
    fi
    if shows '^宁伽提示$'; then
      answer_stray_box || fail "a message box stayed over the login dialog"
      continue
    fi
    case "$1" in
      escape) xdotool key --window "$wid" Escape 2>/dev/null ;;
      cancel) click_cancel "$wid" ;;
    esac
    wait_for 2 gone '^系统登录'
  done
}
# log_in USER PASSWORD: typed into the login dialog (each field reached by its mnemonic and emptied
# first), then Return. A refusal's message (a key lost while the window was being mapped) is
# answered and the login typed again.
log_in() {
  local attempt wid
  for attempt in 1 2 3; do
    wait_for 60 shows '^系统登录' || fail "no login dialog"
    wid=$(focused '^系统登录') || continue
    xdotool key --window "$wid" alt+u ctrl+a BackSpace
    xdotool type --window "$wid" "$1"
    xdotool key --window "$wid" alt+p ctrl+a BackSpace
    xdotool type --window "$wid" "$2"
    xdotool key --window "$wid" Return
    wait_for 60 login_settled || fail "the login dialog stayed"
    shows '^宁伽提示$' || return 0
    answer_stray_box || fail "the refusal's message stayed"
  done
  fail "the login was refused"
}
login_settled() { gone '^系统登录' || shows '^宁伽提示$'; }
# enter_async ARGUMENT: EnterQVApp from another process, in the background (it is answered once the
# start has run); its answer goes to $WORK/enter.out, its status to $WORK/enter.rc.
enter_async() {
  rm -f "$WORK/enter.out" "$WORK/enter.rc"
  ( service_call EnterQVApp "$1" >"$WORK/enter.out"; echo $? >"$WORK/enter.rc" ) &
}
entered() { [ -f "$WORK/enter.rc" ]; }
# start_waiting: a console started as the automation server, waiting for a client; its pid in $PID.
start_waiting() {
  start console -Embedding
  wait_for 60 bus_owned || fail "the waiting console does not own $SERVICE"
  kill -0 "$PID" 2>/dev/null || fail "the waiting console ended"
}

# start NAME ARGS...: starts a console in the background, its output in $WORK/NAME.log; its pid in $PID.
start() {
  local name=$1
  shift
  "$BIN/qvmain" "$@" >"$WORK/$name.log" 2>&1 &
  PID=$!
  PIDS+=("$PID")
}
# ended NAME PID: the console ends within the time with status 0 and no sanitizer report.
ended() {
  local name=$1 pid=$2 status
  wait_for 60 eval "! kill -0 $pid 2>/dev/null" || fail "$name did not end"
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "$name ended with status $status"
  ! grep -q 'Sanitizer' "$WORK/$name.log" || fail "$name: a sanitizer report"
}
handover() { printf '%s' "$1" | "$BIN/qvtbx" --alg 1 || fail "qvtbx"; }

# A private user and a fresh demo installation.
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QV_CONFIG_ROOT QT_LINUX_ACCESSIBILITY_ALWAYS_ON
export QT_QPA_PLATFORM=xcb
"$BIN/qvdemo" --out "$WORK/demo" >"$WORK/qvdemo.out" 2>&1 || { cat "$WORK/qvdemo.out"; exit 1; }
export QAV_SYSTEM_DIR="$WORK/demo/suite" QV_APP_DIR="$WORK/demo" QV_COMPONENT_DIR="$BIN/components"

case_dialog_escape() {
  start console
  leave_dialog escape "$PID"
  ended console "$PID"
}
case_dialog_cancel_button() {
  start console
  leave_dialog cancel "$PID"
  ended console "$PID"
}
# The dialog's own message for the refused login (or for a user name that a key lost), then 取消.
case_dialog_refused_then_cancel() {
  local wid
  start console
  wait_for 60 focused '^系统登录' >/dev/null || fail "no login dialog"
  wid=$(focused '^系统登录')
  xdotool type --window "$wid" 'Administrator'
  xdotool key --window "$wid" Tab
  xdotool type --window "$wid" 'wrong'
  xdotool key --window "$wid" Return
  answer_box "the refused login"
  leave_dialog cancel "$PID"
  ended console "$PID"
}
case_handover_wrong_password() {
  start console "$(handover 'Username=Administrator;AcctID=1;Passwd=wrong;')"
  ended console "$PID"
}
case_handover_unknown_account_set() {
  start console "$(handover "Username=Administrator;AcctID=99;Passwd=$PASSWORD;")"
  ended console "$PID"
}
# A block that does not open under the user's key, and one without a user: the dialog follows.
case_handover_unreadable_then_escape() {
  start console 'TBXParams=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA;AlgID=1'
  leave_dialog escape "$PID"
  ended console "$PID"
}
case_handover_without_user_then_escape() {
  start console "$(handover 'AcctID=1;Passwd=x;')"
  leave_dialog escape "$PID"
  ended console "$PID"
}
# Without the parameter decoder the console says so, and the dialog follows.
case_no_decoder_then_escape() {
  local folder="$WORK/components-without-decoder" file
  mkdir -p "$folder"
  for file in "$BIN"/components/*.so; do
    [ "$(basename "$file")" = QvTbxMgr.so ] || ln -sf "$file" "$folder/"
  done
  QV_COMPONENT_DIR="$folder" start console "$(handover "Username=Administrator;AcctID=1;Passwd=$PASSWORD;")"
  answer_box "the missing decoder"
  leave_dialog escape "$PID"
  ended console "$PID"
}
# A waiting console that a client starts without a login dictionary shows the login dialog; left,
# it ends the console as it ends a user's start, and the client's call goes unanswered (the bus
# tells the client that the console has left), never answered as a start.
embedding_dialog_left() {
  start_waiting
  enter_async '{}'
  leave_dialog "$1" "$PID"
  ended console "$PID"
  wait_for 30 entered || fail "the client's call did not return"
  [ "$(cat "$WORK/enter.rc")" -ne 0 ] || fail "the client's call was answered: $(cat "$WORK/enter.out")"
}
case_embedding_dialog_escape() { embedding_dialog_left escape; }
case_embedding_dialog_cancel_button() { embedding_dialog_left cancel; }
# The user logs in: the call is answered, the main window shows and the console goes on serving the
# bus, until the user quits it through the menu.
case_embedding_login_then_quit() {
  start_waiting
  embedding_login_and_quit
}
# A client's call that fails into a message box before the console has started: the box closed, the
# console still waits, and a client's start then goes on as in the last case.
case_embedding_box_before_start() {
  local out
  start_waiting
  (service_call DoCallFunc 'No.Such.ProgID' '{}' >"$WORK/box.out"; echo $? >"$WORK/box.rc") &
  # Answered through the X server's input, as a user presses the key: a key sent to the box's window
  # loses its release when the box closes on the press (an X error), and the login dialog that came
  # next was then seen to ignore its Return.
  wait_for 60 shows '^宁伽提示$' || fail "no message for the unknown component"
  focused '^宁伽提示$' >/dev/null && xdotool key Return
  wait_for 10 gone '^宁伽提示$' || fail "the message stayed"
  wait_for 60 eval '[ -f "$WORK/box.rc" ]' || fail "the call was not answered"
  sleep 1
  kill -0 "$PID" 2>/dev/null || fail "the waiting console ended with the message box"
  bus_owned || fail "the waiting console left $SERVICE"
  embedding_login_and_quit
}
# A client's start without a login dictionary in the waiting console $PID: the user logs in, the
# main window shows and serves the bus, then the user quits through the menu.
embedding_login_and_quit() {
  local out
  enter_async '{}'
  log_in Administrator "$PASSWORD"
  wait_for 60 entered || fail "EnterQVApp was not answered"
  [ "$(cat "$WORK/enter.rc")" -eq 0 ] || fail "EnterQVApp: $(cat "$WORK/enter.out")"
  wait_for 60 shows "$MAIN_TITLE" || fail "no main window after the login"
  out=$(service_call ExistsSubControl 'QAVDemoFunc.71' false)
  [ "$out" = "(false,)" ] || fail "ExistsSubControl on the started console: $out"
  out=$(service_call EnterQVApp '{}')
  [ "$out" = "()" ] || fail "EnterQVApp on the started console: $out"
  shows "$MAIN_TITLE" || fail "the main window has gone"
  quit_through_menu || fail "the quit question did not show"
  ended console "$PID"
}
# A second start while the first is in its login dialog ends silently; then the first is left.
case_second_start_during_login() {
  local first
  start first
  first=$PID
  wait_for 60 shows '^系统登录' || fail "no login dialog"
  wait_for 30 bus_owned || fail "the first console does not own $SERVICE"
  start second
  ended second "$PID"
  kill -0 "$first" 2>/dev/null || fail "the first console ended"
  leave_dialog escape "$first"
  ended first "$first"
}

CASES=(dialog_escape dialog_cancel_button dialog_refused_then_cancel handover_wrong_password
  handover_unknown_account_set handover_unreadable_then_escape handover_without_user_then_escape
  no_decoder_then_escape second_start_during_login embedding_dialog_escape embedding_dialog_cancel_button
  embedding_login_then_quit embedding_box_before_start)
[ $# -gt 0 ] && CASES=("$@")
for name in "${CASES[@]}"; do
  CASE=$name
  rm -f "$WORK"/*.log
  "case_$name"
  wait_for 30 bus_released || fail "$SERVICE still owned"
  wait_for 30 gone '系统登录|宁伽|Quorvel' || fail "a window was left on screen"
  echo "* $name: ended cleanly"
done
echo PASS
