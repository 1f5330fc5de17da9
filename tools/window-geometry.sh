# Sourced by the by-hand desktop checks (check-windows.sh,
# check-diagram-screen.sh) once the display is up: where the window manager
# put a window and its frame, and the windows it manages; and the tally of
# failed checks that each script ends with.

status=0
fail() {
  echo "FAIL: $*"
  status=1
}
ok() { echo "ok: $*"; }

# A window's client area on the screen and its frame's extents, as numbers:
# client_x client_y width height frame_left frame_right frame_top frame_bottom.
geometry_of() {
  local info extents
  info=$(xwininfo -id "$1")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || extents=0,0,0,0
  echo "$(awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF}
       END {print x, y, w, h}' <<<"$info") ${extents//,/ }"
}
# left top right bottom of the frame (right and bottom exclusive).
frame_of() {
  read -r x y w h l r t b <<<"$(geometry_of "$1")"
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}
# The windows the window manager manages, one decimal id a line.
windows_now() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST | sed 's/.*# //' | tr ',' ' '); do echo "$((id))"; done | sort
}
# Waits for a window of the program that is not in the list given.
new_window() {
  local before=$1 w
  for _ in $(seq 50); do
    w=$(comm -13 <(echo "$before") <(windows_now) | head -1)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
}

# Presses "电路图" on the lab's toolbar, at (281, 44) of the client area of
# the main window whose client starts at ($1, $2), and answers the diagram
# window that appears (nothing when none does).
open_diagram() {
  local before
  before=$(windows_now)
  xdotool mousemove "$(($1 + 281))" "$(($2 + 44))" click 1
  new_window "$before"
}
