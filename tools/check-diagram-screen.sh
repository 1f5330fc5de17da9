#!/usr/bin/env bash
# Run by hand, not by CI (it needs a real window manager): on a 1366 x 768
# and on a 1920 x 1080 virtual screen with a plain window manager, starts the
# real program on three labs (25 resistors in series, 15 in parallel, and a
# hub of 95 rheostats whose diagram is some 9,400 x 5,500 pixels), presses
# "电路图" on the lab's toolbar and checks that the diagram window's frame,
# its title bar included, lies within the screen's work area, and so does its
# client area, which holds the bottom row ("电源方向组合框", "刷新", "保存").
# Then scrolls the diagram to its far corner with the mouse wheel (the large
# one must move), presses "刷 新" where the window puts it, checks the
# rebuilt window the same way and that it shows the diagram from its
# top-left corner again, as when it opened. Screenshots go to
# build/diagram_screen_<screen>_<lab>[_scrolled|_refreshed].png.
# Installs the display, the window manager, xdotool and ImageMagick (for the
# screenshots) when missing. Exit status 0 when every check held.
#   OHMVELD_PROGRAM=path  checks that program as it is: no build.
#   OHM_SCREENS="1366x768"  the screens to try.
#   OHM_SHOTS=folder  where the screenshots go (build by default).
#   OHM_MORE_LABS="a.aie b.aie"  more labs to open the same way (absolute
#     paths; diagram_window_bench --write makes the benchmark's labs).
# For every lab it also says the most resident memory the program ever
# held, its lab and the diagram's first picture on the screen included.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each screen in a run of its own, on a display of that size.
if [ "${1:-}" != "--screen" ]; then
  status=0
  for screen in ${OHM_SCREENS:-1366x768 1920x1080}; do
    echo "=== screen $screen"
    OHM_SCREEN=$screen "$0" --screen || status=1
  done
  [ "$status" -eq 0 ] && echo "OK: the diagram window stayed on every screen" || echo "FAILED"
  exit "$status"
fi

source tools/virtual-display.sh x11-utils imagemagick
source tools/window-geometry.sh

labs_tool=build/tools/ohm_make_screen_labs
[ -x "$labs_tool" ] || cmake --build build --target ohm_make_screen_labs >/dev/null
shots=${OHM_SHOTS:-build}
mkdir -p "$work/labs" "$shots"
"$labs_tool" "$work/labs"

# The work area the window manager leaves to windows: left top right bottom.
read -r area_x area_y area_w area_h <<<"$(xprop -root _NET_WORKAREA | sed -n 's/.*= *//p' | cut -d, -f1-4 | tr -d ' ' | tr ',' ' ')"
area_right=$((area_x + area_w))
area_bottom=$((area_y + area_h))
echo "program: $program on display $DISPLAY ($OHM_SCREEN), work area ($area_x, $area_y) to ($area_right, $area_bottom)"

# A rectangle (left top right bottom, the last two exclusive) within the work area.
check_within() {
  local what=$1 left=$2 top=$3 right=$4 bottom=$5
  if ((left >= area_x && top >= area_y && right <= area_right && bottom <= area_bottom)); then
    ok "$what ($left, $top) to ($right, $bottom) lies on the screen"
  else
    fail "$what ($left, $top) to ($right, $bottom) leaves the work area"
  fi
}
# The diagram window's frame and client area on the screen.
check_diagram() {
  local what=$1 window=$2 x y w h l r t b
  read -r x y w h l r t b <<<"$(geometry_of "$window")"
  echo "$what: client at ($x, $y) size ${w}x$h, frame extents $l,$r,$t,$b"
  check_within "$what frame" $((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))
  check_within "$what client area" "$x" "$y" $((x + w)) $((y + h))
}
shot() {
  import -window root "$shots/diagram_screen_${OHM_SCREEN}_$1.png"
  echo "screenshot: $shots/diagram_screen_${OHM_SCREEN}_$1.png"
}

more=()
for file in ${OHM_MORE_LABS:-}; do
  cp "$file" "$work/labs/" && more+=("$(basename "$file" .aie)")
done
for lab in series25 parallel15 hub95 "${more[@]}"; do
  echo "--- $lab"
  XDG_CONFIG_HOME=$work/config "$program" "$work/labs/$lab.aie" >"$work/$lab.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ohmveld V5\.8' 2>/dev/null | head -1 || true)
  if [ -z "$main" ]; then
    fail "$lab: the main window did not appear"
    cat "$work/$lab.log"
    continue
  fi
  sleep 2
  read -r mx my _ <<<"$(geometry_of "$main")"
  diagram=$(open_diagram "$mx" "$my")
  if [ -z "$diagram" ]; then
    fail "$lab: no diagram window"
  else
    sleep 1.5  # framed and painted
    check_diagram "$lab: diagram window" "$diagram"
    shot "$lab"
    echo "$lab: the program's peak resident memory $(awk '/VmHWM/ {printf "%.0f MB", $2 / 1024}' "/proc/$program_pid/status")"
    read -r x y w h _ <<<"$(geometry_of "$diagram")"
    # The canvas's view: the client area but for 4 pixels at the left and
    # top, 3 at the right and the 39 rows of the bottom controls.
    view_shot() { import -window "$diagram" -crop "$((w - 7))x$((h - 43))+4+4" +repage "$work/$lab-$1.png" || true; }
    view_shot opened
    # The wheel over the canvas, down, then sideways: to the diagram's far corner.
    xdotool mousemove "$((x + w / 2))" "$((y + h / 2))"
    xdotool click --repeat 300 --delay 5 5
    xdotool click --repeat 300 --delay 5 7
    sleep 1
    shot "${lab}_scrolled"
    view_shot scrolled
    moved=$(compare -metric AE "$work/$lab-opened.png" "$work/$lab-scrolled.png" null: 2>&1 || true)
    echo "$lab: the wheel changed $moved pixels of the canvas's view"
    if [ "$lab" = hub95 ] && [ "$moved" = 0 ]; then fail "$lab: the diagram, larger than the screen, did not scroll"; fi
    # "刷 新" stands 171 pixels left of the client area's right edge and 31
    # above its bottom, 64 x 27: a press on its middle rebuilds, and a
    # rebuilt diagram is shown from its top-left corner, as when opened.
    xdotool mousemove "$((x + w - 171 + 32))" "$((y + h - 31 + 13))" click 1
    sleep 1.5
    if xwininfo -id "$diagram" >/dev/null 2>&1; then
      check_diagram "$lab: diagram window after 刷新" "$diagram"
      shot "${lab}_refreshed"
      view_shot refreshed
      if compare -metric AE "$work/$lab-opened.png" "$work/$lab-refreshed.png" null: >/dev/null 2>&1; then
        ok "$lab: 刷新 showed the diagram again from its top-left corner"
      else
        fail "$lab: after 刷新 the view differs from the diagram as opened (was 刷新 off the screen?)"
      fi
    else
      fail "$lab: the diagram window went away on 刷新"
    fi
  fi
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
done

[ "$status" -eq 0 ] && echo "OK: every check held on $OHM_SCREEN" || echo "FAILED on $OHM_SCREEN"
exit "$status"
