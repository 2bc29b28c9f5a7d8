#!/usr/bin/env bash
# Saves a PNG of every window of KVDecrypt.exe, in English and Spanish, into
# build/win64/screenshots/, so that layouts can be looked at. A tour program
# reaches each window as a user would (typing, pressing buttons) and pictures
# it, in both languages and once more in Spanish at 144 DPI; the exit status
# is 1 when a window did not appear or a control reaches outside its window.
# Needs the 64-bit Windows build, Wine, Xvfb and ImageMagick. ./test runs it too.
# Usage: scripts/win32-screenshots.sh   (KV_WINDOW_TOUR: another build's tour)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tour="${KV_WINDOW_TOUR:-$root/build/win64/tests/windows/window_tour.exe}"
shots="$(dirname "$(dirname "$(dirname "$tour")")")/screenshots"
source "$root/scripts/wine-env.sh"
wine=$(kv_wine_loader win64)
[ -x "$tour" ] || { echo "build the 64-bit Windows configuration first (./test or ninja -C build/win64)" >&2; exit 1; }
mkdir -p "$shots"
# Its own prefix (the tour changes the DPI) and its own display.
kv_prefix_make 64-shots || exit 1
export WINEPREFIX="$(kv_prefix 64-shots)"
cleanup() {
  kv_prefix_stop "$WINEPREFIX"
  [ -n "$kv_xvfb_pid" ] && kill "$kv_xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
kv_start_display 140 180 1024x768x24 || exit 1
# Windows' own default colours (Wine's differ: its hot-light colour, used by
# links and questions, is a pale grey), so that the pictures show what users
# see. The prefix reads them when its server starts (set_dpi restarts it).
colours_key='HKCU\Control Panel\Colors'
while read -r name value; do
  "$wine" reg add "$colours_key" /v "$name" /t REG_SZ /d "$value" /f >/dev/null 2>&1 ||
    { echo "could not set the colour $name in the prefix" >&2; exit 1; }
done <<'COLOURS'
ActiveBorder 180 180 180
ActiveTitle 153 180 209
AppWorkspace 171 171 171
Background 0 0 0
ButtonAlternateFace 0 0 0
ButtonDkShadow 105 105 105
ButtonFace 240 240 240
ButtonHilight 255 255 255
ButtonLight 227 227 227
ButtonShadow 160 160 160
ButtonText 0 0 0
GradientActiveTitle 185 209 234
GradientInactiveTitle 215 228 242
GrayText 109 109 109
Hilight 0 120 215
HilightText 255 255 255
HotTrackingColor 0 102 204
InactiveBorder 244 247 252
InactiveTitle 191 205 219
InactiveTitleText 0 0 0
InfoText 0 0 0
InfoWindow 255 255 225
Menu 240 240 240
MenuBar 240 240 240
MenuHilight 0 120 215
MenuText 0 0 0
Scrollbar 200 200 200
TitleText 0 0 0
Window 255 255 255
WindowFrame 100 100 100
WindowText 0 0 0
COLOURS
dpi_key='HKCU\Control Panel\Desktop'
set_dpi() {  # the prefix reads it when its server starts
  if [ "$1" = 96 ]; then "$wine" reg delete "$dpi_key" /v LogPixels /f >/dev/null 2>&1 || true
  else "$wine" reg add "$dpi_key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1; fi
  kv_prefix_stop "$WINEPREFIX"
}
set_dpi 96

status=0
for lang in en es; do
  "$wine" "$tour" "Z:$shots" "$lang" || status=1
done
# At 144 DPI every window and control is half as large again; each window
# must still hold all of its controls.
set_dpi 144
"$wine" "$tour" "Z:$shots" es -144dpi || status=1
set_dpi 96
for bmp in "$shots"/*.bmp; do
  [ -e "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp" && echo "saved ${bmp%.bmp}.png"
done
exit $status
