#!/usr/bin/env bash
# Has clang 14 parse every source under src/ (and the fuzz inputs' test)
# with the flags of the ordinary build, in parallel, without compiling:
# tools/fuzz.sh builds with clang 14, which refuses some constructs g++
# takes, and nothing else would show that the fuzzing no longer builds.
# ctest runs it when clang++-14 is installed.
#
#   tools/clang-syntax.sh BUILD_DIR [CLANG]   (default clang++-14; the build
#   folder must hold CMake's compile_commands.json)
#
# Exit status 1, with clang's errors, when a source does not parse.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: tools/clang-syntax.sh BUILD_DIR [CLANG]}
clang=${2:-clang++-14}
[ -f "$build/compile_commands.json" ] || {
  echo "clang-syntax: no $build/compile_commands.json (configure the build first)" >&2
  exit 2
}
list=$(mktemp)
trap 'rm -f "$list"' EXIT
cmake -DIN="$build/compile_commands.json" -DOUT="$list" -DSOURCE_DIR="$root" -DCLANG="$clang" \
  -P "$root/tools/clang_syntax_commands.cmake"
count=$(wc -l <"$list")
[ "$count" -gt 0 ] || { echo "clang-syntax: no sources of src/ in $build/compile_commands.json" >&2; exit 2; }

# Each command's output is printed whole, after it ends, so that the errors
# of two sources do not interleave.
# shellcheck disable=SC2016
if ! xargs -d '\n' -n 1 -P "${CLANG_SYNTAX_JOBS:-$(nproc)}" bash -c \
  'out=$(eval "$1" 2>&1) || { printf "%s\n" "$out"; exit 1; }' _ <"$list"; then
  echo "clang-syntax: $clang refuses the sources above, and tools/fuzz.sh cannot build them" >&2
  exit 1
fi
echo "clang-syntax: $count sources parse with $clang"
