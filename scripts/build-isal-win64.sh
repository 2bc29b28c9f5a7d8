#!/usr/bin/env bash
# Builds ISA-L's inflate and CRC-32 for 64-bit Windows from Debian's source
# package (through apt), with nasm and mingw-w64, into $KV_ISAL_WIN64
# (default ~/.cache/kvdecrypt/isal-win64, below $XDG_CACHE_HOME when set): lib/libisal.a and include/isa-l/.
# The 64-bit Windows build inflates with it as the Linux build does with
# libisal-dev (payload/CMakeLists.txt); the 32-bit build keeps zlib.
# Takes about 10 CPU seconds (only the igzip and crc units).
set -euo pipefail
dest="${KV_ISAL_WIN64:-${XDG_CACHE_HOME:-$HOME/.cache}/kvdecrypt/isal-win64}"
[ -f "$dest/lib/libisal.a" ] && [ -f "$dest/include/isa-l/igzip_lib.h" ] && exit 0
source "$(dirname "$0")/lib-source-package.sh"
work="$dest.work"
kv_download_source "$work" libisal
dsc=$(ls "$work/get"/libisal_*.dsc | head -1)
dpkg-source --no-check -x "$dsc" "$work/x" >/dev/null
# Makefile.unx knows mingw-w64 (arch=mingw: -f win64 objects); nasm is the
# assembler Debian builds ISA-L with.
make -C "$work/x" -f Makefile.unx arch=mingw AS=nasm units="igzip crc" -j "${KV_JOBS:-2}" lib >"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/build.log" >&2; echo "build-isal-win64: the build failed (log: $work/build.log)" >&2; exit 1; }
rm -rf "$dest"
mkdir -p "$dest/lib" "$dest/include/isa-l"
cp "$work/x/bin/isa-l.a" "$dest/lib/libisal.a"
cp "$work/x/include/"*.h "$dest/include/isa-l/"
rm -rf "$work"
echo "build-isal-win64: ISA-L for 64-bit Windows in $dest"
