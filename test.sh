#!/usr/bin/env bash
# Builds everything and runs every test; the last line is ctest's summary.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
# The windows' tests built with the sanitizers, which the test sanitized_windows runs.
tools/sanitized-tests.sh build/sanitized --build-only
export QT_QPA_PLATFORM=offscreen
cd build && ctest --output-on-failure -j"$(nproc)"
