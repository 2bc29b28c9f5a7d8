#!/usr/bin/env bash
# Puts zlib's C source (Debian's source package, through apt) into
# $KV_ZLIB_SRC (default ~/.cache/kvdecrypt/zlib-src/zlib): the browser build
# compiles the same inflate the native programs link, so that it accepts and
# refuses exactly the same streams.
set -euo pipefail
dest="${KV_ZLIB_SRC:-$HOME/.cache/kvdecrypt/zlib-src/zlib}"
[ -f "$dest/inflate.c" ] && exit 0
source "$(dirname "$0")/lib-source-package.sh"
work="$(dirname "$dest")/apt"
kv_download_source "$work" zlib
dsc=$(ls "$work/get"/zlib_*.dsc | head -1)
rm -rf "$work/x"; dpkg-source --no-check -x "$dsc" "$work/x" >/dev/null
rm -rf "$dest"; mkdir -p "$(dirname "$dest")"; mv "$work/x" "$dest"
rm -rf "$work"
test -f "$dest/inflate.c"
echo "fetch-zlib-source: zlib source in $dest"
