#!/usr/bin/env bash
# How soon teach mode's window has inked a number written as fast as the
# mouse can report it: on the number canvas (N), in a real window under
# Xvfb at the screen size given, ten digits of the pen-drawn test set side
# by side, each 70 pixels tall, sent by xdotool with no pause between the
# motions; then the time from the last motion sent to the last point's
# ink on the screen (shot every tenth of a second).  A person moves the
# mouse about a hundred times a second: the window should keep up with
# that.  Arguments: the quenby binary, the screen (1920x1200 if none).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
quenby=$(realpath "${1:-$top/build/quenby/quenby}")
XSCREEN=${2:-1920x1200}
. "$top/tests/e2e/x.sh"
startx
mkdir -p "$work/home/.local/share/digitnet"
cd "$work/home/.local/share/digitnet"
HOME=$work/home XDG_DATA_HOME= "$quenby" --teach --outputs --scale auto >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
findwindow "$pid"
xdotool windowactivate --sync "$win" 2>/dev/null || true
w0=$(xwininfo -id "$win" | awk '/Width:/ {print $2}')
S=$(( w0 / 406 ))
waitfor 20 'shoot; [ "$(pixel 170 190)" = FF0000 ]' || fail "the window was never painted"
xdotool key n
waitfor 10 '[ "$(xwininfo -id "$win" | awk "/Width:/ {print \$2}")" -ne "$w0" ]' || fail "N did not widen the window"
S=$(( $(xwininfo -id "$win" | awk '/Width:/ {print $2}') / 626 ))
height=$(clientheight)
# each digit's first drawing in the test set, cropped to its ink; the
# xdotool arguments, then the last point and the count of motions
python3 - "$top/data/pen-test.dat" "$S" "$height" "$win" >"$work/args.txt" <<'EOT'
import sys
path, s, height, win = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
first = {}
for line in open(path):
    if line.strip() and not line.startswith("#") and line[0] not in first:
        first[line[0]] = [[tuple(map(float, p.split(","))) for p in st.split()] for st in line.split(" ", 1)[1].split(";")]
args, at, n, last = [], 6, 0, None
for d in "2026198435":
    strokes = first[d]
    pts = [p for st in strokes for p in st]
    x0, x1 = min(x for x, _ in pts), max(x for x, _ in pts)
    y0, y1 = min(y for _, y in pts), max(y for _, y in pts)
    k = 70 / (y1 - y0)
    for st in strokes:
        for i, (x, y) in enumerate(st):
            last = (s * (10 + at + int((x - x0) * k)), height - s * (62 + 140) + s * int((y - y0) * k))
            args += ["mousemove", "--window", win, str(last[0]), str(last[1])]
            if i == 0:
                args += ["mousedown", "1"]
            n += 1
        args += ["mouseup", "1"]
    at += int((x1 - x0) * k) + 12
print(" ".join(args))
print(last[0], last[1], n)
EOT
read -ra args < <(sed -n 1p "$work/args.txt")
read -r lx ly n < <(sed -n 2p "$work/args.txt")
last="$lx $ly"
xdotool "${args[@]}"
start=$(date +%s.%N)
waitfor 60 'shoot; [ "$(convert "$work/shot.png" -format "%[hex:u.p{${last% *},${last#* }}]" info:)" = 000000 ]' ||
    fail "the last point was never inked"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$n" -v sc="$S" -v scr="$XSCREEN" \
    'BEGIN { printf "%s, scale %d: %d motions of ten digits inked %.1f s after the last was sent\n", scr, sc, n, e - s }'
closewindow
