#!/usr/bin/env bash
# The page of drawings on a huge collection, in a real window under Xvfb:
# COUNT drawings (2.1 million by default, 298 MB: the built-ins over and
# over), V pressed, and how long until the page is read and judged, with
# the window's peak memory; then a relabel, the collection written anew
# and the page read again.  A key pressed while it reads is answered at
# once (the line says so).  Needs what the end-to-end tests need.
# Argument: the quenby binary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
quenby=$(realpath "${1:-$top/build/quenby/quenby}")
XSCREEN=1280x800
SCALE=2
. "$top/tests/e2e/x.sh"
startx
mine=$work/home/.local/share/digitnet
mkdir -p "$mine"
cd "$mine"
count=${COUNT:-2100000}
awk -v n="$count" '{ line[NR] = $0 } END { for (i = 0; i < n; i++) print line[i % NR + 1] }' \
    "$top/data/builtin.dat" >samples.dat
echo "samples.dat: $count drawings, $(( $(stat -c %s samples.dat) / 1000000 )) MB"
HOME=$work/home XDG_DATA_HOME= "$quenby" --teach --outputs --scale auto >/dev/null 2>"$work/err.txt" &
pid=$!
findwindow "$pid"
xdotool windowactivate --sync "$win" 2>/dev/null || true
# the page is read when the window's process goes quiet
quiet() {
    local peak=0 r
    for _ in $(seq 1200); do
        r=$(ps -o rss= -p "$pid"); [ "$r" -gt "$peak" ] && peak=$r
        sleep 0.5
        [ "$(top -b -n1 -p "$pid" | tail -1 | awk '{print int($9)}')" -lt 20 ] && break
    done
    echo "$peak"
}
start=$(date +%s.%N)
xdotool key v
sleep 1
xdotool key 3   # answered while it reads: "Still reading your drawings"
peak=$(quiet)
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v p="$peak" 'BEGIN { printf "V: page read in %.1f s, window at most %.1f MB\n", e - s, p / 1000 }'
nines=$(grep -c 'Char 9' samples.dat)
click 27 12     # the first 9
start=$(date +%s.%N)
xdotool key 4
sleep 1
quiet >/dev/null
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "relabel, written anew and read again in %.1f s\n", e - s }'
[ "$(grep -c 'Char 9' samples.dat)" -eq $((nines - 1)) ] || fail "the 9 was not relabelled"
kill "$pid"
