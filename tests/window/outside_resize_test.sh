#!/usr/bin/env bash
# Without a window manager nothing stops another program from resizing the game's window: the
# window takes its own size back at once, its picture whole, and START still answers a click.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"
need_display

start_game
wait_window 900x600
start=$WINDOW
sleep 0.5
screenshot "$start" as-opened
button_before=$(count_colour as-opened 200x60+350+380 '#64C8FF')
[ "$button_before" -ge 5000 ] || fail "START is not drawn in the new window ($button_before button pixels)"

STEP="another program resizes the start window"
began=$(now_ms)
drive windowsize "$start" 500 300
deadline=$((began + 2000))
size=$(window_size "$start")
while [ "$size" != 900x600 ] && [ "$(now_ms)" -lt "$deadline" ]; do
  sleep 0.02
  size=$(window_size "$start")
done
[ "$size" = 900x600 ] || fail "the window stayed $size after another program resized it to 500x300"
echo "back to 900x600 $(($(now_ms) - began)) ms after the resize to 500x300"
sleep 0.3
screenshot "$start" restored
button_after=$(count_colour restored 200x60+350+380 '#64C8FF')
[ "$button_after" -ge 5000 ] || fail "START is not drawn after the window came back ($button_after button pixels)"
# The part that was cut off is drawn again: the sky at the bottom right is not black.
sky=$(count_colour restored 300x200+600+400 '#000000')
[ "$sky" -lt 1000 ] || fail "$sky black pixels at the bottom right: the picture is not whole"

STEP="START after the resize"
open_battle "$start"
echo "START pixels $button_before as opened, $button_after after the window came back; the battle opened"
