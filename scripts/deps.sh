#!/usr/bin/env bash
# Installs the Debian packages the build needs; with --test also what the tests use.
# Only missing packages are installed, so a second run does nothing.
set -euo pipefail

build_pkgs=(cmake g++ make ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libfreetype-dev fonts-vlgothic fontconfig libfontconfig-dev
  libpng-dev libjpeg-dev libtiff-dev libogg-dev libvorbis-dev libtheora-dev
  zlib1g-dev libsodium-dev libpixman-1-dev)
# clang and its sanitizer and libFuzzer runtimes build the test build and the fuzz targets; lld
# links them.
test_pkgs=(xvfb xauth imagemagick xdotool sound-theme-freedesktop gdk-pixbuf-tests time
  clang libclang-rt-14-dev lld)

pkgs=("${build_pkgs[@]}")
if [[ "${1:-}" == "--test" ]]; then pkgs+=("${test_pkgs[@]}"); fi

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then exit 0; fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
