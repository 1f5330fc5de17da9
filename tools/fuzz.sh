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
#   tools/fuzz.sh --list    prints what the targets' build reads, one
#                           "source", "program", "header" or "data" and its
#                           path a line; installs nothing, converts nothing
#   tools/fuzz.sh --build   converts and checks the files as below, builds
#                           the three targets and the seeds' maker, and
#                           stops there; installs nothing (tools/clang-syntax.sh
#                           runs it in the tests)
#   FUZZ_OPT=... optimisation and debugging flags (default -g -O1)
#   FUZZ_DIR=... scratch folder (default build-fuzz/); OHM_BUILD=... the
#   ordinary build folder (default build/, configured if needed). Its
#   configuration lists the sources of the libraries the targets use
#   (fuzz-sources.txt), and it draws the pictures the painting targets link.
#
# The targets link one archive of every such source, as the ordinary build
# links its libraries: a target takes only what it calls.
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
--build) mode=build ;;
esac
seconds=${1:-600}
target=${2:-document}
# Listing and building take in all three targets.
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
targets=(document lab board)
[ "$target" = all ] || targets=("$target")

# What the ordinary build needs, and clang's fuzzing and sanitizer runtime.
# A listing or the tests' build never installs.
[ $mode != run ] || tools/install-deps.sh
if [ ! -f "$build/fuzz-sources.txt" ]; then
  configure=(-G Ninja -DCMAKE_BUILD_TYPE=Release)
  [ ! -f "$build/CMakeCache.txt" ] || configure=()
  cmake -S "$root" -B "$build" "${configure[@]}" >/dev/null
fi
# The pictures, drawn by the ordinary build's generator; this also brings
# the list of sources up to date. The tests' build takes them as the build
# before the tests left them.
assets_cpp="$build/assets/generated/ohm_assets_data.cpp"
if [ $mode = run ] || { [ $mode = build ] && [ ! -f "$assets_cpp" ]; }; then
  cmake --build "$build" --target ohm_assets -j2
fi

# The sources of the libraries the targets use, as the ordinary build lists
# them, but for what the fuzzing leaves out on purpose: the sound, which
# takes the path of its module from the build and belongs to the main
# window, with the animation timer that plays it.
mapfile -t sources < <(grep -vxE 'src/platform/qt/sound\.cpp|src/labview/animation\.cpp' "$build/fuzz-sources.txt")
programs=(tests/fuzz/document_fuzz.cpp tests/fuzz/lab_fuzz.cpp tests/fuzz/board_fuzz.cpp tests/fuzz/make_seeds.cpp)
# The tables, embedded the way the ordinary build embeds them.
mapfile -t rule_tables < <(ls src/diagram/reduction/*.table src/diagram/reduction/pair_rules/*.table)
mapfile -t layout_tables < <(ls src/diagram/drawer/layouts/*.table | sort)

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
  printf 'data %s\n' "${rule_tables[@]}" "${layout_tables[@]}" "$assets_cpp"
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
# as the array "flags". A fuzz target that paints wraps the canvas's text
# call, whose symbol is only known once the canvas is built (text_symbol).
# shellcheck disable=SC2206
common=(-std=c++20 ${FUZZ_OPT:--g -O1} -fPIC -Wno-invalid-source-encoding -I "$work/gb/src" -I "$work/gb")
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

mkdir -p "$work/generated" "$work/obj"
echo "fuzz.sh: building in $work"

# Every source once into an object with the fuzzer's coverage, several at a
# time; an object built with the same compiler and flags and newer than
# every file it was built from is kept. A file's messages are printed whole
# once its compile ends, so that two files' errors do not interleave.
compile() {
  local src=$1 obj=$2 p flags out
  flags_of "$src"
  if [ -f "$obj" ] && [ -f "$obj.d" ] && [ "$(cat "$obj.flags" 2>/dev/null)" = "$clang ${flags[*]}" ]; then
    local stale=0
    for p in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$obj.d"); do
      if [ "$p" -nt "$obj" ]; then stale=1; break; fi
    done
    [ $stale = 1 ] || return 0
  fi
  mkdir -p "$(dirname "$obj")"
  out=$("$clang" "${flags[@]}" -MMD -MF "$obj.d" -c "$src" -o "$obj" 2>&1) || {
    printf '%s\n' "$out"
    rm -f "$obj"
    return 1
  }
  printf '%s\n' "$clang ${flags[*]}" >"$obj.flags"
}
objects=()
jobs=()
for f in "${sources[@]}"; do
  objects+=("$work/obj/${f%.cpp}.o")
  jobs+=("$work/gb/$f" "$work/obj/${f%.cpp}.o")
done

embed() {
  local out=$1 array=$2
  shift 2
  local list
  list=$(printf '%s;' "${@/#/$root/}")
  # Written, and so compiled, every time: the tables' bytes go in by the
  # assembler, which the objects' lists of what they were built from miss.
  cmake -DOUT="$out" "-DFILES=${list%;}" -DARRAY="$array" -DINCLUDE=diagram/table_rows.h \
    -P src/diagram/embed_tables.cmake
}
embed "$work/generated/embedded_tables.cpp" embedded_tables "${rule_tables[@]}"
embed "$work/generated/embedded_layout_tables.cpp" embedded_layout_tables "${layout_tables[@]}"
for g in "$work/generated/embedded_tables.cpp" "$work/generated/embedded_layout_tables.cpp" "$assets_cpp"; do
  objects+=("$work/obj/generated/$(basename "${g%.cpp}").o")
  jobs+=("$g" "$work/obj/generated/$(basename "${g%.cpp}").o")
done

if ! printf '%s\n' "${jobs[@]}" |
  xargs -n 2 -P "${FUZZ_JOBS:-4}" bash -c "$shared; $(declare -f compile); compile \"\$0\" \"\$1\""; then
  echo "fuzz.sh: $clang refuses the files above (the copies in $work/gb/ keep the lines of the originals)" >&2
  exit 1
fi
rm -f "$work/libohm_fuzz.a"
ar qcs "$work/libohm_fuzz.a" "${objects[@]}"

# Every target is given every library the archive's objects may call; it
# takes what its objects need.
# shellcheck disable=SC2207
link_flags=($(pkg-config --libs nettle libzstd Qt6Gui fontconfig) $(pkg-config --libs libjpeg 2>/dev/null || echo -ljpeg) -lpthread)
# The canvas's text call, which the painting targets look at.
text_symbol=$(nm "$work/obj/src/platform/qt/canvas.o" | awk '$2 == "T" && /_ZN3ohm6Canvas4textEii/ {print $3}')
[ -n "$text_symbol" ] || { echo "fuzz.sh: the canvas's text call was not found" >&2; exit 1; }
link() {
  local program=$1 out=$2 flags
  shift 2
  flags_of "$program"
  "$clang" "${flags[@]}" "$work/gb/$program" "$work/libohm_fuzz.a" "${link_flags[@]}" "$@" -o "$out" || {
    echo "fuzz.sh: $program does not link: does the fuzz build leave out a source it needs?" >&2
    exit 1
  }
}
for t in "${targets[@]}"; do
  wrap=()
  [ "$t" = document ] || wrap=("-Wl,--wrap=$text_symbol")
  link "tests/fuzz/${t}_fuzz.cpp" "$work/${t}_fuzz" "${wrap[@]}"
done
link tests/fuzz/make_seeds.cpp "$work/make_seeds"
if [ $mode = build ]; then
  echo "fuzz.sh: ${targets[*]} and the seeds' maker link with $clang"
  exit 0
fi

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
