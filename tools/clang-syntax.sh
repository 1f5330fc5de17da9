#!/usr/bin/env bash
# Has clang 14 parse, without compiling, every file tools/fuzz.sh builds the
# fuzz targets from (its sources and programs, and through them the headers
# they include), converted to GB18030 and with the flags fuzz.sh gives them:
# clang 14 refuses some constructs g++ takes, and nothing else would show
# that the fuzzing no longer builds. The run also stops, as fuzz.sh does, on
# a character whose GB18030 form clang would misread. ctest runs it.
#
#   tools/clang-syntax.sh BUILD_DIR [CLANG]   (default $CLANGXX or clang++-14; the
#   converted copies are kept in BUILD_DIR/clang-syntax/)
#
# CLANG_SYNTAX_JOBS clang processes at a time (default 3): inside ctest -j
# the other tests keep the rest of the machine.
#
# Exit status 1, with clang's errors, when a file does not parse; 77, which
# ctest reports as a skipped test, when clang 14 is not installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: tools/clang-syntax.sh BUILD_DIR [CLANG]}
clang=${2:-${CLANGXX:-clang++-14}}
if ! command -v "$clang" >/dev/null; then
  echo "clang-syntax: no $clang here (tools/install-deps.sh installs it); nothing parsed" >&2
  exit 77
fi
mkdir -p "$build/clang-syntax"
# A parse that passed is not repeated while nothing that decides what clang
# accepts has changed: the files it reads (fuzz.sh's list), the two scripts
# that give its flags, the compiler, and the installed headers of the
# libraries it includes (by their packages' versions). A run of the whole
# suite after a change of nothing else then costs next to nothing, and a
# busy machine keeps its processors for the tests that did change.
key=$(
  cd "$root"
  "$clang" --version
  dpkg-query -W -f '${Package} ${Version}\n' 'libstdc++*-dev' libc6-dev qt6-base-dev nettle-dev 2>/dev/null || true
  pkg-config --modversion Qt6Gui nettle 2>/dev/null || true
  cat tools/fuzz.sh tools/clang-syntax.sh
  "$root/tools/fuzz.sh" --list | while read -r _ path; do
    printf '%s\n' "$path"
    cat "$path"
  done | sha256sum
)
key=$(sha256sum <<<"$key" | cut -d' ' -f1)
passed="$build/clang-syntax/passed"
if [ "$(cat "$passed" 2>/dev/null)" = "$key" ]; then
  echo "clang-syntax: nothing it reads has changed since the parse last passed"
  exit 0
fi
rm -f "$passed"
FUZZ_DIR=$(cd "$build/clang-syntax" && pwd) CLANGXX=$clang FUZZ_JOBS=${CLANG_SYNTAX_JOBS:-3} \
  "$root/tools/fuzz.sh" --parse
echo "$key" >"$passed"
