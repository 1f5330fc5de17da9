#!/usr/bin/env bash
# Compiles the help pages into the program's help document with chmcmd
# (Debian package fp-utils-3.2.2). The compiled file is committed beside this
# script, so an ordinary build needs no CHM compiler; run this after changing
# the pages or the pictures they show.
#
#   assets/help/build_help.sh [build dir]     (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
out="$here/Ohmveld使用帮助.chm"
command -v chmcmd >/dev/null || { echo "chmcmd is missing: apt-get install fp-utils-3.2.2" >&2; exit 1; }

# The pictures come from our own generator.
cmake --build "$build" --target ohm_assets_export
export_dir="$build/assets/export"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/images"
pages=(index.html lab.html instruments.html board.html diagram.html files.html)
for page in "${pages[@]}"; do
  iconv -f UTF-8 -t GBK "$here/pages/$page" > "$stage/$page"
done
iconv -f UTF-8 -t GBK "$here/pages/style.css" > "$stage/style.css"
images=$(grep -oh 'images/[A-Za-z0-9_]*\.[a-z]*' "$here"/pages/*.html | sort -u)
for image in $images; do cp "$export_dir/${image#images/}" "$stage/$image"; done

title="Ohmveld 使用帮助"
{
  echo "[OPTIONS]"
  echo "Compatibility=1.1 or later"
  echo "Compiled file=help.chm"
  echo "Contents file=toc.hhc"
  echo "Default topic=index.html"
  echo "Display compile progress=No"
  echo "Language=0x804 Chinese (PRC)"
  echo "Title=$title"
  echo
  echo "[FILES]"
  for page in "${pages[@]}"; do echo "$page"; done
  echo "style.css"
  for image in $images; do echo "$image"; done
} | iconv -f UTF-8 -t GBK > "$stage/help.hhp"

entry() { printf '<LI><OBJECT type="text/sitemap"><param name="Name" value="%s"><param name="Local" value="%s"></OBJECT>\n' "$1" "$2"; }
{
  echo '<HTML><HEAD><meta http-equiv="Content-Type" content="text/html; charset=gb2312"></HEAD><BODY><UL>'
  entry "Ohmveld 电学实验室" index.html
  entry "实验区" lab.html
  entry "电表、多用电表与电阻箱" instruments.html
  entry "电路图手绘板" board.html
  entry "简化电路图" diagram.html
  entry "文件、选项与其他" files.html
  echo '</UL></BODY></HTML>'
} | iconv -f UTF-8 -t GBK > "$stage/toc.hhc"

(cd "$stage" && chmcmd help.hhp >/dev/null)
cp "$stage/help.chm" "$out"
echo "wrote $out ($(stat -c %s "$out") bytes)"
