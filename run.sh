#!/usr/bin/env bash
# Builds the program (Release) and starts it, with an optional experiment
# (.aie) or drawing (.aip) file.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
if [ -x build/src/app/window/ohmveld ]; then
  exec build/src/app/window/ohmveld "$@"
fi
echo "The main window is not built yet: the libraries and tests are (run ./test.sh)."
