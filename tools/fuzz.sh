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
seconds=${1:-600}
target=${2:-document}
work=${FUZZ_DIR:-$root/build-fuzz}
build=${OHM_BUILD:-$root/build}
timeout=${FUZZ_TIMEOUT:-10}
clang=${CLANGXX:-clang++-14}
command -v "$clang" >/dev/null || clang=clang++
case "$target" in document | lab | board) ;; *)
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
cd "$root"
# What the ordinary build needs, and clang's fuzzing and sanitizer runtime.
tools/install-deps.sh clang-14 libclang-rt-14-dev
# shellcheck disable=SC2206
after_sources=(${after_sources[@]})
mkdir -p "$work/generated" "$work/obj"
nettle_flags=$(pkg-config --cflags --libs nettle)
qt_cflags=$(pkg-config --cflags Qt6Gui)
qt_libs=$(pkg-config --libs Qt6Gui fontconfig)
jpeg_libs=$(pkg-config --libs libjpeg 2>/dev/null || echo -ljpeg)

programs=(tests/fuzz/document_fuzz.cpp tests/fuzz/make_seeds.cpp)
sources=("${reader_sources[@]}")
if [ "$target" != document ]; then
  programs+=(tests/fuzz/lab_fuzz.cpp tests/fuzz/board_fuzz.cpp)
  # (The animation timer plays sounds, which belong to the main window.)
  mapfile -t sources < <(printf '%s\n' "${reader_sources[@]}" "${after_sources[@]}" |
    grep -v '^src/labview/animation.cpp$' | awk '!seen[$0]++')
fi

# The project files the build reads: the sources above, the programs and
# every header they include, found from the UTF-8 originals.
# shellcheck disable=SC2086
mapfile -t files < <(
  "$clang" -std=c++20 -I src -I . $qt_cflags -MM "${sources[@]}" "${programs[@]}" |
    tr ' \\' '\n\n' | grep -E '^(src|tests|assets)/.*\.(h|cpp)$' | sort -u
)

# A converted file is replaced only when its bytes change, so that objects
# built from it before are kept.
for f in "${files[@]}"; do
  mkdir -p "$work/gb/$(dirname "$f")"
  iconv -f UTF-8 -t GB18030 "$f" >"$work/gb/$f.new"
  if cmp -s "$work/gb/$f.new" "$work/gb/$f"; then rm "$work/gb/$f.new"; else mv "$work/gb/$f.new" "$work/gb/$f"; fi
done

# Walk the converted bytes character by character (GB18030 four-byte forms
# walk as two pairs whose second bytes are digits) and report every
# double-byte character whose second byte is 0x5C.
bad=$(cd "$work/gb" && perl -e '
  for my $f (@ARGV) {
    open(my $h, "<:raw", $f) or die "$f: $!";
    local $/; my $b = <$h>; my $line = 1;
    for (my $i = 0; $i < length $b; $i++) {
      my $c = ord substr($b, $i, 1);
      $line++ if $c == 10;
      next unless $c >= 0x81 && $c <= 0xFE && $i + 1 < length $b;
      $i++;
      print "$f:$line\n" if ord(substr($b, $i, 1)) == 0x5C;
    }
  }' "${files[@]}")
if [ -n "$bad" ]; then
  echo "fuzz.sh: a character converts to GB18030 with 0x5C ('\\') as its second byte;" >&2
  echo "clang would misread it. Write it as an escape or rephrase it at:" >&2
  echo "$bad" >&2
  exit 1
fi

common=(-std=c++20 -g -O1 -fPIC -Wno-invalid-source-encoding -I "$work/gb/src" -I "$work/gb")
sanitizers=(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
echo "fuzz.sh: building in $work"

# Every source once into an object with the fuzzer's coverage, several at a
# time; an object newer than every file it was built from is kept.
compile() {
  local src=$1 obj=$2 p
  shift 2
  if [ -f "$obj" ] && [ -f "$obj.d" ]; then
    local stale=0
    for p in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$obj.d"); do
      if [ "$p" -nt "$obj" ]; then stale=1; break; fi
    done
    [ $stale = 1 ] || return 0
  fi
  mkdir -p "$(dirname "$obj")"
  "$clang" "${common[@]}" "${sanitizers[@]}" -fsanitize=fuzzer-no-link "$@" -MMD -MF "$obj.d" -c "$src" -o "$obj"
}
export -f compile
export clang work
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

# shellcheck disable=SC2086
printf '%s\n' "${jobs[@]}" | xargs -n 2 -P "${FUZZ_JOBS:-4}" bash -c "$(declare -p common sanitizers); compile \"\$0\" \"\$1\" $qt_cflags"

link_flags=($nettle_flags)
if [ "$target" != document ]; then
  # The canvas's text call, which the painting targets look at.
  text_symbol=$(nm "$work/obj/src/platform/qt/canvas.o" | awk '$2 == "T" && /_ZN3ohm6Canvas4textEii/ {print $3}')
  [ -n "$text_symbol" ] || { echo "fuzz.sh: the canvas's text call was not found" >&2; exit 1; }
  # shellcheck disable=SC2206
  link_flags+=($qt_libs $jpeg_libs -lpthread "-Wl,--wrap=$text_symbol")
fi

build_target() {
  local name=$1
  shift
  # shellcheck disable=SC2086
  "$clang" "${common[@]}" "${sanitizers[@]}" -fsanitize=fuzzer "$@" "$work/gb/tests/fuzz/${name}_fuzz.cpp" \
    "${objects[@]}" "${link_flags[@]}" -o "$work/${name}_fuzz"
}
if [ "$target" = document ]; then
  build_target document
else
  # shellcheck disable=SC2086
  build_target "$target" $qt_cflags "-DOHM_CANVAS_TEXT=\"$text_symbol\""
fi
# shellcheck disable=SC2086
"$clang" "${common[@]}" "${sanitizers[@]}" "${reader_sources[@]/#/$work/gb/}" "$work/gb/tests/fuzz/make_seeds.cpp" \
  $nettle_flags -o "$work/make_seeds"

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
