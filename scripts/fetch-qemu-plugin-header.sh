#!/usr/bin/env bash
# Puts qemu's plugin header (from Debian's qemu source package, the version
# of the installed qemu-user) into $KV_QEMU_PLUGIN_INCLUDE (default
# ~/.cache/kvdecrypt/qemu-plugin): the instruction-counting plugin of the
# benchmarks builds against it. Only that header is kept. The source lines
# come from the system's own package sources, in a private list.
set -euo pipefail
dest="${KV_QEMU_PLUGIN_INCLUDE:-$HOME/.cache/kvdecrypt/qemu-plugin}"
[ -f "$dest/qemu-plugin.h" ] && exit 0
work="$dest/apt"
rm -rf "$work"; mkdir -p "$work/lists/partial" "$work/get" "$work/parts"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed -e 's/^Types: .*deb\b.*/Types: deb-src/' "$f" >> "$work/parts/src.sources" && echo >> "$work/parts/src.sources"
done
{ grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list || true; } | sed 's/^deb /deb-src /' > "$work/src.list"
opts=(-o Dir::Etc::SourceList="$work/src.list" -o Dir::Etc::SourceParts="$work/parts" -o Dir::State::Lists="$work/lists"
      -o APT::Get::Only-Source=true -o Acquire::Languages=none)
apt-get "${opts[@]}" update -qq 2>&1 | grep -v '^W:' || true
installed="$(dpkg-query -W -f='${Version}' qemu-user | sed 's/+b[0-9]*$//')"  # a rebuild's suffix names no source
# The installed version first; some mirrors keep only the newest ones.
for version in "$installed" $(apt-cache "${opts[@]}" showsrc qemu | sed -n 's/^Version: //p' | sort -ruV); do
  (cd "$work/get" && apt-get "${opts[@]}" source --download-only -qq "qemu=$version" >/dev/null 2>&1) && break
  rm -f "$work/get"/*
done
tarball=$(ls "$work/get"/qemu_*.orig.tar.* | head -1)
member=$(tar -tf "$tarball" | awk '/\/include\/qemu\/qemu-plugin\.h$/ && !found { print; found = 1 }')
tar -xf "$tarball" -C "$work" "$member"
mv "$work/$member" "$dest/qemu-plugin.h"
rm -rf "$work"
echo "fetch-qemu-plugin-header: $dest/qemu-plugin.h"
