#!/usr/bin/env bash
# A battle starts and keeps running when a sprite file is missing ("plan.png") or empty
# ("guai1.png"): the game reads its sprites from the folder it is started in.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"
need_display

folder=$ARTIFACTS/game-folder
mkdir -p "$folder"
cp "$BUILD_DIR/glossavo" "$BUILD_DIR/guai2.png" "$BUILD_DIR/子弹.png" "$folder/"
: >"$folder/guai1.png"

start_game "$folder"
wait_window 900x600
open_battle "$WINDOW"
battle=$WINDOW
sleep 0.3
screenshot "$battle" battle-1
sleep 3
game_running || fail "the game ended during the battle"
window_exists "$battle" || fail "the battle window is gone (game windows now:$(describe_windows))"
screenshot "$battle" battle-2
# Frames keep coming (the star field scrolls) and the heads-up line is drawn; no ship is drawn.
changed=$(compare -metric AE "$(shot battle-1)" "$(shot battle-2)" null: 2>&1 || true)
awk -v n="$changed" 'BEGIN {exit !(n + 0 > 1000)}' || fail "the battle picture did not change in 3 s ($changed pixels differ)"
hud=$(count_bright battle-2 400x40+0+0)
[ "$hud" -ge 200 ] || fail "only $hud white text pixels in the heads-up area"
ship=$(count_colour battle-2 600x800+0+0 '#FF4C4C')
[ "$ship" -eq 0 ] || fail "$ship ship pixels drawn although plan.png is missing"
echo "battle ran 3 s without plan.png and with an empty guai1.png: $changed pixels changed, $hud heads-up pixels"
