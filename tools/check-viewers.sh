#!/usr/bin/env bash
# Run by hand, not by CI (it opens real viewers): starts the real program
# under a virtual display with a plain window manager, asks it for the help
# document (Alt+H, "使用帮助") and for a picture export ("存图片", a file
# name, "是" to the question "成功保存图片，是否查看？"), and checks that a
# CHM viewer window and an image viewer window appear; then closes them and
# the program. Installs the display, the window manager and xdotool when
# missing. Exit status 0 when both viewers appeared.
#   OHMVELD_PROGRAM=path  checks that program as it is: no build.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/virtual-display.sh

# The window of a class or title, waited for; empty when none came.
window_of() {
  timeout "${3:-20}" xdotool search --sync --onlyvisible "$1" "$2" 2>/dev/null | head -1 || true
}
describe() { echo "window $1 \"$(xdotool getwindowname "$1")\" of process $(xdotool getwindowpid "$1" 2>/dev/null || echo '?')"; }

echo "program: $program on display $DISPLAY, window manager openbox"
"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
main=$(window_of --name '^Ohmveld V5\.8$')
[ -n "$main" ] || { echo "FAIL: the main window did not appear"; cat "$work/program.log"; exit 1; }
echo "main: $(describe "$main")"
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 1

status=0
# The help document: Alt+H pops up "帮助&H", its first item is "使用帮助".
xdotool key --clearmodifiers alt+h
sleep 0.5
xdotool key Down Return
help=$(window_of --class 'xchm')
if [ -n "$help" ]; then
  echo "help: CHM viewer $(describe "$help")"
else
  echo "FAIL: no CHM viewer window appeared for the help document"
  status=1
fi

# A picture: "存图片" on the lab toolbar (its place in the window at the
# program's fonts: client x 198..253, y 24..63), then the file name in the
# save dialog, then "是" (the question's default button).
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool mousemove --window "$main" 226 44 click 1
dialog=$(window_of --name '保存当前图片')
if [ -z "$dialog" ]; then
  echo "FAIL: the save dialog did not appear"
  status=1
else
  # The dialog fills its file list after it shows: keys typed before then
  # can be lost.
  sleep 1
  xdotool type --delay 10 "$work/lab.bmp"
  sleep 0.5
  xdotool key Return
  question=$(window_of --name '^Ohmveld$')
  if [ -z "$question" ]; then
    echo "FAIL: the question did not appear"
    status=1
  else
    sleep 0.5
    xdotool key Return
    picture=$(window_of --class 'feh')
    if [ -n "$picture" ]; then
      echo "picture: $(file -b "$work/lab.bmp" | cut -d, -f1-2), image viewer $(describe "$picture")"
    else
      echo "FAIL: no image viewer window appeared for the saved picture"
      status=1
    fi
  fi
fi

# Closed as a person would, through their frames.
for w in ${help:-} ${picture:-} "$main"; do wmctrl -i -c "$w" 2>/dev/null || true; done
sleep 1
kill -0 "$program_pid" 2>/dev/null && echo "note: the program was still running; ended" || echo "program closed"
[ "$status" -eq 0 ] && echo "OK: both viewers appeared" || echo "FAILED"
exit "$status"
