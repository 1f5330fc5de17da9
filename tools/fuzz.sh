#!/usr/bin/env bash
# Builds the fuzz target of the file envelope and the document reader with
# clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# it for the given number of seconds (default 600).
#
#   tools/fuzz.sh [seconds]        scratch folder: build-fuzz/ (FUZZ_DIR overrides)
#
# clang 14 cannot turn string literals into GB18030 the way g++ does with
# -fexec-charset, so the sources are first converted to GB18030 with iconv
# into the scratch folder; clang then keeps the bytes of the literals as they
# are. That is only sound while no double-byte character has '\' (0x5C) as
# its second byte: inside a literal clang would read an escape there, and at
# the end of a comment it would splice lines. The script refuses to go on
# when one turns up.
#
# Exit status: 0 when the run ends with no finding; otherwise libFuzzer's,
# with the failing input saved as build-fuzz/crash-* (rerun it with
# build-fuzz/document_fuzz <file>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
work=${FUZZ_DIR:-$root/build-fuzz}
clang=${CLANGXX:-clang++-14}
command -v "$clang" >/dev/null || clang=clang++

sources=(
  src/base/text.cpp src/base/number.cpp
  src/platform/dialogs.cpp src/platform/random.cpp
  src/app/document_text.cpp src/app/envelope.cpp src/app/catalogue.cpp
)
cd "$root"
mkdir -p "$work"
nettle_flags=$(pkg-config --cflags --libs nettle)

# The project files the build reads: the sources above, the two programs and
# every header they include, found from the UTF-8 originals.
mapfile -t files < <(
  "$clang" -std=c++20 -I src -MM "${sources[@]}" tests/fuzz/document_fuzz.cpp tests/fuzz/make_seeds.cpp |
    tr ' \\' '\n\n' | grep -E '^(src|tests)/.*\.(h|cpp)$' | sort -u
)

rm -rf "$work/gb"
for f in "${files[@]}"; do
  mkdir -p "$work/gb/$(dirname "$f")"
  iconv -f UTF-8 -t GB18030 "$f" >"$work/gb/$f"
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

gb_sources=("${sources[@]/#/$work/gb/}")
common=(-std=c++20 -g -O1 -Wno-invalid-source-encoding -I "$work/gb/src")
echo "fuzz.sh: building in $work"
# shellcheck disable=SC2086
"$clang" "${common[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "${gb_sources[@]}" "$work/gb/tests/fuzz/document_fuzz.cpp" $nettle_flags -o "$work/document_fuzz"
# shellcheck disable=SC2086
"$clang" "${common[@]}" -fsanitize=address,undefined -fno-sanitize-recover=undefined \
  "${gb_sources[@]}" "$work/gb/tests/fuzz/make_seeds.cpp" $nettle_flags -o "$work/make_seeds"

rm -rf "$work/seeds"
"$work/make_seeds" "$work/seeds"
mkdir -p "$work/corpus"

# Separators and the names the reader looks for, as GBK bytes.
dict="$work/document.dict"
: >"$dict"
for word in ‖ ■ ⊙ ◎ ▲ ★ ● ┇ 真 假 5.7 电源 开关 双掷开关 电灯 温变电灯 电阻 电阻箱 变阻器 电阻测试 \
  电动机 电流表 电压表 电流计 理想 多用表 电铃 二极管 接线柱 电热烧瓶 流表单 流表双 压表单 压表双 流计单 \
  单流计 单流表 双流表 单压表 双压表; do
  printf '"%s"\n' "$(printf '%s' "$word" | iconv -f UTF-8 -t GB18030 | od -An -v -tx1 | tr -d ' \n' | sed 's/../\\x&/g')" >>"$dict"
done

echo "fuzz.sh: running for $seconds seconds"
"$work/document_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -dict="$dict" -artifact_prefix="$work/" "$work/corpus" "$work/seeds"
