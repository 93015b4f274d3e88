#!/usr/bin/env bash
# The real console on the smallest screen it is made for, 800 x 600, under a window manager
# (openbox) that frames its windows with a title bar: maximised, the whole main window shows, its
# title bar at the top and its status bar at the bottom of the screen, nothing past an edge. The
# screenshot is kept in the build folder (e2e/smallscreen.png).
#
# usage (as ctest runs it): xvfb-run -a -s "-screen 0 800x600x24 -r" dbus-run-session -- \
#                           e2e_smallscreen.sh BIN_DIR ARTEFACT_DIR
set -uo pipefail
BIN=$1
ART=$2
source "$(dirname "$0")/e2e_common.sh"
TITLE='宁伽QAV锐阁版曜岚报表 - [主界面]'
PASSWORD='yaolan-admin'

one_console_script smallscreen-failure

# The screen's size, as "WIDTHxHEIGHT".
screen_size() { xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2; exit }'; }
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
main_window() { window_of "^$(sed 's/[][]/\\&/g' <<<"$TITLE")\$"; }
has_main_window() { alive; [ -n "$(main_window)" ]; }
# The main window's inner rectangle on screen and the frame the window manager put around it, as
# shell assignments: X Y W H (inner) and LEFT RIGHT TOP BOTTOM (frame).
measure() {
  local wid=$1 extents
  eval "$(xwininfo -id "$wid" | awk '
    /Absolute upper-left X:/ { print "X=" $4 } /Absolute upper-left Y:/ { print "Y=" $4 }
    /^  Width:/ { print "W=" $2 } /^  Height:/ { print "H=" $2 }')"
  extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  IFS=, read -r LEFT RIGHT TOP BOTTOM <<<"${extents:-0,0,0,0}"
}
# The framed window lies on the screen: title bar at or below the top, status bar at or above the
# bottom, both sides inside.
fits_the_screen() {
  alive
  local wid X Y W H LEFT RIGHT TOP BOTTOM
  wid=$(main_window) && [ -n "$wid" ] || return 1
  measure "$wid"
  [ "$TOP" -gt 0 ] && [ $((Y - TOP)) -ge 0 ] && [ $((X - LEFT)) -ge 0 ] &&
    [ $((X + W + RIGHT)) -le "$SCREEN_W" ] && [ $((Y + H + BOTTOM)) -le "$SCREEN_H" ]
}

export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QV_CONFIG_ROOT
export QT_QPA_PLATFORM=xcb

IFS=x read -r SCREEN_W SCREEN_H < <(screen_size)
[ "${SCREEN_W:-}" = 800 ] && [ "${SCREEN_H:-}" = 600 ] || fail "the screen is ${SCREEN_W:-?}x${SCREEN_H:-?}, not 800x600"

step "window manager"
openbox >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
wait_for 20 wm_running || { cat "$WORK/openbox.log" >&2; fail "openbox did not start"; }

step "demo installation"
"$BIN/qvdemo" --out "$WORK/demo" >"$WORK/qvdemo.log" 2>&1 || { cat "$WORK/qvdemo.log"; fail "qvdemo"; }
export QAV_SYSTEM_DIR="$WORK/demo/suite" QV_APP_DIR="$WORK/demo" QV_COMPONENT_DIR="$BIN/components"
BLOCK=$(printf 'Username=Administrator;AcctID=1;Passwd=%s;' "$PASSWORD" | "$BIN/qvtbx" --alg 1) || fail "qvtbx"

step "hand-over login, main window maximised"
"$BIN/qvmain" "$BLOCK" >"$WORK/qvmain.log" 2>&1 &
QV_PID=$!
wait_for 60 has_main_window || fail "no main window titled '$TITLE' within 60 s"
# The window manager fits the maximised window to the screen once it has framed it and the console
# has taken the frame off its minimum size.
if ! wait_for 20 fits_the_screen; then
  WID=$(main_window)
  measure "$WID"
  fail "the framed main window does not fit the ${SCREEN_W}x${SCREEN_H} screen: inner ${W}x${H} at $X,$Y," \
       "frame left $LEFT right $RIGHT top $TOP bottom $BOTTOM"
fi
import -window root "$ART/smallscreen.png" 2>/dev/null || fail "screenshot"
echo "PASS (screenshot: $ART/smallscreen.png)"
