#!/usr/bin/env bash
# ./run.sh started from another folder with a relative file name opens the
# file in that folder, not one of the same name in the project's folder.
# Usage: run_script_test.sh PROJECT_DIR PROGRAM
set -euo pipefail
project=$1
program=$2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder/lessons/sub"
cp "$project/examples/series_parallel.aie" "$folder/lessons/lamp.aie"
cd "$folder/lessons"

# How many components the lab holds at its first frame.
components() {
  OHMVELD_PROGRAM=$program QT_QPA_PLATFORM=offscreen OHMVELD_STARTUP_TIMING=exit \
    XDG_CONFIG_HOME="$folder/config" "$project/run.sh" "$@" 2>&1 |
    sed -n 's/.*, \([0-9]*\) components in the lab$/\1/p'
}

failures=0
expect() {
  local want=$1
  shift
  local got
  got=$(components "$@")
  if [ "$got" != "$want" ]; then
    echo "FAIL: run.sh $* opened $got components, expected $want"
    failures=$((failures + 1))
  else
    echo "ok: run.sh $* -> $got components"
  fi
}

# Our lamp.aie is the series-parallel example, six parts; the project's own
# examples/lamp.aie has three.
expect 6 lamp.aie
expect 6 sub/../lamp.aie
# Named in the project's folder, missing in ours: the empty lab.
expect 0 examples/lamp.aie

# The program learns the caller's folder, where its file dialogs start.
fake=$folder/fake_program
printf '#!/bin/sh\nprintf "%%s" "$OHMVELD_CALLER_DIR"\n' >"$fake"
chmod +x "$fake"
got=$(OHMVELD_PROGRAM=$fake "$project/run.sh")
if [ "$got" != "$folder/lessons" ]; then
  echo "FAIL: run.sh passed the caller's folder as \"$got\", expected $folder/lessons"
  failures=$((failures + 1))
else
  echo "ok: run.sh passes the caller's folder"
fi
exit $((failures > 0))
