#!/usr/bin/env bash
# with-window-manager.sh <command> [arguments...]
# Runs a command on a virtual X display of its own (Xvfb) with a window
# manager (openbox), the way the programs meet a desktop: frames, title bars,
# stacking and focus decided by the window manager.
#   ORVANE_SCREEN  the screen's size (default 1280x1024, e.g. 1366x768)
# Exit status: the command's; 1 (a failure, never a skip) when no X server
# or window manager can be started here: the window tests must not pass
# unseen on a machine that cannot run them.
set -uo pipefail

if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
  echo "failed: Xvfb or openbox is not installed (scripts/setup.sh installs both)"
  exit 1
fi
screen=${ORVANE_SCREEN:-1280x1024}
# How long the display and the window manager may take to come up on a
# machine under load; each wait ends as soon as its event arrives.
start_wait=${ORVANE_DISPLAY_WAIT:-120}

work=$(mktemp -d)
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the pipe once it
# accepts clients; the read returns at that moment.
mkfifo "$work/display"
exec 3<>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
x_pid=$!
display=""
deadline=$((SECONDS + start_wait))
while [ -z "$display" ] && [ "$SECONDS" -lt "$deadline" ]; do
  read -r -t 1 display <&3 && [ -n "$display" ] && break
  kill -0 "$x_pid" 2>/dev/null || break
done
exec 3<&-
if [ -z "$display" ]; then
  echo "failed: the virtual X display could not be started within ${start_wait} s"
  cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb

HOME_DIR="$work/home"
mkdir -p "$HOME_DIR"
HOME="$HOME_DIR" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is up once it has claimed the screen.
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
deadline=$((SECONDS + start_wait))
until wm_up || [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$wm_pid" 2>/dev/null; do
  sleep 0.05
done
if ! kill -0 "$wm_pid" 2>/dev/null || ! wm_up; then
  echo "failed: the window manager could not be started within ${start_wait} s"
  cat "$work/openbox.log"
  exit 1
fi
export ORVANE_WINDOW_MANAGER=openbox
"$@"
