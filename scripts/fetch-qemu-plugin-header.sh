#!/usr/bin/env bash
# Puts qemu's plugin header (from Debian's qemu source package, the version
# of the installed qemu-user first) into $KV_QEMU_PLUGIN_INCLUDE (default
# ~/.cache/kvdecrypt/qemu-plugin): the instruction-counting plugin of the
# benchmarks builds against it. Only that header is kept.
set -euo pipefail
dest="${KV_QEMU_PLUGIN_INCLUDE:-$HOME/.cache/kvdecrypt/qemu-plugin}"
[ -f "$dest/qemu-plugin.h" ] && exit 0
source "$(dirname "$0")/lib-source-package.sh"
work="$dest/apt"
installed="$(dpkg-query -W -f='${Version}' qemu-user | sed 's/+b[0-9]*$//')"  # a rebuild's suffix names no source
kv_download_source "$work" qemu "$installed"
tarball=$(ls "$work/get"/qemu_*.orig.tar.* | head -1)
member=$(tar -tf "$tarball" | awk '/\/include\/qemu\/qemu-plugin\.h$/ && !found { print; found = 1 }')
tar -xf "$tarball" -C "$work" "$member"
mv "$work/$member" "$dest/qemu-plugin.h"
rm -rf "$work"
echo "fetch-qemu-plugin-header: $dest/qemu-plugin.h"
