# Sourced by the by-hand desktop checks (check-viewers.sh, check-windows.sh):
# installs the display, the window manager and the X tools they drive, builds
# the program unless OHMVELD_PROGRAM names one, and starts a virtual display
# with a plain window manager. Leaves $program, $work (a scratch folder), the
# $pids to end and DISPLAY set; everything started ends when the script exits.
# Extra packages to install may be passed as arguments; OHM_SCREEN=1366x768
# gives the screen another size than 1920x1080.
tools/install-deps.sh xvfb openbox xdotool wmctrl "$@"
program=${OHMVELD_PROGRAM:-}
if [ -z "$program" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build >/dev/null
  program=build/src/app/ohmveld
fi

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A display nobody uses.
number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
export DISPLAY=:$number
Xvfb "$DISPLAY" -screen 0 "${OHM_SCREEN:-1920x1080}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1
