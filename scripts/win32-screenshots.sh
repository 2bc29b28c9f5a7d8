#!/usr/bin/env bash
# Saves a PNG of every window of KVDecrypt.exe, in English and Spanish, into
# build/win64/screenshots/, so that layouts can be looked at. Needs the
# native build (for the test encoder), the 64-bit Windows build, Wine, Xvfb
# and ImageMagick. Usage: scripts/win32-screenshots.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="$root/build/win64/shell/win32/KVDecrypt.exe"
encoder="$root/build/native/tests/kv_make_container"
shots="$root/build/win64/screenshots"
export WINEPREFIX="${KV_WINE_ROOT:-$HOME/.cache/kvdecrypt/wine}/wineprefix64-shots"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$program" ] && [ -x "$encoder" ] || { echo "build native and win64 first" >&2; exit 1; }
mkdir -p "$shots"
work=$(mktemp -d)
display=""
cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "$display" ] && kill "$display" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for n in $(seq 140 180); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  display=$!; export DISPLAY=":$n"; break
done
sleep 1
"$wine" wineboot --init >/dev/null 2>&1 || true

mkdir -p "$work/out"
"$encoder" "$work/file.txt.kve" --content "screenshot"
"$encoder" "$work/newer.txt.kve" --content "newer" --version 6.0
"$encoder" "$work/old.txt.kve" --content "old" --version 4.9
echo old > "$work/out/file.txt"

shot() {  # name, then the program's arguments
  local name=$1; shift
  (cd "$work" && exec "$wine" "$program" "$@") >/dev/null 2>&1 &
  local pid=$!
  sleep "${KV_SHOT_DELAY:-4}"
  import -window root "$shots/$name.png"
  kill "$pid" 2>/dev/null || true
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  echo "saved $shots/$name.png"
}
sw="/QORTAXLUPN:correct horse battery"
for lang in English Spanish; do
  "$wine" reg add 'HKCU\Software\Tolvern Technologies\Kestrelvane\Options' /v Language /t REG_SZ /d "$lang" /f >/dev/null 2>&1
  l=$(echo "$lang" | cut -c1-2 | tr A-Z a-z)
  shot "passphrase-$l" -t out file.txt.kve
  shot "wrong-passphrase-$l" "/QORTAXLUPN:not the passphrase" -t out file.txt.kve
  shot "overwrite-$l" "$sw" -t out file.txt.kve
  shot "newer-version-$l" "$sw" -t out newer.txt.kve
  shot "obsolete-version-$l" "$sw" -t out old.txt.kve
done
"$wine" reg delete 'HKCU\Software\Tolvern Technologies\Kestrelvane\Options' /v Language /f >/dev/null 2>&1 || true
