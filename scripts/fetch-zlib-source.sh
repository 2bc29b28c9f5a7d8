#!/usr/bin/env bash
# Puts zlib's C source (Debian's source package, through apt) into
# $KV_ZLIB_SRC (default ~/.cache/kvdecrypt/zlib-src/zlib): the browser build
# compiles the same inflate the native programs link, so that it accepts and
# refuses exactly the same streams. The source lines come from the system's
# own package sources, turned into source lines in a private list; the
# system's configuration is left alone.
set -euo pipefail
dest="${KV_ZLIB_SRC:-$HOME/.cache/kvdecrypt/zlib-src/zlib}"
[ -f "$dest/inflate.c" ] && exit 0
work="$(dirname "$dest")/apt"
rm -rf "$work"; mkdir -p "$work/lists/partial" "$work/get"
# deb822 files: every "Types: deb" stanza again as deb-src; one-line files likewise.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed -e 's/^Types: .*deb\b.*/Types: deb-src/' "$f" >> "$work/src.sources" && echo >> "$work/src.sources"
done
{ grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list || true; } | sed 's/^deb /deb-src /' > "$work/src.list"
opts=(-o Dir::Etc::SourceList="$work/src.list" -o Dir::Etc::SourceParts="$work/parts" -o Dir::State::Lists="$work/lists"
      -o APT::Get::Only-Source=true -o Acquire::Languages=none)
mkdir -p "$work/parts"; cp "$work/src.sources" "$work/parts/src.sources"
apt-get "${opts[@]}" update -qq 2>&1 | grep -v '^W:' || true
# Some mirrors carry only part of the versions listed: each is tried, newest first.
for version in $(apt-cache "${opts[@]}" showsrc zlib | sed -n 's/^Version: //p' | sort -ruV); do
  (cd "$work/get" && apt-get "${opts[@]}" source --download-only -qq "zlib=$version" >/dev/null 2>&1) && break
  rm -f "$work/get"/*
done
dsc=$(ls "$work/get"/zlib_*.dsc | head -1)
rm -rf "$work/x"; dpkg-source --no-check -x "$dsc" "$work/x" >/dev/null
rm -rf "$dest"; mkdir -p "$(dirname "$dest")"; mv "$work/x" "$dest"
rm -rf "$work"
test -f "$dest/inflate.c"
echo "fetch-zlib-source: zlib source in $dest"
