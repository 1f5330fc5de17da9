#!/usr/bin/env bash
# Has clang 14 build the three fuzz targets and the seeds' maker as
# tools/fuzz.sh builds them (--build), from every source of the libraries
# they use, converted to GB18030, instrumented for the fuzzer and the
# sanitizers, and linked: clang 14 refuses some constructs g++ takes, and a
# library that gains a source the targets' build lacks fails only at the
# link. Nothing else would show that the fuzzing no longer builds. The run
# also stops, as fuzz.sh does, on a character whose GB18030 form clang would
# misread. ctest runs it.
#
#   tools/clang-syntax.sh BUILD_DIR [CLANG]   (default $CLANGXX or clang++-14;
#   the converted copies, the objects and the programs are kept in
#   BUILD_DIR/clang-syntax/, so that a later run compiles only what changed)
#
# The objects are built without optimisation or debug information: nothing
# runs them, and that halves the time of a first run. CLANG_SYNTAX_JOBS
# clang processes at a time (default 3): inside ctest -j the other tests
# keep the rest of the machine.
#
# Exit status 1, with clang's errors, when a file does not compile or a
# program does not link; 77, which ctest reports as a skipped test, when
# clang 14 or its fuzzer runtime is not installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: tools/clang-syntax.sh BUILD_DIR [CLANG]}
clang=${2:-${CLANGXX:-clang++-14}}
if ! command -v "$clang" >/dev/null; then
  echo "clang-syntax: no $clang here (tools/install-deps.sh installs it); nothing built" >&2
  exit 77
fi
if ! compgen -G "$("$clang" -print-runtime-dir)/libclang_rt.fuzzer-*.a" >/dev/null; then
  echo "clang-syntax: no fuzzer runtime for $clang (tools/install-deps.sh installs libclang-rt-14-dev); nothing built" >&2
  exit 77
fi
mkdir -p "$build/clang-syntax"
# Named the same way however it was given, since the key below holds paths
# inside it.
build=$(cd "$build" && pwd)
export OHM_BUILD=$build
# A build that passed is not repeated while nothing that decides what clang
# accepts and what links has changed: the files it reads (fuzz.sh's list,
# with the tables and the pictures' source), the two scripts that give its
# flags, the compiler and its runtime, and the installed libraries it
# includes and links (by their packages' versions). A run of the whole
# suite after a change of nothing else then costs next to nothing, and a
# busy machine keeps its processors for the tests that did change.
key=$(
  cd "$root"
  "$clang" --version
  dpkg-query -W -f '${Package} ${Version}\n' 'libstdc++*-dev' libc6-dev qt6-base-dev nettle-dev libzstd-dev \
    libfontconfig-dev libjpeg62-turbo-dev libclang-rt-14-dev 2>/dev/null || true
  pkg-config --modversion Qt6Gui nettle libzstd fontconfig 2>/dev/null || true
  cat tools/fuzz.sh tools/clang-syntax.sh
  "$root/tools/fuzz.sh" --list | while read -r _ path; do
    printf '%s\n' "$path"
    cat "$path"
  done | sha256sum
)
key=$(sha256sum <<<"$key" | cut -d' ' -f1)
passed="$build/clang-syntax/passed"
if [ "$(cat "$passed" 2>/dev/null)" = "$key" ]; then
  echo "clang-syntax: nothing it reads has changed since the build last passed"
  exit 0
fi
rm -f "$passed"
FUZZ_DIR=$build/clang-syntax CLANGXX=$clang FUZZ_JOBS=${CLANG_SYNTAX_JOBS:-3} FUZZ_OPT=-O0 \
  "$root/tools/fuzz.sh" --build
echo "$key" >"$passed"
