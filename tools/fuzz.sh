#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs one of them for the given number of
# seconds (default 600):
#
#   document  the file envelope and the document reader
#   lab       labs after the reader: analysis, readings, hint line, the lab's
#             redraw, the simplified diagram
#   board     drawings after the reader: the board's geometry, wiring and
#             turning, its redraw, the simplified diagram
#
#   tools/fuzz.sh [seconds] [document|lab|board]   (default: document)
#   tools/fuzz.sh --list    prints what the three targets' build reads, one
#                           "source", "program" or "header" and its path a
#                           line; installs nothing, converts nothing
#   tools/fuzz.sh --parse   converts and checks the files as below, then has
#                           clang parse every source and program with the
#                           flags it is built with, and stops there
#                           (tools/clang-syntax.sh runs it in the tests)
#   FUZZ_DIR=... scratch folder (default build-fuzz/); OHM_BUILD=... the
#   ordinary build folder whose generated pictures the painting targets link
#   (default build/, configured and built as far as the pictures if needed).
#
# clang 14 cannot turn string literals into GB18030 the way g++ does with
# -fexec-charset, so the sources are first converted to GB18030 with iconv
# into the scratch folder; clang then keeps the bytes of the literals as they
# are. That is only sound while no double-byte character has '\' (0x5C) as
# its second byte: inside a literal clang would read an escape there, and at
# the end of a comment it would splice lines. The script refuses to go on
# when one turns up.
#
# Each input is given a time bound (FUZZ_TIMEOUT seconds, default 10): a
# stage that runs away counts as a finding like a crash. FUZZ_SKIP_DIAGRAM=1
# leaves the diagram out of the lab and board targets.
#
# Exit status: 0 when the run ends with no finding; otherwise libFuzzer's,
# with the failing input saved as build-fuzz/<target>-crash-* or -timeout-*
# (rerun it with build-fuzz/<target>_fuzz <file>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mode=run
case "${1:-}" in
--list) mode=list ;;
--parse) mode=parse ;;
esac
seconds=${1:-600}
target=${2:-document}
# Listing and parsing take in all three targets.
[ $mode = run ] || target=all
work=${FUZZ_DIR:-$root/build-fuzz}
build=${OHM_BUILD:-$root/build}
timeout=${FUZZ_TIMEOUT:-10}
clang=${CLANGXX:-clang++-14}
command -v "$clang" >/dev/null || clang=clang++
case "$target" in document | lab | board | all) ;; *)
  echo "fuzz.sh: no target '$target' (document, lab or board)" >&2
  exit 2
  ;;
esac

reader_sources=(
  src/base/text.cpp src/base/number.cpp
  src/platform/dialogs.cpp src/platform/random.cpp src/platform/files.cpp
  src/model/document_text.cpp src/model/envelope.cpp src/model/catalogue.cpp src/model/list.cpp
  src/board/shape_codes.cpp # the seeds place drawing symbols
)
# What follows the reader, without any window: the analysis, the lab view and
# its canvas, the board, the diagram's builder, layout and drawer.
after_sources=(
  src/platform/qt/canvas.cpp src/platform/qt/fonts.cpp src/platform/qt/jpeg.cpp src/platform/qt/picture.cpp
  src/platform/qt/qt_text.cpp
  src/model/terminal_ids.cpp src/labedit/hit_tests.cpp
  src/circuit/*.cpp src/labview/*.cpp
  src/board/board_geometry.cpp src/board/board_wiring.cpp src/board/board_variants.cpp src/board/board_redraw.cpp
  src/diagram/*.cpp src/diagram/builder/*.cpp src/diagram/reduction/*.cpp src/diagram/reduction/pair_rules/*.cpp src/diagram/layout/diagram_layout.cpp
  src/diagram/drawer/element_drawer.cpp src/diagram/drawer/component_symbol.cpp src/diagram/drawer/layout_steps.cpp
  src/diagram/drawer/recorder.cpp src/diagram/drawer/layout_reader.cpp src/diagram/drawer/layout_interpreter.cpp
  src/diagram/drawer/layouts/*.cpp
)
programs=(tests/fuzz/document_fuzz.cpp tests/fuzz/make_seeds.cpp)
sources=("${reader_sources[@]}")
if [ "$target" != document ]; then
  programs+=(tests/fuzz/lab_fuzz.cpp tests/fuzz/board_fuzz.cpp)
  # (The animation timer plays sounds, which belong to the main window.)
  mapfile -t sources < <(printf '%s\n' "${reader_sources[@]}" "${after_sources[@]}" |
    grep -v '^src/labview/animation.cpp$' | awk '!seen[$0]++')
fi

# What the ordinary build needs, and clang's fuzzing and sanitizer runtime.
# A listing must work before anything is installed, and the tests' parse
# must never install.
[ $mode != run ] || tools/install-deps.sh clang-14 libclang-rt-14-dev
# The project files the build reads: the sources above, the programs and
# every header they include, found from the UTF-8 originals. Only the
# project's headers are wanted, so the system's are not looked for at all:
# every missing one passes as if generated (-MG) and drops out below. That
# is quick, and needs neither clang nor Qt, which the listing runs without.
# Should clang ever read a header this scan does not find, its converted
# copy is missing and clang stops on it.
scan=$(command -v c++ || echo "$clang")
deps=$("$scan" -std=c++20 -nostdinc -nostdinc++ -I src -I . -MM -MG "${sources[@]}" "${programs[@]}")
mapfile -t files < <(tr ' \\' '\n\n' <<<"$deps" | grep -E '^(src|tests|assets)/.*\.(h|cpp)$' |
  xargs realpath -m --relative-to=. | sort -u)

if [ $mode = list ]; then
  printf 'source %s\n' "${sources[@]}"
  printf 'program %s\n' "${programs[@]}"
  printf '%s\n' "${files[@]}" | grep -vxF -f <(printf '%s\n' "${sources[@]}" "${programs[@]}") |
    sed 's/^/header /' || true
  exit 0
fi
nettle_cflags=$(pkg-config --cflags nettle)
qt_cflags=$(pkg-config --cflags Qt6Gui)

# Every file converted by one iconv: GB18030 keeps no state from one
# character to the next and sources hold no NUL, so the files go through it
# one after another, each ended by a NUL. A converted file is replaced only
# when its bytes change, so that objects built from it before are kept.
#
# The same pass walks the converted bytes character by character (GB18030
# four-byte forms walk as two pairs whose second bytes are digits) and
# reports every double-byte character whose second byte is 0x5C.
bad=$(perl -e 'for my $f (@ARGV) {
    open(my $h, "<:raw", $f) or die "$f: $!"; local $/; print <$h>, "\0";
  }' "${files[@]}" | iconv -f UTF-8 -t GB18030 | perl -MFile::Path=make_path -e '
  my $gb = shift;
  binmode STDIN; local $/; my @converted = split /\0/, <STDIN>, -1;
  pop @converted;
  die "fuzz.sh: $ARGV[@converted] is not UTF-8 throughout\n" unless @converted == @ARGV;
  for my $f (@ARGV) {
    my $b = shift @converted;
    my $old;
    if (open(my $h, "<:raw", "$gb/$f")) { local $/; $old = <$h>; }
    if (!defined $old || $old ne $b) {
      (my $dir = "$gb/$f") =~ s{/[^/]*$}{};
      make_path($dir);
      open(my $h, ">:raw", "$gb/$f.new") or die "$gb/$f.new: $!";
      print $h $b; close $h or die "$gb/$f.new: $!";
      rename "$gb/$f.new", "$gb/$f" or die "$gb/$f: $!";
    }
    my $line = 1;
    for (my $i = 0; $i < length $b; $i++) {
      my $c = ord substr($b, $i, 1);
      $line++ if $c == 10;
      next unless $c >= 0x81 && $c <= 0xFE && $i + 1 < length $b;
      $i++;
      print "$f:$line\n" if ord(substr($b, $i, 1)) == 0x5C;
    }
  }' "$work/gb" "${files[@]}")
if [ -n "$bad" ]; then
  echo "fuzz.sh: a character converts to GB18030 with 0x5C ('\\') as its second byte;" >&2
  echo "clang would misread it. Write it as an escape or rephrase it at:" >&2
  echo "$bad" >&2
  exit 1
fi

# The flags of every file the build compiles, by the file's part in it: set
# as the array "flags". Both the build and the parse below take them from
# here. A fuzz target that paints wraps the canvas's text call, whose symbol
# is only known once the canvas is built (text_symbol); a parse needs none.
common=(-std=c++20 -g -O1 -fPIC -Wno-invalid-source-encoding -I "$work/gb/src" -I "$work/gb")
sanitizers=(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
text_symbol=canvas_text
# clang touches its memory once, in large blocks: on huge pages it spends
# about a third less time (glibc from 2.35 reads this; older ones ignore it).
export GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1
flags_of() {
  # shellcheck disable=SC2206
  case $1 in
  *tests/fuzz/make_seeds.cpp) flags=("${common[@]}" "${sanitizers[@]}" $nettle_cflags) ;;
  *tests/fuzz/document_fuzz.cpp) flags=("${common[@]}" "${sanitizers[@]}" -fsanitize=fuzzer) ;;
  *tests/fuzz/*_fuzz.cpp)
    flags=("${common[@]}" "${sanitizers[@]}" -fsanitize=fuzzer $qt_cflags "-DOHM_CANVAS_TEXT=\"$text_symbol\"") ;;
  *) flags=("${common[@]}" "${sanitizers[@]}" -fsanitize=fuzzer-no-link $qt_cflags) ;;
  esac
}
shared="$(declare -p clang work common sanitizers nettle_cflags qt_cflags text_symbol); $(declare -f flags_of)"

if [ $mode = parse ]; then
  # Only parsed, several at a time: no object is written. A file's messages
  # are printed whole once its parse ends, so that two files' errors do not
  # interleave, and only when it fails.
  # shellcheck disable=SC2317 # run by xargs
  parse() {
    local flags out
    flags_of "$1"
    out=$("$clang" "${flags[@]}" -fsyntax-only "$work/gb/$1" 2>&1) || { printf '%s\n' "$out"; return 1; }
  }
  if ! printf '%s\n' "${sources[@]}" "${programs[@]}" |
    xargs -n 1 -P "${FUZZ_JOBS:-4}" bash -c "$shared; $(declare -f parse); parse \"\$0\""; then
    echo "fuzz.sh: $clang refuses the files above (the copies in $work/gb/ keep the lines of the originals)" >&2
    exit 1
  fi
  echo "fuzz.sh: $((${#sources[@]} + ${#programs[@]})) files parse with $clang"
  exit 0
fi

mkdir -p "$work/generated" "$work/obj"
nettle_libs=$(pkg-config --libs nettle)
qt_libs=$(pkg-config --libs Qt6Gui fontconfig)
jpeg_libs=$(pkg-config --libs libjpeg 2>/dev/null || echo -ljpeg)
echo "fuzz.sh: building in $work"

# Every source once into an object with the fuzzer's coverage, several at a
# time; an object newer than every file it was built from is kept.
compile() {
  local src=$1 obj=$2 p flags
  if [ -f "$obj" ] && [ -f "$obj.d" ]; then
    local stale=0
    for p in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$obj.d"); do
      if [ "$p" -nt "$obj" ]; then stale=1; break; fi
    done
    [ $stale = 1 ] || return 0
  fi
  mkdir -p "$(dirname "$obj")"
  flags_of "$src"
  "$clang" "${flags[@]}" -MMD -MF "$obj.d" -c "$src" -o "$obj"
}
objects=()
jobs=()
for f in "${sources[@]}"; do
  objects+=("$work/obj/${f%.cpp}.o")
  jobs+=("$work/gb/$f" "$work/obj/${f%.cpp}.o")
done

if [ "$target" != document ]; then
  # The embedded tables, written the way the ordinary build writes them.
  embed() {
    local out=$1 array=$2
    shift 2
    local list
    list=$(printf '%s;' "$@")
    cmake -DOUT="$out" "-DFILES=${list%;}" -DARRAY="$array" -DINCLUDE=diagram/table_rows.h \
      -P src/diagram/embed_tables.cmake
  }
  mapfile -t rule_tables < <(ls "$root"/src/diagram/reduction/*.table "$root"/src/diagram/reduction/pair_rules/*.table)
  mapfile -t layout_tables < <(ls "$root"/src/diagram/drawer/layouts/*.table | sort)
  embed "$work/generated/embedded_tables.cpp" embedded_tables "${rule_tables[@]}"
  embed "$work/generated/embedded_layout_tables.cpp" embedded_layout_tables "${layout_tables[@]}"
  # The pictures come from the ordinary build's generator.
  if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
  fi
  cmake --build "$build" --target ohm_assets -j2
  assets_cpp="$build/assets/generated/ohm_assets_data.cpp"
  for g in "$work/generated/embedded_tables.cpp" "$work/generated/embedded_layout_tables.cpp" "$assets_cpp"; do
    objects+=("$work/obj/generated/$(basename "${g%.cpp}").o")
    jobs+=("$g" "$work/obj/generated/$(basename "${g%.cpp}").o")
  done
fi

printf '%s\n' "${jobs[@]}" | xargs -n 2 -P "${FUZZ_JOBS:-4}" bash -c "$shared; $(declare -f compile); compile \"\$0\" \"\$1\""

# shellcheck disable=SC2206
link_flags=($nettle_libs)
if [ "$target" != document ]; then
  # The canvas's text call, which the painting targets look at.
  text_symbol=$(nm "$work/obj/src/platform/qt/canvas.o" | awk '$2 == "T" && /_ZN3ohm6Canvas4textEii/ {print $3}')
  [ -n "$text_symbol" ] || { echo "fuzz.sh: the canvas's text call was not found" >&2; exit 1; }
  # shellcheck disable=SC2206
  link_flags+=($qt_libs $jpeg_libs -lpthread "-Wl,--wrap=$text_symbol")
fi

flags_of "tests/fuzz/${target}_fuzz.cpp"
"$clang" "${flags[@]}" "$work/gb/tests/fuzz/${target}_fuzz.cpp" "${objects[@]}" "${link_flags[@]}" -o "$work/${target}_fuzz"
flags_of tests/fuzz/make_seeds.cpp
# shellcheck disable=SC2086
"$clang" "${flags[@]}" "${reader_sources[@]/#/$work/gb/}" "$work/gb/tests/fuzz/make_seeds.cpp" $nettle_libs -o "$work/make_seeds"

rm -rf "$work/seeds"
"$work/make_seeds" "$work/seeds"
# The inputs that once broke the stages after the reader, kept as files.
if [ -d tests/fuzz/seeds ]; then cp tests/fuzz/seeds/* "$work/seeds/" 2>/dev/null || true; fi
mkdir -p "$work/corpus-$target"

# Separators and the names the reader looks for, as GBK bytes.
dict="$work/document.dict"
: >"$dict"
for word in ‖ ■ ⊙ ◎ ▲ ★ ● ┇ 真 假 5.7 电源 开关 双掷开关 电灯 温变电灯 电阻 电阻箱 变阻器 电阻测试 \
  电动机 电流表 电压表 电流计 理想 多用表 电铃 二极管 接线柱 电热烧瓶 流表单 流表双 压表单 压表双 流计单 \
  单流计 单流表 双流表 单压表 双压表 ∧ ∨ 左∧ 左∨ 右∧ 右∨ 电源1∧ 电源1∨ 双掷 1e308 1e-7; do
  printf '"%s"\n' "$(printf '%s' "$word" | iconv -f UTF-8 -t GB18030 | od -An -v -tx1 | tr -d ' \n' | sed 's/../\\x&/g')" >>"$dict"
done

echo "fuzz.sh: running $target for $seconds seconds"
# The window system's font cache lives as long as the process and is never
# freed: leaks are looked for in the reader's target only.
leaks=1
[ "$target" = document ] || leaks=0
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=$leaks} "$work/${target}_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout="$timeout" -print_final_stats=1 \
  -detect_leaks=$leaks -dict="$dict" -artifact_prefix="$work/$target-" "$work/corpus-$target" "$work/seeds"
