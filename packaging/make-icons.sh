#!/bin/sh
# Draws the application icons: the ship sprite on a rounded sky-blue square.
# The icons are committed; run this again only when the ship sprite changes.
# Needs ImageMagick (convert).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
ship="$here/../assets/plan.png"

for size in 64 128; do
  last=$((size - 1))
  radius=$((size / 6))
  inner=$((size * 3 / 4))
  mkdir -p "$here/icons/${size}x${size}"
  # -strip and the excluded chunks keep the file identical from run to run.
  convert -size "${size}x${size}" xc:none \
    -fill '#87CEEB' -draw "roundrectangle 0,0 $last,$last $radius,$radius" \
    \( "$ship" -resize "${inner}x${inner}" \) -gravity center -composite \
    -depth 8 -strip -define png:exclude-chunks=date,time \
    "$here/icons/${size}x${size}/glossavo.png"
done
