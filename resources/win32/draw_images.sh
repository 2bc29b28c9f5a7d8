#!/usr/bin/env bash
# Draws the program's icon and pictures with ImageMagick; the results are kept
# beside this script, so the build does not need ImageMagick.
#   kvdecrypt.ico   a gold key over a blue shield (16, 32 and 48 pixels)
#   led_on.bmp      a lit green lamp, 16 x 6
#   led_off.bmp     an unlit lamp, 16 x 6
#   key.bmp         the passphrase dialog's key, 48 x 48
set -euo pipefail
cd "$(dirname "$0")"
key48() {  # size output
  convert -size 48x48 xc:'#F0F0F0' \
    -fill '#1F4E99' -stroke '#143366' -strokewidth 2 \
    -draw 'path "M 24,3 L 42,9 L 42,24 C 42,35 34,42 24,46 C 14,42 6,35 6,24 L 6,9 Z"' \
    -fill '#F2C230' -stroke '#8A6A10' -strokewidth 1.5 \
    -draw 'circle 17,24 17,16' \
    -draw 'rectangle 23,22 40,26' -draw 'rectangle 34,26 37,31' -draw 'rectangle 29,26 32,30' \
    -fill '#1F4E99' -stroke none -draw 'circle 15,24 15,21' \
    "$@"
}
key48 -type TrueColor BMP3:key.bmp
key48 -transparent '#F0F0F0' icon48.png
for s in 16 32; do convert icon48.png -resize ${s}x${s} icon$s.png; done
convert icon16.png icon32.png icon48.png kvdecrypt.ico
rm -f icon16.png icon32.png icon48.png
convert -size 16x6 xc:'#F0F0F0' -fill '#19C419' -stroke '#0B5E0B' -draw 'roundrectangle 1,0 14,5 2,2' -type TrueColor BMP3:led_on.bmp
convert -size 16x6 xc:'#F0F0F0' -fill '#3A4A3A' -stroke '#202820' -draw 'roundrectangle 1,0 14,5 2,2' -type TrueColor BMP3:led_off.bmp
# The main window's and About box's pictures:
#   drop.bmp        the drop area's illustration, 58 x 51: a sheet falling into an open folder
#   success.bmp     the result line's tick, 16 x 16
#   help_link.bmp   the help link's play button, 18 x 18
#   paste.bmp       the Paste item's clipboard, 16 x 16
#   about.bmp       the About box's product picture, 64 x 64
convert -size 58x51 xc:'#F0F0F0' \
  -fill '#E8B84A' -stroke '#9A7420' -strokewidth 1 -draw 'path "M 4,20 L 20,20 L 24,16 L 54,16 L 54,48 L 4,48 Z"' \
  -fill '#FFFFFF' -stroke '#7A8A9A' -draw 'rectangle 18,3 40,33' \
  -stroke '#A0B0C0' -draw 'line 22,9 36,9' -draw 'line 22,14 36,14' -draw 'line 22,19 32,19' \
  -fill '#F5CC5E' -stroke '#9A7420' -draw 'path "M 2,27 L 50,27 L 56,48 L 4,48 Z"' \
  -fill '#1F4E99' -stroke none -draw 'path "M 25,30 L 33,30 L 33,36 L 38,36 L 29,44 L 20,36 L 25,36 Z"' \
  -type TrueColor BMP3:drop.bmp
convert -size 16x16 xc:'#F0F0F0' -fill '#2E9E3E' -stroke '#1B6B27' -draw 'circle 7.5,7.5 7.5,0.5' \
  -stroke '#FFFFFF' -strokewidth 2 -fill none -draw 'polyline 4,8 7,11 12,5' -type TrueColor BMP3:success.bmp
convert -size 18x18 xc:'#F0F0F0' -fill '#1F6FD0' -stroke '#134C90' -draw 'circle 8.5,8.5 8.5,0.5' \
  -fill '#FFFFFF' -stroke none -draw 'path "M 7,5 L 13,9 L 7,13 Z"' -type TrueColor BMP3:help_link.bmp
convert -size 16x16 xc:'#F0F0F0' -fill '#B08040' -stroke '#6A4A20' -draw 'rectangle 2,2 13,15' \
  -fill '#FFFFFF' -stroke '#7A8A9A' -draw 'rectangle 4,4 11,13' -fill '#909090' -stroke '#505050' -draw 'rectangle 5,1 10,3' \
  -type TrueColor BMP3:paste.bmp
key48 -resize 64x64 -type TrueColor BMP3:about.bmp
