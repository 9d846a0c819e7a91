#!/usr/bin/env bash
# with-window-manager.sh <command> [arguments...]
# Runs a command on a virtual X display of its own (Xvfb) with a window
# manager (openbox), the way the programs meet a desktop: frames, title bars,
# stacking and focus decided by the window manager. Exit status: the
# command's; 77 (a skip for CTest) when no X server or window manager can be
# started here.
set -uo pipefail

if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
  echo "skipped: Xvfb or openbox is not installed (scripts/setup.sh installs both)"
  exit 77
fi

work=$(mktemp -d)
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the pipe.
mkfifo "$work/display"
exec 3<>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
x_pid=$!
display=""
for _ in $(seq 100); do
  if read -r -t 0.1 display <&3 && [ -n "$display" ]; then break; fi
  kill -0 "$x_pid" 2>/dev/null || break
done
exec 3<&-
if [ -z "$display" ]; then
  echo "skipped: the virtual X display could not be started"
  cat "$work/xvfb.log"
  exit 77
fi
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb

HOME_DIR="$work/home"
mkdir -p "$HOME_DIR"
HOME="$HOME_DIR" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is up once it has claimed the screen.
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  sleep 0.05
done
if ! kill -0 "$wm_pid" 2>/dev/null; then
  echo "skipped: the window manager could not be started"
  cat "$work/openbox.log"
  exit 77
fi
export ORVANE_WINDOW_MANAGER=openbox
"$@"
