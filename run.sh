#!/usr/bin/env bash
# Builds the program (Release) and starts it, with an optional experiment
# (.aie) or drawing (.aip) file.
#   OHMVELD_PROGRAM=path  starts that program as it is: no install, no build.
set -euo pipefail
# A relative file name names a file in the caller's folder, not in ours:
# make it absolute before leaving that folder. Options ("-...") stay as given.
args=()
for a in "$@"; do
  [[ -z $a || $a == /* || $a == -* ]] || a="$PWD/$a"
  args+=("$a")
done
# The file dialogs start in the caller's folder, not in ours.
export OHMVELD_CALLER_DIR=$PWD
cd "$(dirname "$0")"
program=${OHMVELD_PROGRAM:-}
if [ -z "$program" ]; then
  tools/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  # Only the program and the sound module it loads: the tests and benchmarks
  # are test.sh's.
  cmake --build build --target ohmveld ohm_audio
  program=build/src/app/ohmveld
fi
exec "$program" "${args[@]}"
