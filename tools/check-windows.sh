#!/usr/bin/env bash
# Run by hand, not by CI (it needs a real window manager): starts the real
# program under a virtual display with a plain window manager, on the
# series-parallel example, and works it with the mouse as a person would:
# opens both meters' dial windows by right clicks, presses on the lab,
# places a resistance box and a multimeter from the component box and opens
# their windows by right clicks (the multimeter's twice). Checks that every
# close-up window is owned by the main window (WM_TRANSIENT_FOR), stays
# above it after presses on the lab, and that the frames stand where they
# belong: the dials' tops at the screen's top, the multimeter window's top
# level with the main window's frame (never above the screen) and its right
# edge on the lab canvas's right edge, the resistance box window's lower
# right corner on the canvas's. Then opens the simplified diagram from the
# lab's toolbar: owned by the main window, it can still be minimised,
# restored and maximised; and the About window has no resize handle under
# its button. Installs the display, the window manager and
# xdotool when missing. Exit status 0 when every check held.
#   OHMVELD_PROGRAM=path  checks that program as it is: no build.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/virtual-display.sh x11-utils
source tools/window-geometry.sh


owner_of() { xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p'; }
# Stacking position of a window, bottom first.
stack_place() {
  local n=0 id
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' ' '); do
    n=$((n + 1))
    [ "$((id))" -eq "$1" ] && echo "$n"
  done
  return 0
}
example=$PWD/examples/series_parallel.aie
echo "program: $program on display $DISPLAY, window manager openbox, 1920x1080"
XDG_CONFIG_HOME=$work/config "$program" "$example" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ohmveld V5\.8$' 2>/dev/null | head -1 || true)
[ -n "$main" ] || { echo "FAIL: the main window did not appear"; cat "$work/program.log"; exit 1; }
sleep 2
read -r mx my mw mh ml mr mt mb <<<"$(geometry_of "$main")"
echo "main: client at ($mx, $my) size ${mw}x$mh, frame extents $ml,$mr,$mt,$mb"
# The lab canvas "显示画板" stands at (84, 69) of the client. With the large
# settings panel (a fresh settings store) the layout makes it 291 pixels
# narrower and 148 pixels lower than the window counted with the design's
# frame (8 x 34 more than the client area).
canvas_x=$((mx + 84))
canvas_y=$((my + 69))
canvas_right=$((canvas_x + mw + 8 - 291))
canvas_bottom=$((canvas_y + mh + 34 - 148))
echo "lab canvas: ($canvas_x, $canvas_y) to ($canvas_right, $canvas_bottom)"
# A click at lab canvas coordinates.
click_lab() { xdotool mousemove "$((canvas_x + $1))" "$((canvas_y + $2))" click "${3:-1}"; sleep 0.7; }

check_owned() {
  local what=$1 window=$2 owner
  owner=$(owner_of "$window")
  if [ -n "$owner" ] && [ "$((owner))" -eq "$main" ]; then ok "$what is owned by the main window"
  else fail "$what has owner '${owner:-none}', not the main window $(printf '0x%x' "$main")"; fi
}
check_above() {
  local what=$1 window=$2
  local mine lab
  mine=$(stack_place "$window")
  lab=$(stack_place "$main")
  if [ -n "$mine" ] && [ -n "$lab" ] && [ "$mine" -gt "$lab" ]; then ok "$what is above the lab ($mine over $lab)"
  else fail "$what is below the lab (place ${mine:-?}, lab ${lab:-?})"; fi
}
expect_equal() {
  if [ "$2" -eq "$3" ]; then ok "$1 = $2"; else fail "$1 = $2, expected $3"; fi
}

# The two meters' dial windows: right clicks on the ammeter (690, 300) and
# the voltmeter (440, 250).
before=$(windows_now)
click_lab 730 340 3
dial1=$(new_window "$before")
[ -n "$dial1" ] || fail "no dial window for the ammeter"
before=$(windows_now)
click_lab 480 290 3
dial2=$(new_window "$before")
[ -n "$dial2" ] || fail "no dial window for the voltmeter"
for d in ${dial1:-} ${dial2:-}; do
  check_owned "dial \"$(xdotool getwindowname "$d")\"" "$d"
  read -r fl ft fr fb <<<"$(frame_of "$d")"
  expect_equal "dial \"$(xdotool getwindowname "$d")\" frame top" "$ft" 0
done

# A press on the lab (an empty place): the dials stay in view.
click_lab 1200 420
for d in ${dial1:-} ${dial2:-}; do check_above "dial \"$(xdotool getwindowname "$d")\" after a press on the lab" "$d"; done

# A resistance box from the component box (its 7th entry) placed at
# (200, 600), then a right click on it.
xdotool mousemove "$((mx + 43))" "$((my + 220 + 6 * 24 + 12))" click 1
sleep 0.5
click_lab 200 600
click_lab 200 600 3  # ends placing: the select tool
before=$(windows_now)
click_lab 200 600 3
box=$(new_window "$before")
if [ -z "$box" ]; then
  fail "no resistance box window"
else
  check_owned "resistance box window" "$box"
  read -r fl ft fr fb <<<"$(frame_of "$box")"
  expect_equal "resistance box window frame right" "$fr" "$canvas_right"
  expect_equal "resistance box window frame bottom" "$fb" "$canvas_bottom"
fi

# A multimeter from the component box (its 13th entry) placed at (1000, 600), clear of the other windows,
# opened by a right click, then placed again by a second one.
xdotool mousemove "$((mx + 43))" "$((my + 220 + 12 * 24 + 12))" click 1
sleep 0.5
before=$(windows_now)
click_lab 1000 600
click_lab 1000 600 3
click_lab 1000 600 3
multimeter=$(new_window "$before")
if [ -z "$multimeter" ]; then
  fail "no multimeter window"
else
  echo "multimeter window: \"$(xdotool getwindowname "$multimeter")\""
  check_owned "multimeter window" "$multimeter"
  main_top=$((my - mt))
  ((main_top < 0)) && main_top=0
  for pass in "opened" "placed again"; do
    read -r fl ft fr fb <<<"$(frame_of "$multimeter")"
    expect_equal "multimeter window ($pass) frame top" "$ft" "$main_top"
    expect_equal "multimeter window ($pass) frame right" "$fr" "$canvas_right"
    [ "$pass" = "opened" ] && click_lab 1000 600 3
  done
fi

click_lab 1200 420
for w in ${dial1:-} ${dial2:-} ${box:-} ${multimeter:-}; do
  check_above "\"$(xdotool getwindowname "$w")\" after another press on the lab" "$w"
done

# The simplified diagram ("电路图" on the lab toolbar): owned by the main
# window, and still minimised, restored and maximised by the window manager.
state_of() { xprop -id "$1" _NET_WM_STATE | sed -n 's/.*= *//p'; }
diagram=$(open_diagram "$mx" "$my")
if [ -z "$diagram" ]; then
  fail "no diagram window"
else
  check_owned "diagram window \"$(xdotool getwindowname "$diagram")\"" "$diagram"
  xdotool windowminimize "$diagram"
  sleep 0.7
  if [[ $(state_of "$diagram") == *HIDDEN* ]]; then ok "diagram window minimised"; else fail "diagram window not minimised: $(state_of "$diagram")"; fi
  # The window manager hides an owner with the window it owns: the lab went
  # too, and both come back together, as from the task list.
  xdotool windowactivate "$diagram" 2>/dev/null || true
  sleep 0.7
  if [[ $(state_of "$diagram") != *HIDDEN* ]]; then ok "diagram window restored"; else fail "diagram window still minimised"; fi
  if [[ $(state_of "$main") != *HIDDEN* ]]; then ok "lab restored with it"; else fail "the lab stays minimised"; fi
  wmctrl -i -r "$diagram" -b add,maximized_vert,maximized_horz
  sleep 0.7
  if [[ $(state_of "$diagram") == *MAXIMIZED_HORZ* ]]; then ok "diagram window maximised"; else fail "diagram window not maximised: $(state_of "$diagram")"; fi
  check_above "diagram window" "$diagram"
fi

# The About window ("帮助&H", its second item): no resize handle along its
# bottom, under "确定".
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers alt+h
sleep 0.5
xdotool key Down Down Return
about=$(timeout 10 xdotool search --sync --onlyvisible --name '^关于$' 2>/dev/null | head -1 || true)
if [ -z "$about" ]; then
  fail "no About window"
else
  read -r _ _ _ _ _ _ _ bottom <<<"$(geometry_of "$about")"
  if [ "$bottom" -le 1 ]; then ok "About window: a plain bottom border ($bottom px)"
  else fail "About window: a $bottom px handle along its bottom"; fi
  xdotool key Return
fi

wmctrl -i -c "$main" 2>/dev/null || true
sleep 1
kill -0 "$program_pid" 2>/dev/null && echo "note: the program was still running; ended" || echo "program closed"
[ "$status" -eq 0 ] && echo "OK: every window check held" || echo "FAILED"
exit "$status"
