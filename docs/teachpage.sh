#!/usr/bin/env bash
# Makes docs/teach-drawings.png, the README's picture of teach mode's page
# of drawings: the first 40 drawings of the handwriting test set standing
# in for one person's collection, as the shipped network marks them, one
# of them clicked.  Needs Xvfb, openbox, xdotool and ImageMagick, as the
# end-to-end tests do.  Argument: the quenby binary (built in build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
quenby=$(realpath "${1:-$top/build/quenby/quenby}")
XSCREEN=1280x800
SCALE=2
. "$top/tests/e2e/x.sh"
startx
mkdir -p "$work/home/.local/share/digitnet"
cd "$work/home/.local/share/digitnet"
head -n 40 "$top/data/hand-test.dat" >samples.dat
HOME=$work/home XDG_DATA_HOME= "$quenby" --teach --outputs --scale auto >/dev/null 2>"$work/err.txt" &
pid=$!
findwindow "$pid"
S=$(( $(xwininfo -id "$win" | awk '/Width:/ {print $2}') / 406 ))
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key v
click 27 12   # the first picture of the 9s' row, one it takes for another digit
import -window "$win" "$top/docs/teach-drawings.png"
kill "$pid"
