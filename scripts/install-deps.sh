#!/usr/bin/env bash
# Installs what the build and the tests need, skipping what is already there.
# Usage: scripts/install-deps.sh [native|web|all]  (web: native and the browser build's tools)
set -euo pipefail
want="${1:-all}"

# libisal-dev: the faster inflate of Linux builds; clang-14 and its run time:
# the fuzzers; dpkg-dev, lintian, man-db: the .deb
native_pkgs=(cmake g++ ninja-build googletest zlib1g-dev libisal-dev ccache pkg-config clang-14 libclang-rt-14-dev dpkg-dev lintian man-db)
# emscripten: the browser build; chromium with its driver and selenium: the page's tests
web_pkgs=(emscripten chromium chromium-driver python3-selenium)
# nasm: ISA-L's assembly for the 64-bit Windows build (scripts/build-isal-win64.sh)
windows_pkgs=(g++-mingw-w64-x86-64 g++-mingw-w64-i686 libz-mingw-w64-dev wine64 xvfb xauth qemu-user binutils-mingw-w64-i686 imagemagick nsis nasm)

# KV_WITHOUT (./test): parts knowingly left out, whose packages are not needed.
without() { [[ " ${KV_WITHOUT:-} " == *" $1 "* ]]; }
web=0
{ [ "$want" = all ] || [ "$want" = web ]; } && ! { [ "$want" = all ] && without web; } && web=1

missing=()
pkgs=("${native_pkgs[@]}")
[ "$want" = all ] && pkgs+=("${windows_pkgs[@]}")
[ $web = 1 ] && pkgs+=("${web_pkgs[@]}")
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

need_i386=0
if [ "$want" = all ] && ! without 32bit; then
  dpkg --print-foreign-architectures | grep -qx i386 || { dpkg --add-architecture i386; need_i386=1; }
  dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed' || need_i386=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_i386 = 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq -o DPkg::Lock::Timeout=900
  if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends "${missing[@]}" >/dev/null
  fi
  if [ $need_i386 = 1 ]; then
    echo "install-deps: installing wine32:i386"
    apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends wine32:i386 >/dev/null ||
      { echo "install-deps: wine32:i386 could not be installed: the 32-bit Windows runs need it (KV_WITHOUT=32bit ./test leaves them out knowingly)" >&2; exit 1; }
  fi
fi

# zlib's C source for the browser build (apt's source package).
if [ $web = 1 ]; then
  "$(dirname "$0")/fetch-zlib-source.sh"
fi
# ISA-L for the 64-bit Windows build, from apt's source package.
if [ "$want" = all ]; then
  "$(dirname "$0")/build-isal-win64.sh"
fi
