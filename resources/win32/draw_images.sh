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
