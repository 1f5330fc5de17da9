#!/usr/bin/env bash
# Builds the tests that open, close and refuse windows with AddressSanitizer
# and UndefinedBehaviorSanitizer, in a build folder of their own, and runs
# them. A window frees itself inside its own event handler, and a read of a
# freed window (or undefined behaviour anywhere on the way) only shows up
# reliably here. The test programs and their tests are the ones the CMake
# lists name with ohm_sanitized_tests; the folder builds nothing else.
#
#   tools/sanitized-tests.sh BUILD_DIR [--build-only]
#
# ctest runs it as the test sanitized_windows of the main build; ./test.sh
# builds first (--build-only), so that the test itself only runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: tools/sanitized-tests.sh BUILD_DIR [--build-only]}
# Qt keeps caches to the end of the process; leak reports would be about them.
export ASAN_OPTIONS=detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}
export UBSAN_OPTIONS=print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOHM_SANITIZE=ON "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --target sanitized_tests
[ "${2:-}" = --build-only ] && exit 0

# Tests that measure the process's memory, which the sanitizers' shadow
# memory and quarantine make meaningless: they cap the address space at what
# the process holds, or read its resident memory. (Should the app's tests
# join, PackedUndoHistory.ItsCountIsWhatTheHeapHoldsAndStaysSmallPerPush,
# which counts the heap with mallinfo2, is one of these too.)
excluded=(
  DiagramWindowTest.CanvasThatCannotBeAllocatedIsRefused
  DiagramWindowTest.RebuildLetsGoOfTheOldCanvasFirst
  DiagramResizeTest.BufferThatCannotBeAllocatedKeepsTheDiagram
  DiagramResizeTest.LargeDiagramIsNeverHeldTwice
  SavedDiagramPicture.AtThePixelLimitTheCanvasByteForByte
  'DiagramAddressSpace.*'
)
GTEST_FILTER=-$(IFS=:; echo "${excluded[*]}")
export GTEST_FILTER
# Where no session bus is named, Qt's D-Bus connection forks a child to start
# one, and that child can hang at start-up on the sanitizer's allocator lock;
# a bus address that leads nowhere makes the connection fail at once instead.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/ohmveld-no-bus
cd "$build"
ctest -L sanitized --output-on-failure -j"$(nproc)"
