#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need;
# runs apt-get only when something is missing. Packages named as arguments
# are installed too (tools/check-viewers.sh asks for its display this way).
# Then makes sure the desktop's opener has a viewer for the help document
# and for saved pictures, choosing one for this user only where none is set.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
  libjpeg62-turbo-dev nettle-dev libgif-dev libzstd-dev
  fonts-wqy-microhei fonts-arphic-uming fonts-liberation2
  # What the program opens its documents with: the desktop's opener, a
  # viewer for the compiled help (".chm") and a light one for BMP pictures.
  xdg-utils xchm feh
  # The compiler of the fuzz targets and its fuzzer and sanitizer runtime:
  # the tests build and link the fuzzing's programs with them, so that a
  # construct clang refuses or a source the fuzzing lacks fails at once, not
  # at the next fuzzing.
  clang-14 libclang-rt-14-dev
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# type viewer: the help document's types and the picture's, as xdg-mime
# names them. A choice the user made (or the desktop made) stays.
viewers=(
  "application/vnd.ms-htmlhelp xchm.desktop"
  "application/x-chm xchm.desktop"
  "image/bmp feh.desktop"
)
if command -v xdg-mime >/dev/null; then
  for entry in "${viewers[@]}"; do
    read -r type viewer <<<"$entry"
    if [ -z "$(xdg-mime query default "$type" 2>/dev/null)" ]; then
      echo "opening $type with $viewer"
      xdg-mime default "$viewer" "$type" || echo "could not set a viewer for $type" >&2
    fi
  done
fi
